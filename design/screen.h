/*
** screen.h
** The design loop, cursor keys, what lies under the cursor, typing and
** deleting on the canvas, and drawing rows of the design area.
*/
#ifndef screen_h
#define screen_h

#include "design/model.h"

[[noreturn]] void s_design(void);
int s_cursorkey(int key, int designmode);
fldinfo *s_getfldptr(void);
boxinfo *s_getboxptr(void);
void s_typechar(int ch);
void s_delchar(void);
void s_delbox(void);
void s_drawscreen(int first, int last);

/* The view: the design area (the console above the status line) shows
** the screen from its cell (u_viewx, u_viewy); a screen smaller than the
** area sits in its top-left corner, the cells beyond it drawn apart. */
extern short u_viewx, u_viewy;
int s_viewcols(void); /* columns of the screen shown */
int s_viewrows(void); /* rows of the screen shown */
/* Scrolls the view so that the cursor is in it, and draws the design
** area again when the view moved or the console changed size; 1 then. */
int s_viewfollow(void);
/* the view of the start: the top-left corner */
void s_viewreset(void);
/* cells of a row of the design in model coordinates: n cells from
** (x, y), two bytes each, copied from or to the console where shown */
void s_getcells(int x, int y, int n, unsigned char *cells);
void s_putcells(int x, int y, int n, const unsigned char *cells);
/* the console cursor on model cell (x, y), in a window of the whole console */
void s_gotocell(int x, int y);
/* one turn of the design loop (s_design repeats it forever) */
void s_designturn(void);

#endif
