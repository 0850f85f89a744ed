/*
** window.h
** Frames, saved rectangles, message boxes, the error table, the
** command layer's report of exhausted memory and the fatal
** internal-error stop.
*/
#ifndef window_h
#define window_h

#include <stddef.h>
#include "design/alloc.h"
#include "platform/platform.h"

typedef struct msgentry {
  short code;
  const char *msg;
  short topic;
} msgentry;

extern const msgentry u_messages[];

void w_drawbox(int left, int top, int right, int bottom, int dbl, int shadow,
               int attr, const char *title);
int w_popmsg(const char *msg, int attr, int topic);
void m_poperrmsg(int code);
/* fmt has at most one conversion: %ld takes value, %s takes text */
[[noreturn]] void w_syserror(const char *fmt, long value);
[[noreturn]] void w_syserrors(const char *fmt, const char *text);
int m_savescreen(int left, int top, int right, int bottom, unsigned char **buf,
                 p_textinfo *info);
void m_restorescreen(int left, int top, int right, int bottom,
                     unsigned char *buf, const p_textinfo *info);
/* Error 200 when an allocation failed since the failures were last
** taken (m_nomemtake), which it takes: 1 then, else 0. */
int w_nomemmsg(void);
/* m_malloc for a command: when it fails, error 200 is shown at once */
void *w_malloc(size_t size);

#endif
