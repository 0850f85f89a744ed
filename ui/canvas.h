/*
** canvas.h
** The view of the design: the design area (the console above the status
** line) shows the current page from its cell (u_viewx, u_viewy); a
** screen smaller than the area sits in its top-left corner, the cells
** beyond it drawn apart.  Drawing the page's rows, its fields, and the
** outline that every interactive rectangle mode shows.
*/
#ifndef canvas_h
#define canvas_h

#include "design/model.h"

extern short u_viewx, u_viewy;
int s_viewcols(void); /* columns of the screen shown */
int s_viewrows(void); /* rows of the screen shown */
/* Scrolls the view so that the cursor is in it, and draws the design
** area again when the view moved or the console changed size; 1 then. */
int s_viewfollow(void);
/* Moves the view by rows and columns, as far as the screen goes, and
** draws the design area again; 0 when it could not move.  The cursor is
** left where it is. */
int s_scrollview(int rows, int cols);
/* the view of the start: the top-left corner */
void s_viewreset(void);
/* cells of a row of the design in model coordinates: n cells from
** (x, y), two bytes each, copied from or to the console where shown */
void s_getcells(int x, int y, int n, unsigned char *cells);
void s_putcells(int x, int y, int n, const unsigned char *cells);
/* the console cursor on model cell (x, y), in a window of the whole console */
void s_gotocell(int x, int y);

/* rows first..last of the current page: text, then boxes over it, then
** fields over both */
void s_drawscreen(int first, int last);
void s_drawfield(const fldinfo *fld, int highlighted);
/* character ch typed over cell (x, y), drawn alone */
void s_drawcell(int x, int y, int ch);
/* The current page expanded onto the canvas (s_expandscreen), drawn
** whole, and the status line brought up to date: what every command
** that changes the page shown calls. */
void s_showpage(void);

/* a cell operation of s_perimcells: save one display cell into two
** bytes, or write two saved bytes back (x, y are model coordinates) */
typedef void (*s_cellop)(int x, int y, unsigned char *two);

/* what s_perimcells saves of the largest rectangle, the whole design
** area: two cells of every column (top and bottom) and of every row
** (left and right), so the corners twice, two bytes a cell */
#define S_OUTLINESIZE (2 * (S_MAXCOLS + S_MAXROWS) * 2)
extern unsigned char s_outlinebuf[S_OUTLINESIZE];

void s_perimcells(int left, int top, int right, int bottom, unsigned char *save,
                  s_cellop op);
void s_savecell(int x, int y, unsigned char *two);
void s_restorecell(int x, int y, unsigned char *two);
void s_drawoutline(int left, int top, int right, int bottom, int style);

#endif
