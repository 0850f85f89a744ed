/*
** status.h
** Status line (line 25), help line (line 2) and message line.
*/
#ifndef status_h
#define status_h

#include "platform/platform.h"

/* flags of w_updatestatus */
#define W_STINSERT 1
#define W_STMENU 2
#define W_STPOS 4
#define W_STFIELD 8
#define W_STVIEW 16 /* the rows and columns in view of a screen larger than it */
#define W_STALL (-1)

void w_updatestatus(int flags);
void w_dispmsg(const char *text);
void w_dispmsg2(const char *text, int fromleft);
/* A message that stands until the next key (w_endmsg): from column 31,
** or from column 1 when longer than the room there; the parts of the
** line under it are not drawn over meanwhile. */
void w_saymsg(const char *text);
/* such a message in the field section, cut to it, the rest of the line
** kept */
void w_fieldmsg(const char *text);
/* A key came: a message that stands gives way to the whole line, drawn
** again with the field or box under the cursor. */
void w_endmsg(void);
void w_settextinfo(const p_textinfo *info);
/* forgets the field and box shown last, and any standing message */
void w_resetstatus(void);

#endif
