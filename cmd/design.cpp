/*
** design.cpp
** The design loop: one turn reads a key in the design area and runs
** what it names (a cursor key, typing, a mode on the field or box under
** the cursor, undo, a menu or a hot key); the cursor keys; typing and
** deleting on the canvas as commands.
*/
#include "cmd/design.h"

#include "cmd/fieldcmd.h"
#include "cmd/paint.h"
#include "design/config.h"
#include "design/screen.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/status.h"
#include "ui/window.h"

static int fldkey(const fldinfo *f) { return f->row * s_cols() + f->col; }

static int inpage(const fldinfo *fld) {
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next)
    if (f == fld) return 1;
  return 0;
}

/* Ctrl-Right: the next field in reading order.  A field that is in no
** list (the one being moved) has no valid successor, so the search then
** starts behind the cursor and the moving field stays the one named. */
static int nextfield(void) {
  fldinfo *first = u_pageptr->fields;
  if (!first) return 0;
  fldinfo *target = nullptr;
  int here = u_curry * s_cols() + u_currx;
  if (u_fldptr && inpage(u_fldptr)) {
    target = u_fldptr->next ? u_fldptr->next : first;
  } else if (u_fldptr) {
    for (fldinfo *f = first; f && !target; f = f->next)
      if (fldkey(f) > here) target = f;
    if (!target) target = first;
    u_currx = target->col;
    u_curry = target->row;
    s_clampcursor();
    return 1;
  } else {
    for (fldinfo *f = first; f && !target; f = f->next)
      if (fldkey(f) >= here) target = f;
    if (!target) target = first;
  }
  u_fldptr = target;
  u_currx = target->col;
  u_curry = target->row;
  s_clampcursor();
  return 1;
}

/* The wheel moves the view, not the cursor, which goes along only as far
** as it must to stay in view. */
#define S_WHEELSTEP 3

static int clampto(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

static int wheel(int rows, int cols) {
  if (s_scrollview(rows * S_WHEELSTEP, cols * S_WHEELSTEP)) {
    u_curry = (short)clampto(u_curry, u_viewy, u_viewy + s_viewrows() - 1);
    u_currx = (short)clampto(u_currx, u_viewx, u_viewx + s_viewcols() - 1);
  }
  return 1;
}

int s_cursorkey(int key, int designmode) {
  s_clampcursor();
  if (K_ISMOUSE(key)) {
    u_curry = (short)(u_curry + K_MOVEROWS(key));
    u_currx = (short)(u_currx + K_MOVECOLS(key));
    s_clampcursor();
    return 1;
  }
  switch (key) {
    case K_TAB:
      u_currx = (short)(u_currx + 8 > s_cols() - 1 ? s_cols() - 1 : u_currx + 8);
      return 1;
    case K_SHIFTTAB:
      u_currx = (short)(u_currx - 8 < 0 ? 0 : u_currx - 8);
      return 1;
    case K_HOME:
      u_currx = 0;
      return 1;
    case K_END:
      u_currx = s_cols() - 1;
      return 1;
    case K_LEFT:
      if (u_currx > 0) u_currx--;
      return 1;
    case K_RIGHT:
      if (u_currx < s_cols() - 1) u_currx++;
      return 1;
    case K_UP:
      if (u_curry > 0) u_curry--;
      return 1;
    case K_DOWN:
      if (u_curry < s_rows() - 1) u_curry++;
      return 1;
    case K_PGUP:
      /* by the rows the design area shows */
      u_curry = (short)(u_curry - s_viewrows() < 0 ? 0 : u_curry - s_viewrows());
      return 1;
    case K_PGDN:
      u_curry = (short)(u_curry + s_viewrows() > s_rows() - 1 ? s_rows() - 1
                                                               : u_curry + s_viewrows());
      return 1;
    case K_ENTER:
      if (designmode == 1 && !u_fldptr && !u_boxptr) {
        u_currx = 0;
        if (u_curry < s_rows() - 1) u_curry++;
        return 1;
      }
      return 0;
    case K_CTRLHOME:
      u_currx = u_curry = 0;
      return 1;
    case K_CTRLEND:
      u_currx = (short)(s_cols() - 1);
      u_curry = (short)(s_rows() - 1);
      return 1;
    case K_CTRLRIGHT:
      return nextfield();
    case K_WHEELUP:
      return wheel(-1, 0);
    case K_WHEELDOWN:
      return wheel(1, 0);
    case K_WHEELLEFT:
      return wheel(0, -1);
    case K_WHEELRIGHT:
      return wheel(0, 1);
    default:
      return 0;
  }
}

void s_typechar(int ch) {
  s_undobegin(S_UTYPE, "type text");
  s_clampcursor();
  int x = u_currx, y = u_curry;
  int r = s_typeat(ch);
  if (r > 0) s_drawscreen(y, y);
  else if (r == 0) s_drawcell(x, y, ch);
}

void s_delchar(void) {
  s_clampcursor();
  int y = u_curry;
  s_delat();
  s_drawscreen(y, y);
}

/* ---- undo -------------------------------------------------------------- */

/* what the history has to say, once the field or box section is up to
** date, so that the next turn of the loop leaves the message standing */
static void undomessage(void) {
  const char *text = s_undotakemsg();
  if (!text) return;
  u_fldptr = s_getfldptr();
  u_boxptr = s_getboxptr();
  w_updatestatus(W_STFIELD);
  w_saymsg(text);
}

void s_undoturn(void) {
  s_undoclose();
  undomessage();
}

static void undoredo(int forward) {
  if (s_undostep(forward)) s_showpage();
  undomessage();
}

void s_undo(void) { undoredo(0); }

void s_redo(void) { undoredo(1); }

/* ---- the loop ---------------------------------------------------------- */

void s_designturn(void) {
  /* memory that ran out under the last command, and was not reported
  ** by it, is reported before the next key */
  w_nomemmsg();
  s_undoturn();
  s_clampcursor();
  u_fldptr = s_getfldptr();
  u_boxptr = s_getboxptr();
  s_viewfollow();
  w_updatestatus(W_STPOS | W_STFIELD | W_STVIEW);
  s_gotocell(u_currx, u_curry);
  p_textattr(u_def.designattr);
  int key = w_getch(50, W_MDESIGN);
  w_endmsg();
  if (s_cursorkey(key, 1)) return;
  int onfld = u_fldptr != nullptr, onbox = u_boxptr != nullptr;
  /* a click has placed the cursor; on a field or a frame it is Space */
  if (key == K_CLICK) {
    if (!onfld && !onbox) return;
    key = K_SPACE;
  }
  if (key == K_ENTER && onbox) {
    s_stretchbox();
  } else if (key == K_ENTER && onfld) {
    s_editfield();
  } else if (key == K_SPACE && onbox) {
    s_movebox();
  } else if (key == K_SPACE && onfld) {
    s_movefield();
  } else if (((key >= 32 && key <= 126) || (key >= 128 && key <= 254)) && !onfld && !onbox) {
    /* 128 to 254: the accented letters, box and shade characters of code
    ** page 437; 255 marks runs of blanks in a stored row */
    s_typechar(key);
  } else if (key == K_DEL && onbox) {
    s_delbox();
  } else if (key == K_DEL && onfld) {
    s_delfield();
  } else if (key == K_DEL) {
    s_undobegin(S_UPAGE, "delete character");
    s_delchar();
  } else if (key == K_BACKSPACE && !onfld && !onbox) {
    if (u_currx > 0) {
      /* undone, the cursor goes back right of the character */
      s_undobegin(S_UPAGE, "delete character");
      u_currx--;
      s_delchar();
    }
  } else if (key == K_CTRLZ) {
    s_undo();
  } else if (key == K_CTRLY) {
    s_redo();
  } else if (key == K_F10 || w_ispopuphotkey(key)) {
    w_processmenu();
  } else if (w_ishotkey(key)) {
    w_hotkeyfunc();
  } else if (key == K_REPEAT) {
    w_dolast();
  }
}

[[noreturn]] void s_design(void) {
  for (;;) s_designturn();
}
