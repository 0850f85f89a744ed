/*
** gencmd.cpp
** The generation commands: Gen FMT, Gen All FMT and the generation
** options form.  The files are written by fmtgen.cpp; here they are
** named, saved and reported.
*/
#include "files/gencmd.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "design/config.h"
#include "design/alloc.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/file.h"
#include "files/fmtgen.h"
#include "files/genwarn.h"
#include "platform/keycodes.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

#define F_WARNROWS 14 /* lines of the warnings window */
#define F_WARNCOLS 74 /* characters of a line shown */

/* The warnings of the run just ended, in one window that scrolls with
** the cursor keys; Esc or Enter closes it.  Nothing when there are none. */
static void f_showwarnings(void) {
  int count = f_warncount();
  if (count == 0) return;
  int kept = count < F_WARNMAX ? count : F_WARNMAX;
  int lines = kept + (count > kept);
  int vis = lines < F_WARNROWS ? lines : F_WARNROWS;
  int left = 2, right = 79, top = (23 - vis) / 2, bottom = top + vis + 2;
  char more[40];
  snprintf(more, sizeof more, "... and %d more", count - kept);
  unsigned char *save;
  p_textinfo ti;
  if (m_savescreen(left, top, right, bottom, &save, &ti)) {
    m_poperrmsg(200);
    return;
  }
  char title[40];
  snprintf(title, sizeof title, "%d Generation Warning%s", count, count == 1 ? "" : "s");
  w_drawbox(left, top, right, bottom, 1, 1, u_def.errattr, title);
  p_window(left + 1, top + 1, right - 2, bottom - 2);
  int first = 0;
  for (;;) {
    p_textattr(u_def.errattr);
    for (int i = 0; i < vis; i++) {
      int n = first + i;
      const char *s = n < kept ? f_warnline(n) : more;
      p_gotoxy(2, i + 1);
      m_putsn(s, F_WARNCOLS);
      p_clreol();
    }
    int key = w_getch(0, W_MNONE);
    if (key == K_ESC || key == K_ENTER) break;
    int last = lines - vis;
    if (key == K_UP && first > 0) first--;
    if (key == K_DOWN && first < last) first++;
    if (key == K_PGUP) first = first > vis ? first - vis : 0;
    if (key == K_PGDN) first = first + vis < last ? first + vis : last;
    if (key == K_HOME) first = 0;
    if (key == K_END) first = last;
  }
  m_restorescreen(left, top, right, bottom, save, &ti);
}

/* One screen's file being saved: the save, the old content it keeps and
** what the file holds. */
typedef struct f_gensave {
  p_saving sv;
  f_genkeep keep;
  fmtcount count;
  char path[sizeof ((scrinfo *)nullptr)->name + 8];
  scrinfo *scr;
  int bad;
} f_gensave;

/* Writes the file of one screen into its save; 1 when the save is to be
** finished, 0 when it failed (and was reported: the old file stays).
** Over the file that an import which stopped early came from, the
** overwrite question is asked first. */
static int f_genstart(scrinfo *scr, f_gensave *g) {
  snprintf(g->path, sizeof g->path, "%.8s.FMT", scr->name);
  g->scr = scr;
  int ask = 0;
  if (scr->impfrom[0]) {
    char a[sizeof scr->impfrom], b[sizeof scr->impfrom];
    p_resolvename(scr->impfrom, a, sizeof a);
    p_resolvename(g->path, b, sizeof b);
    ask = strcmp(a, b) == 0;
  }
  FILE *fp = f_savebegin(g->path, ask, &g->sv);
  if (!fp) return 0;
  int r = f_genwriteto(&g->sv, scr, scr->dialect, 1, &g->count, &g->keep);
  /* a generation that ran short of memory is not whole */
  if (m_nomemtake()) r = F_GENNOMEM;
  if (r != F_GENOK) {
    /* nothing replaced: the old file stays */
    p_saveend(&g->sv, 1);
    f_genendof(&g->keep, 0);
    if (r == F_GENNOMEM) {
      m_poperrmsg(200);
    } else {
      char m[80];
      snprintf(m, sizeof m, "Could not keep the old file as '%.12s.BAK'.", g->path);
      w_popmsg(m, u_def.errattr, 0);
    }
    return 0;
  }
  p_savepush(&g->sv);
  g->bad = ferror(fp) != 0;
  return 1;
}

/* After the save ended (saved, or not): the old content becomes the
** backup, or goes, before anything waits for a key; a failed write is
** reported.  1 when the file was written; msg gets what it holds. */
static int f_genfinish(f_gensave *g, int saved, char *msg, int cap) {
  f_genendof(&g->keep, saved);
  if (!saved) {
    char m[80];
    snprintf(m, sizeof m, "Error writing file '%.40s'.", g->path);
    w_popmsg(m, u_def.errattr, 0);
    return 0;
  }
  /* the file is the screen's now: no question next time */
  g->scr->impfrom[0] = '\0';
  f_countmsg(msg, cap, g->path, &g->count);
  return 1;
}

/* the saves of Gen All, finished together so that their files go to the
** disk at once rather than one after another */
static f_gensave f_gens[S_MAXSCREENS];

/* the status line's message of a run, with its warnings counted */
static void f_sayrun(char *msg, size_t cap) {
  int n = f_warncount();
  size_t k = strlen(msg);
  if (n > 0 && k < cap)
    snprintf(msg + k, cap - k, "; %d warning%s", n, n == 1 ? "" : "s");
  /* a message longer than its field starts at the left */
  w_dispmsg2(msg, strlen(msg) > 49);
}

void f_genfmt(void) {
  char msg[80];
  f_warnreset();
  f_gensave *g = &f_gens[0];
  if (f_genstart(u_scrptr, g) &&
      f_genfinish(g, p_saveend(&g->sv, g->bad) == 0, msg, sizeof msg))
    f_sayrun(msg, sizeof msg);
  f_showwarnings();
}

/* The saves f_gens[0..n) ended together, then each finished; the count
** of files written, msg saying what the last one holds. */
static int f_genfinishall(int n, char *msg, int cap) {
  p_saving *sv[S_MAXSCREENS];
  int bad[S_MAXSCREENS], files = 0;
  for (int k = 0; k < n; k++) {
    sv[k] = &f_gens[k].sv;
    bad[k] = f_gens[k].bad;
  }
  p_saveendall(sv, n, bad);
  for (int k = 0; k < n; k++) files += f_genfinish(&f_gens[k], bad[k] == 0, msg, cap);
  return files;
}

void f_genfmtall(void) {
  char msg[80], name[sizeof u_screens[0].name + 8];
  char real[S_MAXSCREENS][sizeof u_screens[0].impfrom];
  int files = 0, n = 0;
  f_warnreset();
  w_dispmsg2("Generating FMT...", 0);
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++) {
    /* a file already in the batch (two screens whose names differ only
    ** in letter case) is written after the batch has ended */
    snprintf(name, sizeof name, "%.8s.FMT", u_screens[i].name);
    p_resolvename(name, real[n], sizeof real[n]);
    for (int k = 0; k < n; k++)
      if (strcmp(real[k], real[n]) == 0) {
        files += f_genfinishall(n, msg, sizeof msg);
        memcpy(real[0], real[n], sizeof real[0]);
        n = 0;
        break;
      }
    if (f_genstart(&u_screens[i], &f_gens[n])) n++;
  }
  files += f_genfinishall(n, msg, sizeof msg);
  w_updatestatus(W_STALL);
  /* one file says what it holds; several are counted */
  if (files > 1) snprintf(msg, sizeof msg, "%d FMT files written.", files);
  if (files > 0) f_sayrun(msg, sizeof msg);
  f_showwarnings();
}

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
  char rows[4], cols[4];
  snprintf(rows, sizeof rows, "%d", u_scrptr->rows);
  snprintf(cols, sizeof cols, "%d", u_scrptr->cols);
  formitem items[8] = {
      {M_CHOICE, 0, 3, 3, 2, 0, 0, "Generate alias for memory fields ?  ", &memc},
      {M_CHOICE, 0, 3, 3, 3, 0, 0, "Generate alias for database fields ? ", &dbfc},
      {M_CHOICE, 0, 3, 3, 4, 0, 0, "Override all fields with alias ? ", &allc},
      {M_TEXT, 8, 8, 3, 5, 0, 0, "Specify Alias: ", alias},
      {M_CHOICE, 0, 7, 3, 6, 0, 0, "Dialect of FMT file: ", &dialc},
      {M_CHOICE, 0, 5, 3, 7, 0, 0, "Encoding of FMT file: ", &encc},
      {M_DIGITS, 3, 3, 3, 8, 0, 0, "Screen rows: ", rows},
      {M_DIGITS, 3, 3, 3, 9, 0, 0, "Screen columns: ", cols},
  };
  int key = m_popform(16, 9, 64, 20, items, 8, "Enter Gen Options", 120); /* its own help */
  if (key == 0 || key == 27) return;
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
  if (resize) {
    s_sizecut cut;
    s_resizescreen(u_scrptr, nr, nc, &cut, 1);
    if (u_curry >= nr) u_curry = (short)(nr - 1);
    if (u_currx >= nc) u_currx = (short)(nc - 1);
    s_expandscreen();
  }
  u_changed = 1;
}
