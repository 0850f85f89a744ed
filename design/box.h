/*
** box.h
** Boxes on the current page: a new box record, the box list, and the
** ordering of two corners.
*/
#ifndef box_h
#define box_h

#include "design/model.h"

/* the corners made top-left and bottom-right */
void s_normalize(unsigned char *left, unsigned char *top, unsigned char *right,
                 unsigned char *bottom);
/* a new box record, linked nowhere; null when memory ran out */
boxinfo *s_newbox(int left, int top, int right, int bottom, int style);
/* box at the end of the current page's boxes */
void s_appendbox(boxinfo *box);
/* the link of the current page's boxes that points at box, or null */
boxinfo **s_boxlink(const boxinfo *box);

#endif
