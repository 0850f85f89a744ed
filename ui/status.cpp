/*
** status.cpp
** The status line (the bottom row), the help line (line 2) and the message
** line (the bottom row again).  Every drawing saves the caller's text state,
** writes on the whole screen and puts the state back.
*/
#include "ui/status.h"

#include <stdio.h>
#include <string.h>

#include "design/config.h"
#include "design/control.h"
#include "design/model.h"
#include "ui/canvas.h"
#include "ui/menu.h"

#define STLINE (p_rows()) /* the bottom row */
#define HELPLINE 2
#define STPOSCOL 2
#define STPOSLEN 27 /* names of 8, page and row of 2 digits, a column of 3 */
#define STSEP1 29
#define STFLDCOL 31
#define STFLDLEN 25
#define STSEP2 56
#define STINSCOL 58
#define STANCHCOL 60
#define STHELPCOL 63
#define STMENUCOL 72
/* the rows and columns in view, right of the line's 80 columns on a
** console that has room for them, else in the field section when that
** has nothing else to say */
#define STVIEWCOL 82
#define STVIEWLEN 25 /* "R 99-99/100 C 249-249/250" */

/* the field and box the field or box section shows, and its text: a
** record freed and allocated again at the same address, or a box that was
** stretched, must not leave a stale description behind; what the text
** was made of, so that it is made again only when that changed */
static const fldinfo *shownfld;
static const boxinfo *shownbox;
static char showntext[48];
static char shownname[sizeof ((fldinfo *)0)->name];
static char showntype;
static const char *shownctl;
static unsigned char shownlen, showntop, shownleft, shownbottom, shownright;
static int shownvalid;

/* the columns of a message that stands until the next key (w_saymsg,
** w_fieldmsg); msgfrom 0 when none stands.  Sections under it are not
** drawn over meanwhile. */
static int msgfrom, msgto;

/* what decides the view's text: the view, the screen's size, the
** console's width; as the field section and the part right of the line
** showed it last */
typedef struct viewstate {
  int x, y, cols, rows, scrcols, scrrows, conscols;
} viewstate;
static viewstate shownview, shownwide;
static int widevalid;

static viewstate viewnow(void) {
  viewstate v = {u_viewx, u_viewy, s_viewcols(), s_viewrows(), s_cols(), s_rows(), p_cols()};
  return v;
}

static int sameview(const viewstate *a, const viewstate *b) {
  return memcmp(a, b, sizeof *a) == 0;
}

/* the console has room for the view's text right of the line, short of
** the bottom row's last cell, where a character would scroll the screen */
static int viewwide(void) { return p_cols() >= STVIEWCOL + STVIEWLEN; }

/* "R 25-74/100 C 0-131/250" when the screen is larger than the view,
** else empty */
static void viewtext(char *buf, size_t cap, const viewstate *v) {
  buf[0] = '\0';
  if (v->rows < v->scrrows || v->cols < v->scrcols)
    snprintf(buf, cap, "R %d-%d/%d C %d-%d/%d", v->y, v->y + v->rows - 1, v->scrrows, v->x,
             v->x + v->cols - 1, v->scrcols);
}

static void putsat(int x, int y, const char *s) {
  p_gotoxy(x, y);
  p_cputs(s);
}

/* s[0..n) from column x of line y in attr, writing only the cells that
** do not show it already */
static void putchanged(int x, int y, int attr, const char *s, int n) {
  for (int i = p_cellsshow(x, y, attr, s, n); i < n; i += 1 + p_cellsshow(x + i + 1, y, attr, s + i + 1, n - i - 1)) {
    p_gotoxy(x + i, y);
    p_putch((unsigned char)s[i]);
  }
}

/* s left-aligned in width columns, longer text whole (as "%-*s" does) */
static char *putpadded(char *p, const char *s, size_t size, int width) {
  size_t n = strnlen(s, size);
  memcpy(p, s, n);
  for (p += n; (int)n < width; n++) *p++ = ' ';
  return p;
}

/* v in two digits at least (as "%02d" does) */
static char *put2(char *p, int v) {
  if (v >= 0 && v <= 99) {
    p[0] = (char)('0' + v / 10);
    p[1] = (char)('0' + v % 10);
    return p + 2;
  }
  return p + snprintf(p, 12, "%02d", v);
}

/* the position section: project, screen, page, row, column */
static int postext(char *buf) {
  static const char noname[1] = "";
  char *p = putpadded(buf, u_tlrfname, sizeof u_tlrfname, 8);
  *p++ = ':';
  p = u_scrptr ? putpadded(p, u_scrptr->name, sizeof u_scrptr->name, 8)
               : putpadded(p, noname, sizeof noname, 8);
  *p++ = ':';
  p = put2(p, u_scrptr ? u_scrptr->curpage : 0);
  *p++ = ':';
  p = put2(p, u_curry);
  *p++ = ':';
  p = put2(p, u_currx);
  /* blanks to the section's widest, so that a shorter text (a column of
  ** three digits back to two) leaves nothing of the longer behind */
  while (p < buf + STPOSLEN) *p++ = ' ';
  return (int)(p - buf);
}

/* the word that names a field's control on the status line, or null */
static const char *ctlword(const fldinfo *f) {
  static const char *const words[] = {nullptr, "Check box", "Radio", "List", "Drop-down", "Button"};
  if (!s_isget(f) || !f->ctl) return nullptr;
  if (f->ctl->kind != S_CTLGET && f->ctl->kind < S_NCTL) return words[f->ctl->kind];
  return s_haslookup(f) ? "Lookup" : nullptr;
}

/* the field or box under the cursor is the one described last */
static int sameshown(void) {
  if (!shownvalid || u_fldptr != shownfld || u_boxptr != shownbox) return 0;
  if (u_boxptr)
    return u_boxptr->top == showntop && u_boxptr->left == shownleft &&
           u_boxptr->bottom == shownbottom && u_boxptr->right == shownright;
  if (u_fldptr)
    return u_fldptr->type == showntype && u_fldptr->len == shownlen &&
           ctlword(u_fldptr) == shownctl &&
           memcmp(u_fldptr->name, shownname, sizeof shownname) == 0;
  /* with nothing under the cursor a narrow console shows the view there */
  if (viewwide()) return 1;
  viewstate v = viewnow();
  return sameview(&v, &shownview);
}

static void noteshown(void) {
  shownfld = u_fldptr;
  shownbox = u_boxptr;
  shownvalid = 1;
  if (u_boxptr) {
    showntop = u_boxptr->top;
    shownleft = u_boxptr->left;
    shownbottom = u_boxptr->bottom;
    shownright = u_boxptr->right;
  } else if (u_fldptr) {
    memcpy(shownname, u_fldptr->name, sizeof shownname);
    showntype = u_fldptr->type;
    shownlen = u_fldptr->len;
    shownctl = ctlword(u_fldptr);
  } else {
    shownview = viewnow();
  }
}

/* the section of columns from..to is free of a standing message */
static int uncovered(int from, int to) { return !msgfrom || to < msgfrom || from > msgto; }

void w_updatestatus(int flags) {
  p_textinfo ti;
  char buf[96];
  p_gettextinfo(&ti);
  p_window(1, 1, p_cols(), p_rows());
  p_textattr(u_def.normattr);
  if (flags == W_STALL) {
    /* the whole row, also beyond the 80 columns of the line: after the
    ** console shrank it may hold the tail of a row of the design */
    p_gotoxy(1, STLINE);
    p_clreol();
    p_textattr(u_def.helpattr);
    putsat(STSEP1, STLINE, " ");
    putsat(STSEP2, STLINE, " ");
    p_textattr(u_def.normattr);
    putsat(STHELPCOL, STLINE, "HELP-F1");
    /* the field or box under the cursor is described again */
    shownvalid = 0;
    widevalid = 0;
    msgfrom = 0;
  }
  if ((flags & W_STINSERT) && uncovered(STINSCOL, STANCHCOL)) {
    putsat(STINSCOL, STLINE, u_insmode ? "I " : "O ");
    putsat(STANCHCOL, STLINE, u_def.anchored ? "A" : "F");
  }
  if ((flags & W_STPOS) && uncovered(STPOSCOL, STSEP1 - 1))
    putchanged(STPOSCOL, STLINE, u_def.normattr, buf, postext(buf));
  if ((flags & W_STFIELD) && uncovered(STFLDCOL, STFLDCOL + STFLDLEN - 1) && !sameshown()) {
    buf[0] = 0;
    if (u_boxptr)
      snprintf(buf, sizeof buf, "[BOX] %d,%d TO %d,%d", u_boxptr->top,
               u_boxptr->left, u_boxptr->bottom, u_boxptr->right);
    else if (u_fldptr && ctlword(u_fldptr))
      /* a control is named in place of the type and length */
      snprintf(buf, sizeof buf, "%.*s %s", 25 - (int)strlen(ctlword(u_fldptr)), u_fldptr->name,
               ctlword(u_fldptr));
    else if (u_fldptr)
      snprintf(buf, sizeof buf, "%-20s %c%2d", u_fldptr->name, u_fldptr->type,
               u_fldptr->len);
    else if (!viewwide()) {
      viewstate v = viewnow();
      viewtext(buf, sizeof buf, &v);
    }
    if (!shownvalid || u_fldptr != shownfld || u_boxptr != shownbox ||
        strncmp(buf, showntext, sizeof showntext) != 0) {
      snprintf(showntext, sizeof showntext, "%s", buf);
      putsat(STFLDCOL, STLINE, "                         ");
      putsat(STFLDCOL, STLINE, buf);
    }
    noteshown();
  }
  if ((flags & W_STMENU) && uncovered(STMENUCOL, STMENUCOL + 7))
    putsat(STMENUCOL, STLINE, u_inmenu ? "BACK-F10" : "MENU-F10");
  if ((flags & W_STVIEW) && viewwide() && uncovered(STVIEWCOL, STVIEWCOL + STVIEWLEN - 1)) {
    viewstate v = viewnow();
    if (!widevalid || !sameview(&v, &shownwide)) {
      viewtext(buf, sizeof buf, &v);
      int n = (int)strlen(buf);
      while (n < STVIEWLEN) buf[n++] = ' ';
      putchanged(STVIEWCOL, STLINE, u_def.normattr, buf, n);
      shownwide = v;
      widevalid = 1;
    }
  }
  w_settextinfo(&ti);
}

/* text from column x of line y in attr, the rest of the line cleared up
** to column right */
static void writeline(int x, int y, int right, int attr, const char *text) {
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_window(1, 1, right, p_rows());
  p_textattr(attr);
  p_gotoxy(x, y);
  /* within the 80 columns of the line, never to its last, where the
  ** cursor would wrap on a console of 80 */
  int room = P_COLS - x;
  for (int i = 0; text[i] && i < room; i++) p_putch((unsigned char)text[i]);
  p_clreol();
  w_settextinfo(&ti);
}

/* (the help line is the menu bar's, in its 80 columns) */
void w_dispmsg(const char *text) { writeline(1, HELPLINE, P_COLS, u_def.helpattr, text); }

void w_dispmsg2(const char *text, int fromleft) {
  writeline(fromleft ? 1 : STFLDCOL, STLINE, p_cols(), u_def.normattr, text);
}

void w_saymsg(const char *text) {
  /* a message longer than the field section's part of the line starts
  ** at the left */
  int from = (int)strlen(text) > P_COLS - STFLDCOL ? 1 : STFLDCOL;
  writeline(from, STLINE, p_cols(), u_def.normattr, text);
  msgfrom = from;
  msgto = p_cols();
}

void w_fieldmsg(const char *text) {
  char buf[STFLDLEN + 1];
  snprintf(buf, sizeof buf, "%-*.*s", STFLDLEN, STFLDLEN, text);
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_window(1, 1, p_cols(), p_rows());
  p_textattr(u_def.normattr);
  putsat(STFLDCOL, STLINE, buf);
  w_settextinfo(&ti);
  msgfrom = STFLDCOL;
  msgto = STFLDCOL + STFLDLEN - 1;
}

void w_endmsg(void) {
  if (msgfrom) w_updatestatus(W_STALL);
}

void w_settextinfo(const p_textinfo *info) {
  p_window(info->winleft, info->wintop, info->winright, info->winbottom);
  p_textattr(info->attribute);
  p_gotoxy(info->curx, info->cury);
}

void w_resetstatus(void) {
  shownfld = nullptr;
  shownbox = nullptr;
  showntext[0] = 0;
  shownvalid = 0;
  widevalid = 0;
  msgfrom = msgto = 0;
}
