/*
** screen.cpp
** The design loop: what lies under the cursor, the cursor keys, typing
** and deleting on the canvas, deleting a box, and drawing rows of the
** design area (text, then boxes over it, then fields over both).
*/
#include "design/screen.h"

#include <string.h>

#include "design/config.h"
#include "design/box.h"
#include "design/field.h"
#include "design/undo.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/status.h"
#include "ui/window.h"

short u_viewx, u_viewy;

/* ---- the view ---------------------------------------------------------- */

static int arearows(void) { return p_rows() - 1; }
static int areacols(void) { return p_cols(); }
int s_viewcols(void) { return s_cols() < areacols() ? s_cols() : areacols(); }
int s_viewrows(void) { return s_rows() < arearows() ? s_rows() : arearows(); }

void s_viewreset(void) { u_viewx = u_viewy = 0; }

/* the console column (1-based) of model column x; 0 when not shown */
static int conscol(int x) {
  int c = x - u_viewx;
  return c >= 0 && c < s_viewcols() ? c + 1 : 0;
}
static int consrow(int y) {
  int r = y - u_viewy;
  return r >= 0 && r < s_viewrows() ? r + 1 : 0;
}

/* the part of x..x+n-1 that is shown: its first cell and count */
static int shownpart(int x, int n, int *from) {
  int l = x < u_viewx ? u_viewx : x, r = x + n;
  if (r > u_viewx + s_viewcols()) r = u_viewx + s_viewcols();
  *from = l;
  return r - l;
}

void s_getcells(int x, int y, int n, unsigned char *cells) {
  int from, k = shownpart(x, n, &from);
  if (k > 0 && consrow(y))
    p_gettext(conscol(from), consrow(y), conscol(from) + k - 1, consrow(y), cells + 2 * (from - x));
}

void s_putcells(int x, int y, int n, const unsigned char *cells) {
  int from, k = shownpart(x, n, &from);
  if (k > 0 && consrow(y))
    p_puttext(conscol(from), consrow(y), conscol(from) + k - 1, consrow(y), cells + 2 * (from - x));
}

void s_gotocell(int x, int y) {
  p_window(1, 1, p_cols(), p_rows());
  p_gotoxy(x - u_viewx + 1, y - u_viewy + 1);
}

/* A step past the edge moves the view by a quarter of it, so that moving
** along the edge does not draw the whole area at every step. */
static int follow(int cur, int view, int shown, int size) {
  if (cur < view) view = cur - shown / 4;
  else if (cur >= view + shown) view = cur - shown + 1 + shown / 4;
  if (view > size - shown) view = size - shown;
  if (view < 0) view = 0;
  return view;
}

int s_viewfollow(void) {
  int vx = follow(u_currx, u_viewx, s_viewcols(), s_cols());
  int vy = follow(u_curry, u_viewy, s_viewrows(), s_rows());
  static unsigned drawnsize; /* the console size the area was drawn for */
  int resized = drawnsize != p_sizecount();
  drawnsize = p_sizecount();
  if (!resized && vx == u_viewx && vy == u_viewy) return 0;
  u_viewx = (short)vx;
  u_viewy = (short)vy;
  s_drawscreen(0, s_rows() - 1);
  if (resized) w_updatestatus(W_STALL);
  return 1;
}

/* keeps the cursor inside the design area whatever has set it */
static void clampcursor(void) {
  if (u_currx < 0) u_currx = 0;
  if (u_currx > s_cols() - 1) u_currx = s_cols() - 1;
  if (u_curry < 0) u_curry = 0;
  if (u_curry > s_rows() - 1) u_curry = s_rows() - 1;
}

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
    clampcursor();
    return 1;
  } else {
    for (fldinfo *f = first; f && !target; f = f->next)
      if (fldkey(f) >= here) target = f;
    if (!target) target = first;
  }
  u_fldptr = target;
  u_currx = target->col;
  u_curry = target->row;
  clampcursor();
  return 1;
}

int s_cursorkey(int key, int designmode) {
  clampcursor();
  if (K_ISMOUSE(key)) {
    u_curry = (short)(u_curry + K_MOVEROWS(key));
    u_currx = (short)(u_currx + K_MOVECOLS(key));
    clampcursor();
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
    case K_CTRLRIGHT:
      return nextfield();
    default:
      return 0;
  }
}

fldinfo *s_getfldptr(void) {
  for (fldinfo *f = u_pageptr->fields; f; f = f->next)
    if (f->row == u_curry && f->col <= u_currx && u_currx < f->col + f->displen) return f;
  return nullptr;
}

boxinfo *s_getboxptr(void) {
  for (boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (onperimeter(u_currx, u_curry, b->left, b->top, b->right, b->bottom)) return b;
  return nullptr;
}

/* The colours of row y when a cell is put in at x (ins) or taken out
** there: the cells after it move with their text; a typed cell has no
** colour of its own. */
static void spanshift(int y, int x, int ins) {
  colspan *split = nullptr;
  for (colspan **link = &u_pageptr->spans; *link;) {
    colspan *c = *link;
    int end = c->col + c->width;
    if (c->row == y && end > x) {
      if (c->col >= x + (ins ? 0 : 1)) {
        c->col = (unsigned char)(c->col + (ins ? 1 : -1));
      } else if (ins && c->col < x) {
        split = c;
      } else {
        c->width--;
      }
      if (c->width == 0 || c->col >= s_cols()) {
        *link = c->next;
        m_free(c);
        continue;
      }
      if (c->col + c->width > s_cols()) c->width = (unsigned char)(s_cols() - c->col);
    }
    link = &c->next;
  }
  if (split) {
    /* the typed cell cuts the span in two */
    char color[S_COLORLEN + 1];
    int end = split->col + split->width;
    memcpy(color, split->color, sizeof color);
    split->width = (unsigned char)(x - split->col);
    if (x + 1 < s_cols()) s_addspan(u_pageptr, y, x + 1, end - x, color);
  }
}

void s_typechar(int ch) {
  s_undobegin(S_UTYPE, "type text");
  clampcursor();
  int x = u_currx, y = u_curry;
  char *row = canvas[y];
  if (u_insmode) {
    if (!u_def.anchored)
      for (fldinfo *f = u_pageptr->fields; f; f = f->next)
        if (f->row == y && f->col > x && f->col + f->displen >= s_cols()) return;
    memmove(row + x + 1, row + x, (size_t)(s_cols() - 1 - x));
    row[x] = (char)ch;
    spanshift(y, x, 1);
    if (!u_def.anchored)
      for (fldinfo *f = u_pageptr->fields; f; f = f->next)
        if (f->row == y && f->col > x) f->col++;
    s_drawscreen(y, y);
  } else {
    row[x] = (char)ch;
    s_cutspans(u_pageptr, y, x, 1);
    /* only the one cell is written; the row is not redrawn */
    p_textinfo ti;
    p_gettextinfo(&ti);
    if (conscol(x) && consrow(y)) {
      s_gotocell(x, y);
      p_textattr(u_def.designattr);
      p_textpage(1);
      p_putch(ch);
    }
    p_settextinfo(&ti);
  }
  if (x < s_cols() - 1) u_currx++;
  u_canvasdirty = 1;
  u_changed = 1;
}

void s_delchar(void) {
  clampcursor();
  int x = u_currx, y = u_curry;
  char *row = canvas[y];
  memmove(row + x, row + x + 1, (size_t)(s_cols() - 1 - x));
  row[s_cols() - 1] = ' ';
  spanshift(y, x, 0);
  if (!u_def.anchored)
    for (fldinfo *f = u_pageptr->fields; f; f = f->next)
      if (f->row == y && f->col > x) f->col--;
  s_drawscreen(y, y);
  u_canvasdirty = 1;
  u_changed = 1;
}

void s_delbox(void) {
  s_undobegin(S_UPAGE, "delete box");
  boxinfo *box = u_boxptr;
  if (!box) return;
  boxinfo **link = s_boxlink(box);
  if (!link) return;
  *link = box->next;
  s_drawscreen(box->top, box->bottom);
  m_free(box);
  u_boxptr = nullptr;
  u_changed = 1;
}

/* the attributes of row y's coloured cells, in a row of cells */
static void spancells(int y, unsigned char *cells) {
  for (const colspan *c = u_pageptr->spans; c; c = c->next) {
    if (c->row != y) continue;
    int attr = s_colorattr(c->color, u_def.designattr);
    for (int x = c->col; x < c->col + c->width && x < s_cols(); x++) cells[2 * x + 1] = (unsigned char)attr;
  }
}

/* The cells of the design area beyond a screen narrower or shorter than
** it, on the console rows of model rows first..last (and below the
** screen when last is its last row): drawn apart, never entered. */
static void drawbeyond(int first, int last) {
  unsigned char cells[2 * P_MAXCOLS];
  for (int x = 0; x < P_MAXCOLS; x++) {
    cells[2 * x] = 0xFA;
    cells[2 * x + 1] = u_def.offattr;
  }
  int w = s_viewcols(), h = s_viewrows();
  if (w < areacols())
    for (int y = first; y <= last; y++)
      if (consrow(y)) p_puttext(w + 1, consrow(y), areacols(), consrow(y), cells);
  if (last == s_rows() - 1)
    for (int r = h + 1; r <= arearows(); r++) p_puttext(1, r, areacols(), r, cells);
}

void s_drawscreen(int first, int last) {
  /* only the rows in view are drawn */
  int vlast = u_viewy + s_viewrows() - 1;
  if (first < u_viewy) first = u_viewy;
  if (last > vlast) last = vlast;
  if (first > last) return;
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_window(1, 1, p_cols(), p_rows());
  p_textattr(u_def.designattr);
  /* cells are put directly, so that no canvas byte acts as a control; they
  ** show the glyphs of the project's page */
  unsigned char cells[S_MAXCOLS * 2];
  p_textpage(1);
  for (int y = first; y <= last; y++) {
    for (int x = 0; x < s_cols(); x++) {
      cells[2 * x] = (unsigned char)canvas[y][x];
      cells[2 * x + 1] = u_def.designattr;
    }
    spancells(y, cells);
    s_putcells(0, y, s_cols(), cells);
  }
  p_textpage(0);
  drawbeyond(first, last);
  /* a frame is drawn whole, also on rows outside the range; the fields on
     those rows are drawn again so that they stay on top of it */
  int ffirst = first, flast = last;
  w_clip(1, 1, s_viewcols(), s_viewrows());
  for (boxinfo *b = u_pageptr->boxes; b; b = b->next)
    if (b->top <= last && b->bottom >= first) {
      w_drawbox(b->left - u_viewx + 1, b->top - u_viewy + 1, b->right - u_viewx + 1,
                b->bottom - u_viewy + 1, b->style, 0, u_def.designattr, nullptr);
      if (b->top < ffirst) ffirst = b->top;
      if (b->bottom > flast) flast = b->bottom;
    }
  if (ffirst < u_viewy) ffirst = u_viewy;
  if (flast > vlast) flast = vlast;
  /* Text on a frame's line shows over it, as the program shows it: each
  ** run of a row's text between its fields, from its first character to
  ** its last, blanks inside included, and coloured text whole. */
  for (int y = ffirst; y <= flast; y++) {
    int any = 0;
    for (boxinfo *b = u_pageptr->boxes; b && !any; b = b->next)
      any = b->top <= y && y <= b->bottom;
    if (!any) continue;
    unsigned char text[S_MAXCOLS];
    memset(text, 0, sizeof text);
    int from = 0;
    const fldinfo *f = u_pageptr->fields;
    while (f && f->row < y) f = f->next;
    for (;;) {
      int to = f && f->row == y ? f->col : s_cols();
      int l = from, r = to - 1;
      while (l < to && canvas[y][l] == ' ') l++;
      while (r >= l && canvas[y][r] == ' ') r--;
      for (int x = l; x <= r; x++) text[x] = 1;
      if (!f || f->row != y) break;
      from = f->col + f->displen;
      f = f->next;
    }
    for (const colspan *c = u_pageptr->spans; c; c = c->next)
      if (c->row == y)
        for (int x = c->col; x < c->col + c->width && x < s_cols(); x++) text[x] = 1;
    for (int x = 0; x < s_cols(); x++) {
      cells[2 * x] = (unsigned char)canvas[y][x];
      cells[2 * x + 1] = u_def.designattr;
    }
    spancells(y, cells);
    for (boxinfo *b = u_pageptr->boxes; b; b = b->next) {
      if (y < b->top || y > b->bottom) continue;
      for (int x = b->left; x <= b->right; x++) {
        int online = y == b->top || y == b->bottom || x == b->left || x == b->right;
        if (online && text[x]) s_putcells(x, y, 1, cells + 2 * x);
      }
    }
  }
  w_noclip();
  for (fldinfo *f = u_pageptr->fields; f; f = f->next)
    if (f->row >= ffirst && f->row <= flast) s_drawfield(f, 0);
  p_settextinfo(&ti);
}

void s_designturn(void) {
  /* memory that ran out under the last command, and was not reported
  ** by it, is reported before the next key */
  w_nomemmsg();
  s_undoturn();
  clampcursor();
  u_fldptr = s_getfldptr();
  u_boxptr = s_getboxptr();
  s_viewfollow();
  w_updatestatus(W_STPOS | W_STFIELD);
  s_gotocell(u_currx, u_curry);
  p_textattr(u_def.designattr);
  int key = w_getch(50, W_MDESIGN);
  if (s_cursorkey(key, 1)) return;
  int onfld = u_fldptr != nullptr, onbox = u_boxptr != nullptr;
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
