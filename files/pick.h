/*
** pick.h
** The pick file TELAR.PIK: project, screen, page and cursor of the last
** run.  The read at start-up, through the status window, is the
** command's (cmd/pickread.h).
*/
#ifndef pick_h
#define pick_h

#include <stdio.h>

/* what the line of a pick file names: n of its five fields were read
** (a name longer than its room is cut); page is -1 unless three were */
typedef struct f_pick {
  char proj[256], scr[256];
  int page, row, col;
  int n;
} f_pick;

/* reads the line of fp into pk; returns pk->n */
int f_pickread(FILE *fp, f_pick *pk);
/* the cursor pk names, where it gave one, within the current screen */
void f_pickcursor(const f_pick *pk);
/* once the project is read: the screen pk names (else the first), its
** page when it has it, and the cursor */
void f_pickplace(const f_pick *pk);
/* writes TELAR.PIK in the current directory; silent when it cannot */
void f_writepickfile(void);

#endif
