/*
** pick.h
** The pick file TELAR.PIK: project, screen, page and cursor of the last
** run.
*/
#ifndef pick_h
#define pick_h

#include <stdio.h>

void f_readpickfile(FILE *fp);
/* writes TELAR.PIK in the current directory; silent when it cannot */
void f_writepickfile(void);

#endif
