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

/* Pop-ups, forms, lists and the help window are laid out for a console
** of 80 x 25 and stand centred in a larger one: their columns move right
** by w_cx() and their lines down by w_cy().  The menu bar, its pull-downs
** and the status line stay where they are. */
int w_cx(void);
int w_cy(void);

/* w_drawbox draws only inside left..right, top..bottom from now on (the
** design area's view); w_noclip draws anywhere again */
void w_clip(int left, int top, int right, int bottom);
void w_noclip(void);
void w_drawbox(int left, int top, int right, int bottom, int dbl, int shadow,
               int attr, const char *title);
int w_popmsg(const char *msg, int attr, int topic);
void m_poperrmsg(int code);
/* fmt has at most one conversion: %ld takes value, %s takes text */
[[noreturn]] void w_syserror(const char *fmt, long value);
[[noreturn]] void w_syserrors(const char *fmt, const char *text);
/* Saves a rectangle (1-based, inclusive) and the text state, and sets
** the window to the whole console; 0 on success, 1 (nothing saved or
** changed) when the rectangle does not fit the screen or no room is
** left.  The first W_SAVESLOTS saves open take no memory. */
#define W_SAVESLOTS 8
int m_savescreen(int left, int top, int right, int bottom, unsigned char **buf,
                 p_textinfo *info);
void m_restorescreen(int left, int top, int right, int bottom,
                     unsigned char *buf, const p_textinfo *info);
/* A pop-up window: w_popopen saves what lies under the rectangle and
** the caller's text state, and sets the window to the whole screen;
** w_popclose puts both back.  Pop-ups nest.  w_popopen answers 1 when
** nothing could be saved (the pop-up still opens; closing it then puts
** back only the text state). */
typedef struct w_popup {
  int left, top, right, bottom;
  unsigned char *save;
  p_textinfo ti;
} w_popup;
int w_popopen(w_popup *pp, int left, int top, int right, int bottom);
void w_popclose(w_popup *pp);
/* frees what a run cut off inside its windows left saved */
void w_resetwindows(void);
/* Error 200 when an allocation failed since the failures were last
** taken (m_nomemtake), which it takes: 1 then, else 0. */
int w_nomemmsg(void);
/* m_malloc for a command: when it fails, error 200 is shown at once */
void *w_malloc(size_t size);

#endif
