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
#define W_STALL (-1)

void w_updatestatus(int flags);
void w_dispmsg(const char *text);
void w_dispmsg2(const char *text, int fromleft);
/* text in the field section of the status line, cut to it, the rest of
** the line kept */
void w_fieldmsg(const char *text);
void w_settextinfo(const p_textinfo *info);
/* forgets the field and box shown last */
void w_resetstatus(void);

#endif
