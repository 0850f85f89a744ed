/*
** console.cpp
** The virtual text console, 80 x 25 or larger: cells, output window, current colour
** and cursor, with the rules of a PC text console.  The backends only
** read p_scr; everything drawn goes through here.
*/
#include <stdarg.h>
#include <string.h>

#include <string>

#include "platform/pinternal.h"

// Cells live in fixed arrays of the largest size, indexed from 0, while callers give coordinates
// counted from 1. Text goes through p_putch, which turns the cursor, held relative to the window
// in p_ti, into an array position, writes the character, attribute and page flag, and marks the
// row in p_rowdirty. Rectangles travel through p_gettext and p_puttext, with savedpages carrying
// the page flags that the caller's buffer has no room for. Window and cursor are checked when they
// are set, so the drawing code indexes the arrays without checking again.
unsigned char p_scr[P_MAXROWS][P_MAXCOLS][2];
// A flag, not a page number: p_cellpage turns it into the code page current at the time of asking.
unsigned char p_scrpage[P_MAXROWS][P_MAXCOLS];
unsigned char p_rowdirty[P_MAXROWS];
int p_ccols = P_COLS, p_crows = P_ROWS;
static unsigned sizecount;
p_textinfo p_ti;
int p_cursoron = 1;

/* The pages of saved rectangles.  A rectangle's buffer holds two bytes a
** cell and no page, so p_gettext keeps the cells of the project's text
** page here, under the buffer's address, rectangle and contents, and
** p_puttext of those same bytes to that rectangle puts them back; other
** cells put get the current text page.  Only rectangles with such a cell
** are kept: below 0x80 every page looks the same. */
#define NSAVEDPAGES 24
// Bits run row by row through the rectangle, one a cell.
static struct {
  const unsigned char *buf;
  short left, top, right, bottom; /* 0 left: unused */
  unsigned long hash;
  unsigned char bits[P_MAXROWS * P_MAXCOLS / 8 + 1];
} savedpages[NSAVEDPAGES];
static int nextsaved;

// The result is only compared with another from this same function, so the width of unsigned long
// does not matter.
static unsigned long hashcells(int left, int top, int right, int bottom, const unsigned char *buf) {
  unsigned long h = 2166136261u;
  size_t n = (size_t)(right - left + 1) * (size_t)(bottom - top + 1) * 2;
  for (size_t i = 0; i < n; i++) h = (h ^ buf[i]) * 16777619u;
  return h;
}

// An unused entry has left 0, which no rectangle accepted by validwin has, so it cannot match.
static int findsaved(const unsigned char *buf, int left, int top, int right, int bottom) {
  for (int i = 0; i < NSAVEDPAGES; i++)
    if (savedpages[i].buf == buf && savedpages[i].left == left && savedpages[i].top == top &&
        savedpages[i].right == right && savedpages[i].bottom == bottom)
      return i;
  return -1;
}

static void keeppages(int left, int top, int right, int bottom, const unsigned char *buf) {
  int i = findsaved(buf, left, top, right, bottom), any = 0;
  for (int y = top - 1; y < bottom && !any; y++)
    for (int x = left - 1; x < right && !any; x++) any = p_scrpage[y][x];
  if (!any) {
    // The older entry must go: if the new cells had the same bytes, its hash would still match and
    // p_puttext would bring back stale flags.
    if (i >= 0) savedpages[i].left = 0;
    return;
  }
  if (i < 0) {
    // A new key takes the next slot in turn, whatever it held. A rectangle that loses its slot is
    // still put back, but with flags from pageflag.
    i = nextsaved;
    nextsaved = (nextsaved + 1) % NSAVEDPAGES;
  }
  savedpages[i].buf = buf;
  savedpages[i].left = (short)left;
  savedpages[i].top = (short)top;
  savedpages[i].right = (short)right;
  savedpages[i].bottom = (short)bottom;
  savedpages[i].hash = hashcells(left, top, right, bottom, buf);
  memset(savedpages[i].bits, 0, sizeof savedpages[i].bits);
  // k counts cells as p_puttext does. Cell 10 is bit 2 of byte 1 (10 / 8 = 1, 10 % 8 = 2).
  int k = 0;
  for (int y = top - 1; y < bottom; y++)
    for (int x = left - 1; x < right; x++, k++)
      if (p_scrpage[y][x]) savedpages[i].bits[k / 8] |= (unsigned char)(1 << k % 8);
}

/* the page flag of a cell written now: the text page only matters above 0x7F */
static inline unsigned char pageflag(unsigned char c) { return p_ti.textpage && c >= 0x80; }

void p_resetconsole(void) {
  p_ccols = P_COLS;
  p_crows = P_ROWS;
  for (int y = 0; y < P_MAXROWS; y++)
    for (int x = 0; x < P_MAXCOLS; x++) {
      p_scr[y][x][0] = ' ';
      p_scr[y][x][1] = 7;
    }
  memset(p_scrpage, 0, sizeof p_scrpage);
  memset(savedpages, 0, sizeof savedpages);
  memset(p_rowdirty, 1, sizeof p_rowdirty);
  p_ti.winleft = 1;
  p_ti.wintop = 1;
  p_ti.winright = (unsigned char)p_ccols;
  p_ti.winbottom = (unsigned char)p_crows;
  p_ti.attribute = 7;
  p_ti.curx = 1;
  p_ti.cury = 1;
  p_ti.textpage = 0;
  p_cursoron = 1;
}

static int winw(void) { return p_ti.winright - p_ti.winleft + 1; }
static int winh(void) { return p_ti.winbottom - p_ti.wintop + 1; }

// Edges are inclusive and count from 1, so a window of one cell is valid and an empty one is not.
static int validwin(int l, int t, int r, int b) {
  return l >= 1 && t >= 1 && r <= p_ccols && b <= p_crows && l <= r && t <= b;
}

int p_cols(void) { return p_ccols; }
int p_rows(void) { return p_crows; }

// The size is clamped first, and 0 means that the clamped size is the one already in use.
int p_setconsolesize(int cols, int rows) {
  cols = cols < P_COLS ? P_COLS : cols > P_MAXCOLS ? P_MAXCOLS : cols;
  rows = rows < P_ROWS ? P_ROWS : rows > P_MAXROWS ? P_MAXROWS : rows;
  if (cols == p_ccols && rows == p_crows) return 0;
  /* the cells outside the old size come in blank */
  for (int y = 0; y < P_MAXROWS; y++)
    for (int x = 0; x < P_MAXCOLS; x++)
      if (y >= p_crows || x >= p_ccols) {
        // Shrinking leaves the cells cut off as they are; they lie outside the old size at the
        // next change and are blanked then. This is why p_ccols and p_crows are updated only after
        // the loop.
        p_scr[y][x][0] = ' ';
        p_scr[y][x][1] = 7;
        p_scrpage[y][x] = 0;
      }
  p_ccols = cols;
  p_crows = rows;
  memset(p_rowdirty, 1, sizeof p_rowdirty);
  // A window that still fits keeps its place and cursor, so growing the console does not widen it.
  if (p_ti.winright > cols || p_ti.winbottom > rows) {
    p_ti.winleft = p_ti.wintop = 1;
    p_ti.winright = (unsigned char)cols;
    p_ti.winbottom = (unsigned char)rows;
    p_ti.curx = p_ti.cury = 1;
  }
  sizecount++;
  return 1;
}

unsigned p_sizecount(void) { return sizecount; }

void p_window(int left, int top, int right, int bottom) {
  if (!validwin(left, top, right, bottom)) return;
  p_ti.winleft = (unsigned char)left;
  p_ti.wintop = (unsigned char)top;
  p_ti.winright = (unsigned char)right;
  p_ti.winbottom = (unsigned char)bottom;
  p_ti.curx = 1;
  p_ti.cury = 1;
}

void p_textattr(int attr) { p_ti.attribute = (unsigned char)attr; }
void p_textpage(int on) { p_ti.textpage = on != 0; }

// A position outside the window is ignored, not clamped: the cursor stays where it was.
void p_gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > winw() || y > winh()) return;
  p_ti.curx = (unsigned char)x;
  p_ti.cury = (unsigned char)y;
}

int p_wherex(void) { return p_ti.curx; }
int p_wherey(void) { return p_ti.cury; }

/* moves the window's lines up by one and blanks its last line */
static void scrollup(void) {
  int l = p_ti.winleft - 1, n = winw();
  for (int y = p_ti.wintop - 1; y < p_ti.winbottom - 1; y++) {
    // Going from top to bottom, each row is read before it is overwritten. Columns outside the
    // window do not move.
    memcpy(p_scr[y][l], p_scr[y + 1][l], (size_t)n * 2);
    memcpy(&p_scrpage[y][l], &p_scrpage[y + 1][l], (size_t)n);
    p_rowdirty[y] = 1;
  }
  p_rowdirty[p_ti.winbottom - 1] = 1;
  for (int x = 0; x < n; x++) {
    p_scr[p_ti.winbottom - 1][l + x][0] = ' ';
    p_scr[p_ti.winbottom - 1][l + x][1] = p_ti.attribute;
    p_scrpage[p_ti.winbottom - 1][l + x] = 0;
  }
}

// The column is kept, so a new line at the left edge needs '\r' as well as '\n'.
static void linefeed(void) {
  if (p_ti.cury < winh())
    p_ti.cury++;
  else
    scrollup();
}

void p_putch(int c) {
  c &= 0xFF;
  if (c == '\n') {
    linefeed();
  } else if (c == '\r') {
    p_ti.curx = 1;
  } else if (c == '\a') {
    /* no bell */
  } else {
    // Window edge and cursor both count from 1, hence the 2: wintop 5 and cury 1 give row 4.
    int y = p_ti.wintop + p_ti.cury - 2;
    int x = p_ti.winleft + p_ti.curx - 2;
    unsigned char *cell = p_scr[y][x];
    cell[0] = (unsigned char)c;
    cell[1] = p_ti.attribute;
    p_scrpage[y][x] = pageflag((unsigned char)c);
    p_rowdirty[y] = 1;
    if (p_ti.curx < winw()) {
      p_ti.curx++;
    } else {
      // The wrap comes at once, not with the next character, so writing the window's bottom right
      // cell scrolls it.
      p_ti.curx = 1;
      linefeed();
    }
  }
}

void p_cputs(const char *s) {
  while (*s) p_putch((unsigned char)*s++);
}

void p_cprintf(const char *fmt, ...) {
  char buf[512];
  va_list ap, again;
  va_start(ap, fmt);
  // The first vsnprintf uses up ap; a second pass needs its own copy.
  va_copy(again, ap);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  // n leaves out the final NUL: 511 characters fit in buf, 512 take the second pass. A negative n
  // prints nothing.
  if (n >= (int)sizeof buf) {
    std::string big((size_t)n + 1, '\0');
    vsnprintf(&big[0], big.size(), fmt, again);
    p_cputs(big.c_str());
  } else if (n > 0) {
    p_cputs(buf);
  }
  va_end(again);
}

static void blank(int y, int x0, int x1) { /* 0-based row, columns x0..x1 */
  for (int x = x0; x <= x1; x++) {
    p_scr[y][x][0] = ' ';
    p_scr[y][x][1] = p_ti.attribute;
    p_scrpage[y][x] = 0;
  }
  p_rowdirty[y] = 1;
}

void p_clrscr(void) {
  for (int y = p_ti.wintop - 1; y < p_ti.winbottom; y++) blank(y, p_ti.winleft - 1, p_ti.winright - 1);
  p_ti.curx = 1;
  p_ti.cury = 1;
}

// Clears from the cursor's own cell to the window's right edge, and the cursor does not move.
void p_clreol(void) {
  blank(p_ti.wintop + p_ti.cury - 2, p_ti.winleft + p_ti.curx - 2, p_ti.winright - 1);
}

void p_gettextinfo(p_textinfo *ti) { *ti = p_ti; }

void p_settextinfo(const p_textinfo *ti) {
  if (validwin(ti->winleft, ti->wintop, ti->winright, ti->winbottom)) {
    p_ti.winleft = ti->winleft;
    p_ti.wintop = ti->wintop;
    p_ti.winright = ti->winright;
    p_ti.winbottom = ti->winbottom;
  }
  p_ti.attribute = ti->attribute;
  p_ti.textpage = ti->textpage != 0;
  // The window is set before this because p_gotoxy checks against it. If it refuses the saved
  // position, the cursor stays at 1,1.
  p_ti.curx = 1;
  p_ti.cury = 1;
  p_gotoxy(ti->curx, ti->cury);
}

// buf must hold two bytes for each cell of the rectangle; on a bad rectangle it is left untouched.
int p_gettext(int left, int top, int right, int bottom, unsigned char *buf) {
  if (!validwin(left, top, right, bottom)) return 0;
  size_t n = (size_t)(right - left + 1) * 2;
  unsigned char *b = buf;
  for (int y = top; y <= bottom; y++, b += n) memcpy(b, p_scr[y - 1][left - 1], n);
  keeppages(left, top, right, bottom, buf);
  return 1;
}

int p_puttext(int left, int top, int right, int bottom, const unsigned char *buf) {
  if (!validwin(left, top, right, bottom)) return 0;
  size_t n = (size_t)(right - left + 1) * 2;
  int i = findsaved(buf, left, top, right, bottom);
  // Same address but other contents: the buffer was changed or used again since, so the saved
  // flags no longer belong to it.
  if (i >= 0 && savedpages[i].hash != hashcells(left, top, right, bottom, buf)) i = -1;
  int k = 0;
  for (int y = top; y <= bottom; y++, buf += n) {
    memcpy(p_scr[y - 1][left - 1], buf, n);
    for (int x = left - 1; x < right; x++, k++)
      p_scrpage[y - 1][x] = i >= 0 ? (savedpages[i].bits[k / 8] >> k % 8 & 1) : pageflag(p_scr[y - 1][x][0]);
    p_rowdirty[y - 1] = 1;
  }
  return 1;
}

int p_cellpage(int x, int y) {
  if (x < 1 || y < 1 || x > p_ccols || y > p_crows) return P_CP437;
  return p_scrpage[y - 1][x - 1] ? p_codepage() : P_CP437;
}

unsigned char p_cellchar(int x, int y) {
  if (x < 1 || y < 1 || x > p_ccols || y > p_crows) return 0;
  return p_scr[y - 1][x - 1][0];
}

// Counts the leading cells that already show s in attr, stopping at the first difference or the
// console's right edge.
int p_cellsshow(int x, int y, int attr, const char *s, int n) {
  if (y < 1 || y > p_crows || x < 1) return 0;
  const unsigned char(*c)[2] = &p_scr[y - 1][x - 1];
  int k = 0;
  while (k < n && x + k <= p_ccols && c[k][0] == (unsigned char)s[k] && c[k][1] == attr) k++;
  return k;
}

unsigned char p_cellattr(int x, int y) {
  if (x < 1 || y < 1 || x > p_ccols || y > p_crows) return 0;
  return p_scr[y - 1][x - 1][1];
}

void p_setcursorvisible(int on) { p_cursoron = on != 0; }

void p_screenline(int y, char *out, size_t outsize) {
  if (!outsize) return;
  size_t k = 0;
  if (y >= 1 && y <= p_crows)
    for (int x = 0; x < p_ccols; x++) {
      const char *g = p_cellglyph(y - 1, x);
      size_t n = strlen(g);
      // Only whole glyphs are copied, with a byte kept for the NUL: with outsize 3 and glyphs of
      // two bytes, one fits. A row out of range gives an empty string.
      if (k + n >= outsize) break;
      memcpy(out + k, g, n);
      k += n;
    }
  out[k] = 0;
}
