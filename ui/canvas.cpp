/*
** canvas.cpp
** The view of the design: which part of the page the design area
** shows, cells in model coordinates, drawing rows of the page (text,
** then boxes over it, then fields over both), a field, a typed cell,
** and the rectangle outline of the interactive modes.
*/
#include "ui/canvas.h"

#include <string.h>
#include <strings.h>

#include "design/box.h"
#include "design/config.h"
#include "design/control.h"
#include "platform/platform.h"
#include "ui/status.h"
#include "ui/window.h"

#define GETCHAR 0xB1
#define SAYCHAR 0xB0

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

static int clampto(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int s_scrollview(int rows, int cols) {
  int vx = clampto(u_viewx + cols, 0, s_cols() - s_viewcols());
  int vy = clampto(u_viewy + rows, 0, s_rows() - s_viewrows());
  if (vx == u_viewx && vy == u_viewy) return 0;
  u_viewx = (short)vx;
  u_viewy = (short)vy;
  s_drawscreen(0, s_rows() - 1);
  return 1;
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
  if (first < 0) first = 0;
  if (last > s_rows() - 1) last = s_rows() - 1;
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
      /* in its own colour, where it has one */
      w_drawbox(b->left - u_viewx + 1, b->top - u_viewy + 1, b->right - u_viewx + 1,
                b->bottom - u_viewy + 1, b->style, 0, s_colorattr(b->color, u_def.designattr),
                nullptr);
      if (b->top < ffirst) ffirst = b->top;
      if (b->bottom > flast) flast = b->bottom;
    }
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
      from = f->col + s_fldwidth(f);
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
    if (f->row <= flast && f->row + s_fldheight(f) - 1 >= ffirst) s_drawfield(f, 0);
  p_settextinfo(&ti);
}

/* the colour of a field: that of its COLOR clause, else the design's */
static int fieldattr(const fldinfo *fld) {
  for (int i = S_OPTOTHER1; i <= S_OPTOTHER3 && fld->opts; i++) {
    const char *s = s_optstring(fld->opts, i);
    while (*s == ' ') s++;
    if (strncasecmp(s, "COLOR", 5) != 0) continue;
    s += strncasecmp(s, "COLOUR", 6) == 0 ? 6 : 5;
    while (*s == ' ' || *s == '"' || *s == '\'') s++;
    return s_colorattr(s, u_def.designattr);
  }
  return u_def.designattr;
}

/* A control as it looks under Harbour, row by row: its frames and marks
** in Telarion's own glyphs, its labels in the project's page, the cells
** of a value shaded as a GET's. */
static void drawcontrol(const fldinfo *fld, int highlighted) {
  int w = s_fldwidth(fld), h = s_fldheight(fld);
  unsigned char ch[S_MAXCOLS], glyph[S_MAXCOLS], cells[2 * S_MAXCOLS];
  unsigned char attr = highlighted ? u_def.selattr : (unsigned char)fieldattr(fld);
  if (fld->col + w > s_cols()) w = s_cols() - fld->col;
  for (int i = 0; i < h && fld->row + i < s_rows(); i++) {
    s_fldlook(fld, i, ch, glyph);
    for (int page = 0; page < 2; page++) {
      /* a run of cells of one page at a time */
      for (int x = 0; x < w;) {
        int text = !glyph[x] && ch[x] != 0;
        if (text != page) {
          x++;
          continue;
        }
        int e = x;
        while (e < w && (!glyph[e] && ch[e] != 0) == page) {
          cells[2 * (e - x)] = ch[e] ? ch[e] : (highlighted ? ' ' : GETCHAR);
          cells[2 * (e - x) + 1] = attr;
          e++;
        }
        p_textpage(page);
        s_putcells(fld->col + x, fld->row + i, e - x, cells);
        x = e;
      }
    }
    p_textpage(0);
  }
}

/* Cells are put directly, so the window and cursor of the caller stay
** as they were and a field that ends in column 79 cannot wrap. */
void s_drawfield(const fldinfo *fld, int highlighted) {
  if (fld->ctl && s_isget(fld)) {
    drawcontrol(fld, highlighted);
    return;
  }
  int n = fld->displen;
  if (fld->col >= s_cols() || fld->row >= s_rows() || n <= 0) return;
  if (fld->col + n > s_cols()) n = s_cols() - fld->col;
  unsigned char cells[2 * S_MAXCOLS];
  unsigned char ch = highlighted ? ' ' : (fld->action ? SAYCHAR : GETCHAR);
  unsigned char attr = highlighted ? u_def.selattr : u_def.designattr;
  for (int i = 0; i < n; i++) {
    cells[2 * i] = ch;
    cells[2 * i + 1] = attr;
  }
  s_putcells(fld->col, fld->row, n, cells);
}

void s_drawcell(int x, int y, int ch) {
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

void s_showpage(void) {
  s_expandscreen();
  s_drawscreen(0, s_rows() - 1);
  w_updatestatus(W_STALL);
}

/* ---- the outline of the rectangle modes -------------------------------- */

unsigned char s_outlinebuf[S_OUTLINESIZE];

static const unsigned char hchar[2] = {0xC4, 0xCD};
static const unsigned char vchar[2] = {0xB3, 0xBA};

/* the save area holds the outline of the whole canvas and no more, so
** coordinates are kept on the canvas */
static unsigned char oncanvas(int v, int max) {
  return (unsigned char)(v < 0 ? 0 : v > max ? max : v);
}

void s_perimcells(int left, int top, int right, int bottom, unsigned char *save,
                  s_cellop op) {
  unsigned char l = oncanvas(left, s_cols() - 1), t = oncanvas(top, s_rows() - 1);
  unsigned char r = oncanvas(right, s_cols() - 1), b = oncanvas(bottom, s_rows() - 1);
  s_normalize(&l, &t, &r, &b);
  for (int x = l; x <= r; x++) {
    op(x, t, save);
    save += 2;
    op(x, b, save);
    save += 2;
  }
  for (int y = t; y <= b; y++) {
    op(l, y, save);
    save += 2;
    op(r, y, save);
    save += 2;
  }
}

void s_savecell(int x, int y, unsigned char *two) { s_getcells(x, y, 1, two); }

/* a cell of the design area: in the project's page */
void s_restorecell(int x, int y, unsigned char *two) {
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_textpage(1);
  s_putcells(x, y, 1, two);
  p_textpage(ti.textpage);
}

static void putcell(int x, int y, unsigned char c, unsigned char attr) {
  unsigned char cell[2] = {c, attr};
  s_putcells(x, y, 1, cell);
}

void s_drawoutline(int left, int top, int right, int bottom, int style) {
  unsigned char l = oncanvas(left, s_cols() - 1), t = oncanvas(top, s_rows() - 1);
  unsigned char r = oncanvas(right, s_cols() - 1), b = oncanvas(bottom, s_rows() - 1);
  s_normalize(&l, &t, &r, &b);
  int s = style ? 1 : 0;
  unsigned char attr = u_def.selattr;
  if (t == b) {
    for (int x = l; x <= r; x++) putcell(x, t, hchar[s], attr);
  } else if (l == r) {
    for (int y = t; y <= b; y++) putcell(l, y, vchar[s], attr);
  } else {
    p_textinfo ti;
    p_gettextinfo(&ti);
    w_clip(1, 1, s_viewcols(), s_viewrows());
    w_drawbox(l - u_viewx + 1, t - u_viewy + 1, r - u_viewx + 1, b - u_viewy + 1, s, 0, attr,
              nullptr);
    w_noclip();
    p_settextinfo(&ti);
  }
}

