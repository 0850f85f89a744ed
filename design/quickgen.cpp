/*
** quickgen.cpp
** Quick generation: a new screen laid out from the fields of the current
** database, row by row between the margins, with titles made from the
** field names, over as many pages as it takes.  Also the choice of the
** current database.
*/
#include "design/quickgen.h"

#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/field.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/window.h"

/* the settings, kept from one use to the next */
static char qg_firsttext[4];
static char qg_counttext[4];
static int qg_gap, qg_skip, qg_left, qg_right, qg_top, qg_bottom, qg_perrow;
static int qg_titles; /* 0 No, 1 Yes */

void s_resetquickgen(void) {
  snprintf(qg_firsttext, sizeof qg_firsttext, "0");
  snprintf(qg_counttext, sizeof qg_counttext, "0");
  qg_gap = 10;
  qg_skip = 0;
  qg_left = 4;
  qg_right = -1; /* until typed: 4 columns in from the right edge */
  qg_top = 1;
  qg_bottom = -1; /* until typed: the row above the last */
  qg_perrow = 99;
  qg_titles = 1;
}

int s_selectdbf(void) {
  int i = m_popchoices("DBF Files:", u_dbfiles, (int)sizeof(dbfinfo),
                       (int)offsetof(dbfinfo, name), u_dbfsdefined, u_currdbfile, 33, 8,
                       10, 0);
  if (i >= 0 && i < u_dbfsdefined) u_currdbfile = (short)i;
  return i < 0 ? -1 : i;
}

/* the title of a field: capitalised words, underscores as blanks */
static void writetitle(const char *name) {
  int up = 1;
  for (const char *s = name; *s; s++) {
    char c = *s;
    if (c == '_') {
      c = ' ';
      up = 1;
    } else {
      c = (char)(up ? toupper((unsigned char)c) : tolower((unsigned char)c));
      up = 0;
    }
    if (u_currx < s_cols()) canvas[u_curry][u_currx] = c;
    u_currx++;
  }
  if (u_currx < s_cols()) canvas[u_curry][u_currx] = ':';
  u_currx = (short)(u_currx + 2);
  u_canvasdirty = 1;
}

static void errmsg(const char *text) { w_popmsg(text, u_def.errattr, 0); }

void s_quickgen(void) {
  s_undobegin(S_UNEWSCR, "quick generation");
  static const char *const noyes[] = {"No", "Yes", nullptr};
  if (u_scrsdefined >= S_MAXSCREENS) return;
  scrinfo *scr = &u_screens[u_scrsdefined];
  /* the new screen takes the configured size; it is laid out over it */
  int rows = u_def.newrows, cols = u_def.newcols;
  char gap[3], skip[3], left[12], right[12], top[12], bottom[12], perrow[3];
  snprintf(gap, sizeof gap, "%d", qg_gap);
  snprintf(skip, sizeof skip, "%d", qg_skip);
  snprintf(left, sizeof left, "%d", qg_left);
  snprintf(right, sizeof right, "%d", qg_right < 0 ? cols - 5 : qg_right);
  snprintf(top, sizeof top, "%d", qg_top);
  snprintf(bottom, sizeof bottom, "%d", qg_bottom < 0 ? rows - 2 : qg_bottom);
  snprintf(perrow, sizeof perrow, "%d", qg_perrow);
  choicelist titles = {(signed char)qg_titles, 2, noyes};
  scr->name[0] = 0;
  formitem items[] = {
      {M_TEXT, 8, 8, 4, 2, 0, 0, "Screen Name: ", scr->name},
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
  if (key == 0 || key == K_ESC) return;
  if (!s_scrnameok(scr->name)) {
    m_poperrmsg(410);
    return;
  }

  /* every value as typed; the adjustments below are kept as well */
  int first = atoi(qg_firsttext), count = atoi(qg_counttext);
  qg_gap = atoi(gap);
  qg_skip = atoi(skip);
  qg_left = atoi(left);
  qg_right = atoi(right);
  qg_top = atoi(top);
  qg_bottom = atoi(bottom);
  qg_perrow = atoi(perrow);
  qg_titles = titles.cur == 1;

  const dbfinfo *db = &u_dbfiles[u_currdbfile];
  int n = db->fldtab ? db->nfields : 0;
  if (n < 0) n = 0;
  if (count == 0) count = n;
  if (first >= n) first = 0;
  if (first + count > n) count = n - first;
  if (qg_skip > rows - 1) qg_skip = rows - 1;
  int minwidth = qg_titles ? 13 : 1;
  if (qg_right >= cols || qg_left >= cols || qg_right - qg_left + 1 < minwidth) {
    errmsg("Illegal left-right margin combination specified.");
    return;
  }
  if (qg_bottom > rows - 1) qg_bottom = rows - 1;
  if (qg_top > qg_bottom) qg_top = qg_bottom;
  if (qg_perrow == 0) qg_perrow = 1;
  for (int i = 0; i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, scr->name) == 0) {
      errmsg("Named screen already exists.");
      return;
    }

  s_compressscreen();
  u_scrptr = scr;
  u_scrsdefined++;
  u_pageptr = &scr->pages[0];
  char date[25], comment[51];
  s_datetext(date);
  snprintf(comment, sizeof comment, "Quickgen generated on %s", date);
  s_initscr(scr, nullptr, comment);
  s_blankscreencpy();

  u_curry = (short)qg_top;
  u_currx = (short)qg_left;
  int onrow = 0;
  for (int idx = first; idx < first + count; idx++) {
    const dbffield *df = &db->fldtab[idx];
    int width = df->len;
    int tlen = qg_titles ? (int)strnlen(df->name, sizeof df->name) + 2 : 0;
    if (qg_left + tlen + width > qg_right + 1) width = qg_right - qg_left - tlen + 1;
    if (u_currx + tlen + width > qg_right + 1 || onrow == qg_perrow) {
      u_currx = (short)qg_left;
      u_curry = (short)(u_curry + qg_skip + 1);
      onrow = 0;
    }
    if (u_curry > qg_bottom) {
      if (scr->pagecount >= S_MAXPAGES) {
        errmsg("Maximum page count exceeded.");
        break;
      }
      if (qg_titles) {
        u_canvasdirty = 1;
        s_compressscreen();
        s_blankscreencpy();
      }
      scr->pagecount++;
      scr->curpage++;
      u_pageptr = &scr->pages[scr->curpage];
      u_pageptr->fields = nullptr;
      u_pageptr->boxes = nullptr;
      u_pageptr->texts = nullptr;
      u_pageptr->spans = nullptr;
      u_pageptr->keep = 0;
      u_curry = (short)qg_top;
    }
    fldinfo *fld = (fldinfo *)w_malloc(sizeof(fldinfo));
    if (!fld) break;
    if (qg_titles) writetitle(df->name);
    copyfldinfo(fld, idx, width);
    s_insertfield(&u_pageptr->fields, fld);
    u_currx = (short)(u_currx + width + qg_gap);
    onrow++;
  }

  if (u_currx > s_cols() - 1) u_currx = s_cols() - 1;
  if (u_curry > s_rows() - 1) u_curry = s_rows() - 1;
  u_changed = 1;
  s_compressscreen();
  s_expandscreen();
}
