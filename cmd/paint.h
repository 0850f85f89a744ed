/*
** paint.h
** The Paint menu: boxes, blocks, rows, the anchor setting; the two
** rectangle modes the box and block commands share.
*/
#ifndef paint_h
#define paint_h

void s_sbox(void);
void s_dbox(void);
void s_box(int style);
void s_stretchbox(void);
void s_movebox(void);
/* Del on a box frame */
void s_delbox(void);
int s_cursoronbox(void);
void s_cutblock(void);
void s_pasteblock(void);
void s_centertext(void);
void s_insline(void);
void s_delline(void);
void s_anchorflds(void);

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

#endif
