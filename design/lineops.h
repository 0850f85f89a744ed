/*
** lineops.h
** Whole-row operations on the current page: centre, insert, delete a
** row; the rows of a text file onto the canvas.
*/
#ifndef lineops_h
#define lineops_h

#include <stdio.h>

/* row y of the current page: 1 when it changed */
int s_centerrow(int y);
int s_insrow(int y);
/* row y of the current page holds nothing: no text, field, colour or
** line of a box */
int s_rowempty(int y);
int s_delrow(int y);
/* the lines of fp over the canvas from its first row, as many as fit */
void s_readrows(FILE *fp);

#endif
