/*
** pagescr.cpp
** The page and screen entries of the Page/Scr menu: insert, delete and
** turn pages; create, delete, rename and switch screens, edit a screen's
** comment, Quick Gen with its form, and the GET order of a page.
*/
#include "cmd/pagescr.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cmd/design.h"
#include "design/alloc.h"
#include "design/config.h"
#include "design/control.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/quickgen.h"
#include "design/screen.h"
#include "design/undo.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

#define S_NAMETOPIC 240

static int confirm(const char *question) {
  int sel = 1;
  int key = m_popfewchoices(question, m_noyes, &sel, 0);
  return key != K_ESC && sel == 1;
}

/* ---- pages ----------------------------------------------------------- */

void s_inspage(int after) {
  s_undobegin(S_USCREEN, "insert page");
  if (s_addpage(after) == 0) s_showpage();
}

void s_inspagafter(void) { s_inspage(1); }

void s_inspagbefore(void) { s_inspage(0); }

void s_delpage(void) {
  s_undobegin(S_USCREEN, "delete page");
  if (!confirm("Delete Curent Page?")) return;
  s_droppage();
  s_showpage();
}

void s_pageup(void) {
  if (s_turnpage(-1) == 0) s_showpage();
}

void s_pagedown(void) {
  if (s_turnpage(1) == 0) s_showpage();
}

/* ---- screens --------------------------------------------------------- */

void s_createscreen(void) {
  s_undobegin(S_UNEWSCR, "create screen");
  if (!s_createscrok()) return;
  char name[9] = "";
  if (m_popfield("Screen Name to Create:", name, 8, 8, M_TEXT, S_NAMETOPIC) == K_ESC) return;
  int err = s_newscreen(name);
  if (err) {
    m_poperrmsg(err);
    return;
  }
  s_showpage();
}

void s_delscreen(void) {
  s_undobegin(S_UDELSCR, "delete screen");
  if (!confirm("Delete Curent Screen?")) return;
  s_dropscreen();
  s_showpage();
}

void s_renamescreen(void) {
  s_undobegin(S_UHEADER, "rename screen");
  char name[9] = "";
  if (m_popfield("Rename Screen To:", name, 8, 8, M_TEXT, S_NAMETOPIC) == K_ESC) return;
  int err = s_newnameok(name);
  if (err) {
    m_poperrmsg(err);
    return;
  }
  snprintf(u_scrptr->name, sizeof u_scrptr->name, "%s", name);
  w_updatestatus(W_STPOS);
  u_changed = 1;
}

void s_movetoscreen(void) {
  int i = m_popchoices("Select Screen:", u_screens, (int)sizeof(scrinfo),
                       (int)offsetof(scrinfo, name), u_scrsdefined, 0, 33, 8, 10, 0);
  if (i < 0 || i >= u_scrsdefined) return;
  s_goscreen(i);
  s_showpage();
}

void s_editcomment(void) {
  s_undobegin(S_UHEADER, "edit comment");
  char text[51];
  snprintf(text, sizeof text, "%s", u_scrptr->comment);
  if (m_popfield("Edit screen comments:", text, 50, 50, M_ANYTEXT, 0) == K_ESC) return;
  snprintf(u_scrptr->comment, sizeof u_scrptr->comment, "%s", text);
  u_changed = 1;
}

/* ---- Quick Gen ------------------------------------------------------- */

/* the settings, kept from one use to the next */
static char qg_firsttext[4];
static char qg_counttext[4];
static s_qgopts qg;

void s_resetquickgen(void) {
  snprintf(qg_firsttext, sizeof qg_firsttext, "0");
  snprintf(qg_counttext, sizeof qg_counttext, "0");
  qg = s_qgopts{};
  qg.gap = 10;
  qg.left = 4;
  qg.right = -1; /* until typed: 4 columns in from the right edge */
  qg.top = 1;
  qg.bottom = -1; /* until typed: the row above the last */
  qg.perrow = 99;
  qg.titles = 1;
}

/* The form with the settings; 0 when it was left with Esc.  Every value
** is kept as typed. */
static int qgform(char *name) {
  static const char *const noyes[] = {"No", "Yes", nullptr};
  int rows = u_def.newrows, cols = u_def.newcols;
  char gap[3], skip[3], left[12], right[12], top[12], bottom[12], perrow[3];
  snprintf(gap, sizeof gap, "%d", qg.gap);
  snprintf(skip, sizeof skip, "%d", qg.skip);
  snprintf(left, sizeof left, "%d", qg.left);
  snprintf(right, sizeof right, "%d", qg.right < 0 ? cols - 5 : qg.right);
  snprintf(top, sizeof top, "%d", qg.top);
  snprintf(bottom, sizeof bottom, "%d", qg.bottom < 0 ? rows - 2 : qg.bottom);
  snprintf(perrow, sizeof perrow, "%d", qg.perrow);
  choicelist titles = {(signed char)qg.titles, 2, noyes};
  formitem items[] = {
      {M_TEXT, 8, 8, 4, 2, 0, 0, "Screen Name: ", name},
      {M_DIGITS, 3, 3, 4, 3, 0, 0, "Starting Field Number: ", qg_firsttext},
      {M_DIGITS, 3, 3, 4, 4, 0, 0, "Number of Fields (0 for all): ", qg_counttext},
      {M_DIGITS, 2, 2, 4, 5, 0, 0, "Horiz Spaces Between Fields: ", gap},
      {M_DIGITS, 2, 2, 4, 6, 0, 0, "Lines to Skip Between Rows: ", skip},
      {M_DIGITS, 3, 3, 4, 7, 0, 0, "Left Margin: ", left},
      {M_DIGITS, 3, 3, 4, 8, 0, 0, "Right Margin: ", right},
      {M_DIGITS, 3, 3, 4, 9, 0, 0, "Top Margin: ", top},
      {M_DIGITS, 3, 3, 4, 10, 0, 0, "Bottom Margin: ", bottom},
      {M_DIGITS, 2, 2, 4, 11, 0, 0, "Max Fields Per Line: ", perrow},
      {M_CHOICE, 0, 3, 4, 12, 0, 0, "Use Field Name as Title: ", &titles},
  };
  int key = m_popform(20, 5, 60, 20, items, (int)(sizeof items / sizeof items[0]),
                      "Enter QuickGen Options:", 0);
  if (key == 0 || key == K_ESC) return 0;
  if (!s_scrnameok(name)) {
    m_poperrmsg(410);
    return 0;
  }
  qg.gap = atoi(gap);
  qg.skip = atoi(skip);
  qg.left = atoi(left);
  qg.right = atoi(right);
  qg.top = atoi(top);
  qg.bottom = atoi(bottom);
  qg.perrow = atoi(perrow);
  qg.titles = titles.cur == 1;
  return 1;
}

void s_quickgen(void) {
  s_undobegin(S_UNEWSCR, "quick generation");
  if (!s_createscrok()) return;
  char name[9] = "";
  if (!qgform(name)) return;
  /* the adjustments of the layout are kept as well */
  qg.first = atoi(qg_firsttext);
  qg.count = atoi(qg_counttext);
  int err = s_quicklayout(name, &qg);
  if (err == S_QGMARGINS) {
    w_popmsg("Illegal left-right margin combination specified.", u_def.errattr, 0);
  } else if (err == S_QGNAMED) {
    w_popmsg("Named screen already exists.", u_def.errattr, 0);
  } else if (err != S_QGFULL) {
    w_nomemmsg();
    s_showpage();
    if (err == S_QGPAGES) w_popmsg("Maximum page count exceeded.", u_def.errattr, 0);
  }
}

/* ---- the GET order ---------------------------------------------------- */

#define S_ORDERTOPIC 450

int s_getorderok(void) { return u_pageptr && s_ngets(u_pageptr) > 0; }

/* each GET's place in the order, from its first cell on, the one under
** the cursor highlighted */
static void showplaces(const fldinfo **seq, int n) {
  for (int i = 0; i < n; i++) {
    char num[8];
    int k = snprintf(num, sizeof num, "%d", i + 1);
    unsigned char cells[2 * sizeof num];
    int attr = seq[i] == u_fldptr ? u_def.selattr : u_def.hotattr;
    for (int j = 0; j < k; j++) {
      cells[2 * j] = (unsigned char)num[j];
      cells[2 * j + 1] = (unsigned char)attr;
    }
    s_putcells(seq[i]->col, seq[i]->row, k, cells);
  }
}

/* the place of fld among the n of seq, 1 up; 0 when it is not there */
static int placeof(const fldinfo *const *seq, int n, const fldinfo *fld) {
  for (int i = 0; i < n; i++)
    if (seq[i] == fld) return i + 1;
  return 0;
}

/* GET Order: the design area shows each GET's place in the order the
** form reads the page's GETs; on a GET, a number typed and Enter gives it
** that place, + and - move it one later or earlier; Tab and Shift-Tab go
** to the next and the one before in the order; Esc leaves. */
void s_getordermode(void) {
  s_undobegin(S_UPAGE, "GET order");
  int n = s_ngets(u_pageptr);
  if (n == 0) return;
  /* room for the GETs of the page, kept for the next time */
  static const fldinfo **seq;
  static int room;
  if (n > room) {
    const fldinfo **more = (const fldinfo **)w_malloc((size_t)n * sizeof *seq);
    if (!more) return;
    if (seq) m_free(seq);
    seq = more;
    room = n;
  }
  char typed[8] = "";
  for (;;) {
    n = s_getorder(u_pageptr, seq);
    if (n < 0) {
      w_nomemmsg();
      break;
    }
    u_fldptr = s_getfldptr();
    s_viewfollow();
    s_drawscreen(0, s_rows() - 1);
    showplaces(seq, n);
    char prompt[80];
    int here = u_fldptr ? placeof(seq, n, u_fldptr) : 0;
    if (here)
      snprintf(prompt, sizeof prompt, "[ORDER] %d of %d; place: %-5s+/- move; Esc ends.", here, n,
               typed);
    else
      snprintf(prompt, sizeof prompt, "[ORDER] Move to a GET; Tab next; Esc ends.");
    w_dispmsg2(prompt, 0);
    w_updatestatus(W_STPOS);
    s_gotocell(u_currx, u_curry);
    int key = w_getch(S_ORDERTOPIC, W_MDESIGN);
    if (key == K_ESC) break;
    if (key == K_TAB || key == K_SHIFTTAB) {
      /* the next GET in the order, or the one before */
      int at = here ? here - 1 : (key == K_TAB ? -1 : 0);
      at = (at + (key == K_TAB ? 1 : n - 1)) % n;
      u_currx = seq[at]->col;
      u_curry = seq[at]->row;
      typed[0] = '\0';
      continue;
    }
    if (key >= '0' && key <= '9' && here) {
      size_t k = strlen(typed);
      if (k + 1 < sizeof typed) {
        typed[k] = (char)key;
        typed[k + 1] = '\0';
      }
      continue;
    }
    if (key == K_BACKSPACE) {
      size_t k = strlen(typed);
      if (k) typed[k - 1] = '\0';
      continue;
    }
    if (here && (key == K_ENTER || key == '+' || key == '-')) {
      int to = key == '+' ? here + 1 : key == '-' ? here - 1 : atoi(typed);
      typed[0] = '\0';
      if (to >= 1 && s_orderset(u_pageptr, u_fldptr, to)) u_changed = 1;
      continue;
    }
    typed[0] = '\0';
    s_cursorkey(key, 0);
  }
  u_fldptr = s_getfldptr();
  s_drawscreen(0, s_rows() - 1);
  w_updatestatus(W_STALL);
}
