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
/* one turn of the design loop (s_design repeats it forever) */
void s_designturn(void);

#endif
