/*
** pickread.h
** The pick file read at start-up: the project it names read through the
** status window, then its screen, page and cursor taken.
*/
#ifndef pickread_h
#define pickread_h

#include <stdio.h>

void f_readpickfile(FILE *fp);

#endif
