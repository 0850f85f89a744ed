/*
** genopts.cpp
** Page/Scr, Set Gen Opt: the form of the current screen's generation
** options (aliases, dialect, encoding), of its size and of the index key
** of its application; a size that cuts what the screen holds is asked
** first.
*/
#include "cmd/genopts.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "design/config.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/fmtgen.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/window.h"

void f_setgenopts(void) {
  choicelist memc = {(signed char)(u_scrptr->genflags & 1 ? 1 : 0), 2, m_noyes};
  choicelist dbfc = {(signed char)(u_scrptr->genflags & 2 ? 1 : 0), 2, m_noyes};
  choicelist allc = {(signed char)(u_scrptr->genflags & 4 ? 1 : 0), 2, m_noyes};
  choicelist dialc = {(signed char)(u_scrptr->dialect == F_HARBOUR ? 1 : 0), 2, f_dialects};
  /* a Harbour file in the project's code page, or in UTF-8 */
  const char *encodings[] = {p_cpnames[u_codepage].name, "UTF-8", nullptr};
  choicelist encc = {(signed char)(u_scrptr->fmtutf8 ? 1 : 0), 2, encodings};
  char alias[sizeof u_scrptr->alias];
  snprintf(alias, sizeof alias, "%s", u_scrptr->alias);
  char rows[4], cols[4], key[sizeof u_scrptr->appkey];
  snprintf(key, sizeof key, "%s", u_scrptr->appkey);
  snprintf(rows, sizeof rows, "%d", u_scrptr->rows);
  snprintf(cols, sizeof cols, "%d", u_scrptr->cols);
  formitem items[9] = {
      {M_CHOICE, 0, 3, 3, 2, 0, 0, "Generate alias for memory fields ?  ", &memc},
      {M_CHOICE, 0, 3, 3, 3, 0, 0, "Generate alias for database fields ? ", &dbfc},
      {M_CHOICE, 0, 3, 3, 4, 0, 0, "Override all fields with alias ? ", &allc},
      {M_TEXT, 8, 8, 3, 5, 0, 0, "Specify Alias: ", alias},
      {M_CHOICE, 0, 7, 3, 6, 0, 0, "Dialect of FMT file: ", &dialc},
      {M_CHOICE, 0, 5, 3, 7, 0, 0, "Encoding of FMT file: ", &encc},
      {M_DIGITS, 3, 3, 3, 8, 0, 0, "Screen rows: ", rows},
      {M_DIGITS, 3, 3, 3, 9, 0, 0, "Screen columns: ", cols},
      {M_ANYTEXT, S_KEYLEN, 30, 3, 10, 0, 0, "Index key: ", key},
  };
  int end = m_popform(16, 9, 64, 21, items, 9, "Enter Gen Options", 120); /* its own help */
  if (end == 0 || end == 27) return;
  /* a size outside the limits is taken as the nearest one within them */
  int nr = atoi(rows), nc = atoi(cols);
  nr = nr < S_DEFROWS ? S_DEFROWS : nr > S_MAXROWS ? S_MAXROWS : nr;
  nc = nc < S_DEFCOLS ? S_DEFCOLS : nc > S_MAXCOLS ? S_MAXCOLS : nc;
  int resize = nr != u_scrptr->rows || nc != u_scrptr->cols;
  if (resize) {
    s_compressscreen();
    s_sizecut cut;
    if (s_resizescreen(u_scrptr, nr, nc, &cut, 0)) {
      char q[120];
      snprintf(q, sizeof q, "%d x %d cuts %d fields (%d shortened), %d boxes, %d rows. Go on ?", nr,
               nc, cut.fields + cut.shortened, cut.shortened, cut.boxes, cut.textrows);
      int yes = 0;
      if (m_popfewchoices(q, m_noyes, &yes, 0) == 27 || yes != 1) return;
    }
  }
  /* a new size may cut the pages: the whole screen is kept for undo */
  s_undobegin(resize ? S_UIMPORT : S_UHEADER, "generation options");
  if (resize) s_undofreeing(u_scrptr); /* its image before, as a replaced screen's */
  u_scrptr->genflags = (unsigned char)((memc.cur == 1 ? 1 : 0) |
                                       (dbfc.cur == 1 ? 2 : 0) |
                                       (allc.cur == 1 ? 4 : 0));
  snprintf(u_scrptr->alias, sizeof u_scrptr->alias, "%s", alias);
  u_scrptr->dialect = dialc.cur == 1 ? F_HARBOUR : F_DBASE;
  u_scrptr->fmtutf8 = encc.cur == 1 ? 1 : 0;
  /* the key as typed, without the blanks around it */
  const char *k = key;
  while (*k == ' ') k++;
  size_t klen = strlen(k);
  while (klen > 0 && k[klen - 1] == ' ') klen--;
  snprintf(u_scrptr->appkey, sizeof u_scrptr->appkey, "%.*s", (int)klen, k);
  if (resize) {
    s_sizecut cut;
    s_resizescreen(u_scrptr, nr, nc, &cut, 1);
    if (u_curry >= nr) u_curry = (short)(nr - 1);
    if (u_currx >= nc) u_currx = (short)(nc - 1);
    s_showpage();
  }
  u_changed = 1;
}
