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
#include "ui/menu.h"

#define STLINE (p_rows()) /* the bottom row */
#define HELPLINE 2
#define STPOSCOL 2
#define STSEP1 29
#define STFLDCOL 31
#define STFLDLEN 25
#define STSEP2 56
#define STINSCOL 58
#define STANCHCOL 60
#define STHELPCOL 63
#define STMENUCOL 72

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

static void putsat(int x, int y, const char *s) {
  p_gotoxy(x, y);
  p_cputs(s);
}

/* s[0..n) from column x of line y in attr, writing only the cells that
** do not show it already */
static void putchanged(int x, int y, int attr, const char *s, int n) {
  for (int i = 0; i < n; i++) {
    unsigned char c = (unsigned char)s[i];
    if (p_cellchar(x + i, y) == c && p_cellattr(x + i, y) == attr) continue;
    p_gotoxy(x + i, y);
    p_putch(c);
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
  return 1;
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
  }
}

void w_updatestatus(int flags) {
  p_textinfo ti;
  char buf[96];
  p_gettextinfo(&ti);
  p_window(1, 1, P_COLS, p_rows());
  p_textattr(u_def.normattr);
  if (flags == W_STALL) {
    p_gotoxy(1, STLINE);
    p_clreol();
    p_textattr(u_def.helpattr);
    putsat(STSEP1, STLINE, " ");
    putsat(STSEP2, STLINE, " ");
    p_textattr(u_def.normattr);
    putsat(STHELPCOL, STLINE, "HELP-F1");
  }
  if (flags & W_STINSERT) {
    putsat(STINSCOL, STLINE, u_insmode ? "I " : "O ");
    putsat(STANCHCOL, STLINE, u_def.anchored ? "A" : "F");
  }
  if (flags & W_STPOS) putchanged(STPOSCOL, STLINE, u_def.normattr, buf, postext(buf));
  if ((flags & W_STFIELD) && !sameshown()) {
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
    if (u_fldptr != shownfld || u_boxptr != shownbox ||
        strncmp(buf, showntext, sizeof showntext) != 0) {
      snprintf(showntext, sizeof showntext, "%s", buf);
      putsat(STFLDCOL, STLINE, "                         ");
      putsat(STFLDCOL, STLINE, buf);
    }
    noteshown();
  }
  if (flags & W_STMENU) putsat(STMENUCOL, STLINE, u_inmenu ? "BACK-F10" : "MENU-F10");
  w_settextinfo(&ti);
}

/* text from column x of line y in attr, the rest of the line cleared */
static void writeline(int x, int y, int attr, const char *text) {
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_window(1, 1, P_COLS, p_rows());
  p_textattr(attr);
  p_gotoxy(x, y);
  /* never past column 80, where the cursor would wrap */
  int room = P_COLS - x;
  for (int i = 0; text[i] && i < room; i++) p_putch((unsigned char)text[i]);
  p_clreol();
  w_settextinfo(&ti);
}

void w_dispmsg(const char *text) { writeline(1, HELPLINE, u_def.helpattr, text); }

void w_dispmsg2(const char *text, int fromleft) {
  writeline(fromleft ? 1 : STFLDCOL, STLINE, u_def.normattr, text);
}

/* (it stays until the cursor reaches another field or box, which is
** described over it) */
void w_fieldmsg(const char *text) {
  char buf[STFLDLEN + 1];
  snprintf(buf, sizeof buf, "%-*.*s", STFLDLEN, STFLDLEN, text);
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_window(1, 1, P_COLS, p_rows());
  p_textattr(u_def.normattr);
  putsat(STFLDCOL, STLINE, buf);
  w_settextinfo(&ti);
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
}
