/*
** screen.h
** Editing on the canvas of the current page: what lies under the
** cursor, typing and deleting a character, taking a box away.
*/
#ifndef screen_h
#define screen_h

#include "design/model.h"

fldinfo *s_getfldptr(void);
boxinfo *s_getboxptr(void);
/* keeps the cursor inside the screen whatever has set it */
void s_clampcursor(void);
/* Character ch at the cursor, which moves on: in insert mode the rest
** of the row moves right (with the fields on it while they float);
** -1 when a floating field would be pushed off the row (nothing
** changes), 1 when the row moved, 0 when only the one cell changed. */
int s_typeat(int ch);
/* the character at the cursor taken out, the rest of the row moving left */
void s_delat(void);
/* box taken off the current page and freed; 1 when it is not there */
int s_removebox(boxinfo *box);

#endif
