/*
** box.h
** Boxes, and the rectangle outline that every interactive rectangle
** mode shows while the cursor moves.
*/
#ifndef box_h
#define box_h

#include "design/model.h"

/* a cell operation of s_perimcells: save one display cell into two
** bytes, or write two saved bytes back (x, y are model coordinates) */
typedef void (*s_cellop)(int x, int y, unsigned char *two);

/* what s_perimcells saves of the largest rectangle, the whole design
** area: two cells of every column (top and bottom) and of every row
** (left and right), so the corners twice, two bytes a cell */
#define S_OUTLINESIZE (2 * (S_MAXCOLS + S_MAXROWS) * 2)
extern unsigned char s_outlinebuf[S_OUTLINESIZE];

void s_sbox(void);
void s_dbox(void);
void s_box(int style);
void s_normalize(unsigned char *left, unsigned char *top, unsigned char *right,
                 unsigned char *bottom);
void s_perimcells(int left, int top, int right, int bottom, unsigned char *save,
                  s_cellop op);
void s_savecell(int x, int y, unsigned char *two);
void s_restorecell(int x, int y, unsigned char *two);
void s_drawoutline(int left, int top, int right, int bottom, int style);
void s_stretchbox(void);
void s_movebox(void);
int s_cursoronbox(void);
/* the key reader of every rectangle mode: puts the cursor, refreshes
** the position display and reads keys with w_getch(topic, 1) until one
** ends the mode (Enter, Space, Esc, or extra when nonzero), which it
** returns, or s_cursorkey(key, 0) takes one, which it returns after the
** cursor has moved */
int s_rectkey(int topic, int extra);
/* 1 when key ends a rectangle mode (Enter, Space, Esc or extra) */
int s_rectend(int key, int extra);
/* The two rectangle modes.  The rubber band: the corner (ax, ay) stays
** and the cursor is the other one, the outline in style following it.
** The drag: a rectangle of w x h with its top left corner at the cursor,
** kept on the canvas, its outline (only where outline is set) following
** it; *px, *py get the last corner it stood at.  Either reads keys with
** s_rectkey(topic, extra), takes the outline away again when a key ends
** the mode, and returns that key, the cursor left where the mode ended. */
int s_rubberband(int ax, int ay, int style, int topic, int extra);
int s_dragrect(int w, int h, int style, int outline, int topic, int *px, int *py);
/* a new box record, linked nowhere; null when memory ran out (shown) */
boxinfo *s_newbox(int left, int top, int right, int bottom, int style);
/* box at the end of the current page's boxes */
void s_appendbox(boxinfo *box);
/* the link of the current page's boxes that points at box, or null */
boxinfo **s_boxlink(const boxinfo *box);

#endif
