/*
** input.cpp
** The one reader of keys.  The keyboard is tested, never read blocking,
** so that the mouse keeps being polled; when neither gave a code the
** program sleeps in p_waitinput until the next input arrives.  Mouse
** clicks and movements are turned into key codes by the caller's mode.
*/
#include "ui/input.h"

#include <stdio.h>

#include "design/config.h"
#include "design/model.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/status.h"

int w_mousepresent = 0;

/* the bottom row as it was under the message about a character without
** a glyph, and the console's size then */
static unsigned char noglyphsave[2 * P_MAXCOLS];
static int noglyphshown, noglyphcols, noglyphrow;

/* A typed character that cannot be shown is said so on the message line,
** which comes back as it was with the next key or mouse action. */
static void noglyphmsg(void) {
  if (!noglyphshown) {
    noglyphcols = p_cols();
    noglyphrow = p_rows();
    p_gettext(1, noglyphrow, noglyphcols, noglyphrow, noglyphsave);
  }
  noglyphshown = 1;
  char msg[80];
  snprintf(msg, sizeof msg, " That character has no code page %d glyph: it cannot be typed.",
           p_cpnumber(p_codepage()));
  w_dispmsg2(msg, 1);
}

static void noglyphdone(void) {
  if (!noglyphshown) return;
  noglyphshown = 0;
  /* a console that changed size meanwhile has drawn its line anew */
  if (noglyphcols == p_cols() && noglyphrow == p_rows())
    p_puttext(1, noglyphrow, noglyphcols, noglyphrow, noglyphsave);
}

/* mickeys not yet turned into steps */
static short acc1rows, acc1cols; /* mode 1 */
static short acc3cols;           /* mode 3 */
static short acc4rows;           /* mode 4 */

#define MICKEYSROW 16
#define MICKEYSCOL 8

/* presses of button since its last inquiry; position of the last press */
static int mouseinq(int button, int *x, int *y) {
  int count = 0, px = 0, py = 0;
  p_mousepress(button, &count, &px, &py);
  if (x) *x = px;
  if (y) *y = py;
  return count;
}

/* the cell of the terminal's pointer that the design cursor is going to */
static int ptrpending;
static int ptrcol, ptrrow;
/* a step toward it was handed out with the cursor at ptrfromx, ptrfromy */
static int ptrstepped;
static int ptrfromx, ptrfromy;

/* Movement in the design area: the accumulators turned into a movement
** code of whole rows and columns, or 0 while they hold less than a step. */
static int designmove(void) {
  /* C++ division truncates toward zero and % keeps the dividend's sign */
  int rows = (acc1rows / MICKEYSROW) % 11;
  int cols = (acc1cols / MICKEYSCOL) % 11;
  if (rows == 0 && cols == 0) return 0;
  acc1rows = (short)(acc1rows % MICKEYSROW);
  acc1cols = (short)(acc1cols % MICKEYSCOL);
  return K_MAKEMOVE(rows, cols);
}

static int clampto(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

/* A terminal shows its own pointer, so the design cursor goes where the
** pointer is: the accumulators are fed with the distance from the
** cursor's cell to the pointer's, at most 10 rows and 10 columns at a
** time, so that no step is folded.  The turns of the caller's loop bring
** the cursor the rest of the way.  The driver's relative motion describes
** the same move and is dropped.  0 once the cursor stands there, or when
** the last step did not move it (a mode that keeps a box or block inside
** the area stops the cursor short of the pointer). */
static int towardpointer(void) {
  int dx = 0, dy = 0;
  p_mousemotion(&dx, &dy);
  if (ptrstepped && u_currx == ptrfromx && u_curry == ptrfromy) {
    ptrpending = ptrstepped = 0;
    return 0;
  }
  /* the pointer's cell of the console is a cell of the view */
  int wantc = clampto(ptrcol, 0, s_viewcols() - 1) + u_viewx - u_currx;
  int wantr = clampto(ptrrow, 0, s_viewrows() - 1) + u_viewy - u_curry;
  int dc = clampto(wantc, -10, 10), dr = clampto(wantr, -10, 10);
  if (dc == wantc && dr == wantr) ptrpending = 0;
  acc1cols = (short)(dc * MICKEYSCOL);
  acc1rows = (short)(dr * MICKEYSROW);
  ptrstepped = dc != 0 || dr != 0;
  ptrfromx = u_currx;
  ptrfromy = u_curry;
  return designmove();
}

/* The presses just counted were made where the cursor stands: only a
** pointer that went to another cell meanwhile is followed. */
static void clicked(void) {
  int col, row;
  if (p_mousecell(&col, &row) == 2 && (col != ptrcol || row != ptrrow)) {
    ptrpending = 1;
    ptrstepped = 0;
    ptrcol = col;
    ptrrow = row;
  }
}

static int countclicks(void) {
  p_delay(u_def.mousedelay);
  if (!mouseinq(0, nullptr, nullptr)) return K_CLICK;
  p_delay(u_def.mousedelay);
  if (!mouseinq(0, nullptr, nullptr)) return K_ENTER;
  return K_F10;
}

/* wheel notches not yet handed out, in rows and in columns */
static int wheelrows, wheelcols;

/* one notch of the wheel as a key, or 0 */
static int wheelkey(void) {
  int r, c;
  p_mousewheel(&r, &c);
  wheelrows += r;
  wheelcols += c;
  int k = 0;
  if (wheelrows) k = wheelrows < 0 ? K_WHEELUP : K_WHEELDOWN;
  else if (wheelcols) k = wheelcols < 0 ? K_WHEELLEFT : K_WHEELRIGHT;
  if (k == K_WHEELUP || k == K_WHEELDOWN) wheelrows += wheelrows < 0 ? 1 : -1;
  else if (k) wheelcols += wheelcols < 0 ? 1 : -1;
  return k;
}

/* design area: the wheel, clicks counted, right button, movement in rows
** and columns.  The cursor first goes to a pointer that moved or was
** clicked, so that a click acts on the cell under the pointer. */
static int mousedesign(void) {
  int k = wheelkey();
  if (k) return k;
  int col, row;
  int cell = p_mousecell(&col, &row);
  if (cell == 2) {
    ptrpending = 1;
    ptrstepped = 0;
    ptrcol = col;
    ptrrow = row;
  }
  if (ptrpending) {
    k = towardpointer();
    if (k) return k;
  }
  if (mouseinq(0, nullptr, nullptr)) {
    k = countclicks();
    clicked();
    return k;
  }
  if (mouseinq(1, nullptr, nullptr)) {
    clicked();
    return K_REPEAT;
  }
  int dx = 0, dy = 0;
  p_mousemotion(&dx, &dy);
  /* a pointer whose cell is known is followed above; its motion, also
  ** what it did in the menus and dialogs, is no movement here */
  if (cell) return 0;
  acc1cols = (short)(acc1cols + dx);
  acc1rows = (short)(acc1rows + dy);
  return designmove();
}

/* Outside the design area the pointer is not followed: where it went or
** was clicked there (a menu entry, a form) is not where the cursor goes
** afterwards. */
static void forgetpointer(void) {
  int col, row;
  p_mousecell(&col, &row);
  ptrpending = 0;
}

/* menus: one click gives the cell clicked, two clicks Enter */
static int mousemenu(void) {
  int x, y;
  if (!mouseinq(0, &x, &y)) return 0;
  p_delay(u_def.mousedelay);
  if (mouseinq(0, nullptr, nullptr)) return K_ENTER;
  return K_MAKECLICK((y / 8) & 0x7F, (x / 8) & 0xFF);
}

/* dialogs: a click is Enter, horizontal movement Left or Right */
static int mousehoriz(void) {
  if (mouseinq(0, nullptr, nullptr)) return K_ENTER;
  int dx = 0, dy = 0;
  p_mousemotion(&dx, &dy);
  acc3cols = (short)(acc3cols + dx);
  if (acc3cols > 4 * MICKEYSCOL) {
    acc3cols = 0;
    return K_RIGHT;
  }
  if (acc3cols < -4 * MICKEYSCOL) {
    acc3cols = 0;
    return K_LEFT;
  }
  return 0;
}

/* lists: a click is Enter, vertical movement or the wheel Up or Down */
static int mousevert(void) {
  if (mouseinq(0, nullptr, nullptr)) return K_ENTER;
  int k = wheelkey();
  if (k == K_WHEELUP || k == K_WHEELDOWN) return k == K_WHEELUP ? K_UP : K_DOWN;
  int dx = 0, dy = 0;
  p_mousemotion(&dx, &dy);
  acc4rows = (short)(acc4rows + dy);
  if (acc4rows > MICKEYSROW) {
    acc4rows = 0;
    return K_DOWN;
  }
  if (acc4rows < -MICKEYSROW) {
    acc4rows = 0;
    return K_UP;
  }
  return 0;
}

static int mousemap(int mode) {
  if (mode != W_MDESIGN) forgetpointer();
  /* the wheel turned where it scrolls nothing is not kept for later */
  if (mode != W_MDESIGN && mode != W_MVERT) {
    p_mousewheel(nullptr, nullptr);
    wheelrows = wheelcols = 0;
  }
  switch (mode) {
    case W_MDESIGN: return mousedesign();
    case W_MMENU: return mousemenu();
    case W_MHORIZ: return mousehoriz();
    case W_MVERT: return mousevert();
    default: return 0;
  }
}

int w_getch(int topic, int mode) {
  if (w_mousepresent && mode == W_MMENU) w_showmouse();
  /* the design area is drawn again for a console of another size */
  static unsigned size;
  if (mode == W_MDESIGN) size = p_sizecount();
  for (;;) {
    if (mode == W_MDESIGN && size != p_sizecount()) return K_RESIZE;
    if (p_kbhit()) {
      int c = p_getch();
      if (c == 0) c = 256 + p_getch();
      if (c == K_NOGLYPH) {
        noglyphmsg();
        continue;
      }
      noglyphdone();
      switch (c) {
        case K_F1:
          if (topic < 0) return c;
          w_help(topic);
          continue;
        case K_INS:
          u_insmode = u_insmode ? 0 : 1;
          /* a key: a standing message gives way to the whole line */
          w_endmsg();
          w_updatestatus(W_STINSERT);
          continue;
        case K_SHIFTF1:
          if (topic < 0) return c;
          w_help(w_lasthelp);
          continue;
        default:
          /* a pointer moved while a menu or dialog was up is not followed
          ** afterwards, even when its report came in the read that
          ** brought the key that closed it */
          if (w_mousepresent && mode != W_MDESIGN) p_mousecellbeforekey();
          return c;
      }
    }
    if (w_mousepresent) {
      int k = mousemap(mode);
      if (k) {
        noglyphdone();
        return k;
      }
    }
    p_waitinput(-1);
  }
}

void w_initmouse(void) { w_mousepresent = p_mousereset() ? 1 : 0; }

void w_showmouse(void) {
  if (w_mousepresent) p_mouseshow();
}

void w_hidemouse(void) {
  if (w_mousepresent) p_mousehide();
}

void w_resetinput(void) {
  w_mousepresent = 0;
  acc1rows = acc1cols = acc3cols = acc4rows = 0;
  wheelrows = wheelcols = 0;
  ptrpending = ptrcol = ptrrow = 0;
  ptrstepped = ptrfromx = ptrfromy = 0;
  noglyphshown = 0;
}
