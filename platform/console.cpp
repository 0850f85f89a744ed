/*
** console.cpp
** The virtual 80 x 25 text console: cells, output window, current colour
** and cursor, with the rules of a PC text console.  The backends only
** read p_scr; everything drawn goes through here.
*/
#include <stdarg.h>
#include <string.h>

#include <string>

#include "platform/pinternal.h"

unsigned char p_scr[P_ROWS][P_COLS][2];
unsigned char p_rowdirty[P_ROWS];
p_textinfo p_ti;
int p_cursoron = 1;

void p_resetconsole(void) {
  for (int y = 0; y < P_ROWS; y++)
    for (int x = 0; x < P_COLS; x++) {
      p_scr[y][x][0] = ' ';
      p_scr[y][x][1] = 7;
    }
  memset(p_rowdirty, 1, sizeof p_rowdirty);
  p_ti.winleft = 1;
  p_ti.wintop = 1;
  p_ti.winright = P_COLS;
  p_ti.winbottom = P_ROWS;
  p_ti.attribute = 7;
  p_ti.curx = 1;
  p_ti.cury = 1;
  p_cursoron = 1;
}

static int winw(void) { return p_ti.winright - p_ti.winleft + 1; }
static int winh(void) { return p_ti.winbottom - p_ti.wintop + 1; }

static int validwin(int l, int t, int r, int b) {
  return l >= 1 && t >= 1 && r <= P_COLS && b <= P_ROWS && l <= r && t <= b;
}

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
    memcpy(p_scr[y][l], p_scr[y + 1][l], (size_t)n * 2);
    p_rowdirty[y] = 1;
  }
  p_rowdirty[p_ti.winbottom - 1] = 1;
  for (int x = 0; x < n; x++) {
    p_scr[p_ti.winbottom - 1][l + x][0] = ' ';
    p_scr[p_ti.winbottom - 1][l + x][1] = p_ti.attribute;
  }
}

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
    int y = p_ti.wintop + p_ti.cury - 2;
    unsigned char *cell = p_scr[y][p_ti.winleft + p_ti.curx - 2];
    cell[0] = (unsigned char)c;
    cell[1] = p_ti.attribute;
    p_rowdirty[y] = 1;
    if (p_ti.curx < winw()) {
      p_ti.curx++;
    } else {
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
  va_copy(again, ap);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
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
  }
  p_rowdirty[y] = 1;
}

void p_clrscr(void) {
  for (int y = p_ti.wintop - 1; y < p_ti.winbottom; y++) blank(y, p_ti.winleft - 1, p_ti.winright - 1);
  p_ti.curx = 1;
  p_ti.cury = 1;
}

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
  p_ti.curx = 1;
  p_ti.cury = 1;
  p_gotoxy(ti->curx, ti->cury);
}

int p_gettext(int left, int top, int right, int bottom, unsigned char *buf) {
  if (!validwin(left, top, right, bottom)) return 0;
  size_t n = (size_t)(right - left + 1) * 2;
  for (int y = top; y <= bottom; y++, buf += n) memcpy(buf, p_scr[y - 1][left - 1], n);
  return 1;
}

int p_puttext(int left, int top, int right, int bottom, const unsigned char *buf) {
  if (!validwin(left, top, right, bottom)) return 0;
  size_t n = (size_t)(right - left + 1) * 2;
  for (int y = top; y <= bottom; y++, buf += n) {
    memcpy(p_scr[y - 1][left - 1], buf, n);
    p_rowdirty[y - 1] = 1;
  }
  return 1;
}

unsigned char p_cellchar(int x, int y) {
  if (x < 1 || y < 1 || x > P_COLS || y > P_ROWS) return 0;
  return p_scr[y - 1][x - 1][0];
}

unsigned char p_cellattr(int x, int y) {
  if (x < 1 || y < 1 || x > P_COLS || y > P_ROWS) return 0;
  return p_scr[y - 1][x - 1][1];
}

void p_setcursorvisible(int on) { p_cursoron = on != 0; }

void p_screenline(int y, char *out, size_t outsize) {
  if (!outsize) return;
  size_t k = 0;
  if (y >= 1 && y <= P_ROWS)
    for (int x = 0; x < P_COLS; x++) {
      const char *g = p_cp437utf8(p_scr[y - 1][x][0]);
      size_t n = strlen(g);
      if (k + n >= outsize) break;
      memcpy(out + k, g, n);
      k += n;
    }
  out[k] = 0;
}
