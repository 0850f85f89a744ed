/*
** status.cpp
** The status line (line 25), the help line (line 2) and the message
** line (line 25 again).  Every drawing saves the caller's text state,
** writes on the whole screen and puts the state back.
*/
#include "ui/status.h"

#include <stdio.h>
#include <string.h>

#include "app/config.h"
#include "design/model.h"
#include "ui/menu.h"

#define STLINE 25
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
** stretched, must not leave a stale description behind */
static const fldinfo *shownfld;
static const boxinfo *shownbox;
static char showntext[48];

static void putsat(int x, int y, const char *s) {
  p_gotoxy(x, y);
  p_cputs(s);
}

void w_updatestatus(int flags) {
  p_textinfo ti;
  char buf[96];
  p_gettextinfo(&ti);
  p_window(1, 1, P_COLS, P_ROWS);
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
  if (flags & W_STPOS) {
    snprintf(buf, sizeof buf, "%-8s:%-8s:%02d:%02d:%02d", u_tlrfname,
             u_scrptr ? u_scrptr->name : "", u_scrptr ? u_scrptr->curpage : 0,
             u_curry, u_currx);
    putsat(STPOSCOL, STLINE, buf);
  }
  if (flags & W_STFIELD) {
    buf[0] = 0;
    if (u_boxptr)
      snprintf(buf, sizeof buf, "[BOX] %d,%d TO %d,%d", u_boxptr->top,
               u_boxptr->left, u_boxptr->bottom, u_boxptr->right);
    else if (u_fldptr)
      snprintf(buf, sizeof buf, "%-20s %c%2d", u_fldptr->name, u_fldptr->type,
               u_fldptr->len);
    if (u_fldptr != shownfld || u_boxptr != shownbox ||
        strncmp(buf, showntext, sizeof showntext) != 0) {
      shownfld = u_fldptr;
      shownbox = u_boxptr;
      snprintf(showntext, sizeof showntext, "%s", buf);
      putsat(STFLDCOL, STLINE, "                         ");
      putsat(STFLDCOL, STLINE, buf);
    }
  }
  if (flags & W_STMENU) putsat(STMENUCOL, STLINE, u_inmenu ? "BACK-F10" : "MENU-F10");
  w_settextinfo(&ti);
}

/* text from column x of line y in attr, the rest of the line cleared */
static void writeline(int x, int y, int attr, const char *text) {
  p_textinfo ti;
  p_gettextinfo(&ti);
  p_window(1, 1, P_COLS, P_ROWS);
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

void w_settextinfo(const p_textinfo *info) {
  p_window(info->winleft, info->wintop, info->winright, info->winbottom);
  p_textattr(info->attribute);
  p_gotoxy(info->curx, info->cury);
}

void w_resetstatus(void) {
  shownfld = nullptr;
  shownbox = nullptr;
  showntext[0] = 0;
}
