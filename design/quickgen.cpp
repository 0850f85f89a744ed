/*
** quickgen.cpp
** Quick generation: a new screen laid out from the fields of the current
** database, row by row between the margins, with titles made from the
** field names, over as many pages as it takes.
*/
#include "design/quickgen.h"

#include <ctype.h>
#include <string.h>
#include <strings.h>

#include "design/alloc.h"
#include "design/config.h"
#include "design/dbtab.h"
#include "design/field.h"
#include "design/model.h"

/* the title of a field: capitalised words, underscores as blanks */
static void writetitle(const char *name) {
  // LAST_NAME becomes "Last Name:". The cursor moves by the name's length plus 2, for the colon
  // and a blank, which is what s_quickgen counts as tlen.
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
    // Characters past the edge are dropped but still counted, so the column stays in step with the
    // caller's sums.
    if (u_currx < s_cols()) canvas[u_curry][u_currx] = c;
    u_currx++;
  }
  if (u_currx < s_cols()) canvas[u_curry][u_currx] = ':';
  u_currx = (short)(u_currx + 2);
  u_canvasdirty = 1;
}

/* The settings made to fit the screen of rows x cols and the n fields
** of the database: *first and *count the fields to lay out.  0, or the
** error that stops the layout. */
static int fitsettings(s_qgopts *o, int rows, int cols, int n, int *first, int *count) {
  *first = o->first;
  *count = o->count;
  if (*count == 0) *count = n;
  if (*first >= n) *first = 0;
  if (*first + *count > n) *count = n - *first;
  if (o->skip > rows - 1) o->skip = rows - 1;
  int minwidth = o->titles ? 13 : 1;
  if (o->right >= cols || o->left >= cols || o->right - o->left + 1 < minwidth) return S_QGMARGINS;
  if (o->bottom > rows - 1) o->bottom = rows - 1;
  if (o->top > o->bottom) o->top = o->bottom;
  if (o->perrow == 0) o->perrow = 1;
  return 0;
}

/* the new screen at the end of the table, current, its canvas blank */
static scrinfo *newscreen(const char *name) {
  s_compressscreen();
  scrinfo *scr = &u_screens[u_scrsdefined];
  u_scrptr = scr;
  u_scrsdefined++;
  u_pageptr = &scr->pages[0];
  char date[25], comment[51];
  s_datetext(date);
  snprintf(comment, sizeof comment, "Quickgen generated on %s", date);
  s_initscr(scr, name, comment);
  s_blankscreencpy();
  return scr;
}

/* a new page after the current one, made current; 1 when there is no room */
static int nextpage(scrinfo *scr, int titles) {
  if (scr->pagecount >= S_MAXPAGES) return 1;
  if (titles) {
    u_canvasdirty = 1;
    s_compressscreen();
    s_blankscreencpy();
  }
  scr->pagecount++;
  scr->curpage++;
  u_pageptr = &scr->pages[scr->curpage];
  *u_pageptr = pageinfo{};
  return 0;
}

/* fields first..first+count-1 of db laid out from the top-left margin */
static int layout(scrinfo *scr, const dbfinfo *db, const s_qgopts *o, int first, int count) {
  u_curry = (short)o->top;
  u_currx = (short)o->left;
  int onrow = 0;
  for (int idx = first; idx < first + count; idx++) {
    const dbffield *df = &db->fldtab[idx];
    int width = df->len;
    int tlen = o->titles ? (int)strnlen(df->name, sizeof df->name) + 2 : 0;
    if (o->left + tlen + width > o->right + 1) width = o->right - o->left - tlen + 1;
    if (u_currx + tlen + width > o->right + 1 || onrow == o->perrow) {
      u_currx = (short)o->left;
      u_curry = (short)(u_curry + o->skip + 1);
      onrow = 0;
    }
    if (u_curry > o->bottom) {
      if (nextpage(scr, o->titles)) return S_QGPAGES;
      u_curry = (short)o->top;
    }
    fldinfo *fld = (fldinfo *)m_malloc(sizeof(fldinfo));
    if (!fld) break;
    if (o->titles) writetitle(df->name);
    copyfldinfo(fld, idx, width);
    s_insertfield(&u_pageptr->fields, fld);
    u_currx = (short)(u_currx + width + o->gap);
    onrow++;
  }
  return 0;
}

int s_quicklayout(const char *name, s_qgopts *o) {
  if (u_scrsdefined >= S_MAXSCREENS) return S_QGFULL;
  /* the new screen takes the configured size; it is laid out over it */
  const dbfinfo *db = &u_dbfiles[u_currdbfile];
  int n = db->fldtab ? db->nfields : 0;
  if (n < 0) n = 0;
  int first, count;
  int err = fitsettings(o, u_def.newrows, u_def.newcols, n, &first, &count);
  if (err) return err;
  for (int i = 0; i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) return S_QGNAMED;
  scrinfo *scr = newscreen(name);
  err = layout(scr, db, o, first, count);
  if (u_currx > s_cols() - 1) u_currx = s_cols() - 1;
  if (u_curry > s_rows() - 1) u_curry = s_rows() - 1;
  u_changed = 1;
  s_compressscreen();
  return err;
}
