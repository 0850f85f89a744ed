/*
** filemenu.cpp
** The File menu: read, write and write as the project, with the read
** through the status window and its log; generate the format file of a
** screen or of all screens, their warnings in a window, and the Harbour
** application of the project (Page/Scr, Gen App); import a format
** file as a screen, and a text file as the background of the page; clear
** the whole project.  The files are read and written by the codecs of
** files/; here they are asked for, named, reported and redrawn.
*/
#include "cmd/filemenu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "cmd/fileopen.h"
#include "design/alloc.h"
#include "design/config.h"
#include "design/lineops.h"
#include "design/model.h"
#include "design/screen.h"
#include "design/undo.h"
#include "files/appgen.h"
#include "files/file.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/genwarn.h"
#include "files/project.h"
#include "files/text.h"
#include "files/tlt.h"
#include "platform/keycodes.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

#define F_FNAMELEN 8 /* project name, without extension */
#define F_FILELEN (F_FNAMELEN + 4) /* and with it */
/* the files a project prompt lists: the binary form's by their names,
** the text form's with their extension */
#define F_PROJEXTS ".TLF .TLT"

/* ---- the project -------------------------------------------------------- */

/* the lines of the read's progress go to the status window */
static void showstatus(const char *text) { p_cputs(text); }

int f_readproject(FILE *fp, FILE *log) {
  int rep = f_loadproject(fp, log, showstatus);
  if (f_readbad() == F_READSIG) m_poperrmsg(140);
  return rep;
}

FILE *f_readtext(FILE *fp, f_tltbin *bin, const char *fname, f_session *ss) {
  f_tltbad bad;
  int st = f_tltparse(fp, bin, &bad);
  fclose(fp);
  if (st == F_TLTOK) return bin->fp;
  /* the window goes first: the message is the read's last word */
  f_sessionquit(ss);
  if (st == F_TLTNOMEM) {
    w_nomemmsg();
    return nullptr;
  }
  char msg[320];
  if (st == F_TLTLINE)
    f_tltmessage(msg, sizeof msg, fname, &bad, 70);
  else
    snprintf(msg, sizeof msg, "Error reading file '%.40s'.", fname);
  w_popmsg(msg, u_def.errattr, 0);
  return nullptr;
}

/* A typed project name, cut at its first '.': it must make a file name
** of the current directory and one word of the pick file.  *form is the
** form its extension asks for (F_FORMNONE without one). */
static int typedname(char *name, int *form) {
  *form = f_projform(name);
  name[strcspn(name, ".")] = '\0';
  if (f_nameok(name)) return 1;
  w_popmsg("Illegal name for project.", u_def.errattr, 0);
  return 0;
}

/* the prompts' preset: the project's name, with .TLT when it is kept in
** the text form (the binary form's name goes without, as it always did) */
static void presetname(char *name, size_t size) {
  snprintf(name, size, "%.8s%s", u_tlrfname, u_tlrtext ? ".TLT" : "");
}

/* the name without extension, cut to the project name's length */
static void basename8(char *dst, const char *src) {
  size_t n = strcspn(src, ".");
  if (n > F_FNAMELEN) n = F_FNAMELEN;
  memmove(dst, src, n);
  dst[n] = '\0';
}

void f_clearall(void) {
  if (u_changed) {
    int yes = 1;
    if (m_popfewchoices("Unsaved changes! Clear Anyways?", m_noyes, &yes, 0) == 27 || yes != 1)
      return;
  }
  f_deldefs();
  s_showpage();
}

void f_readsessionend(f_session *ss, int reported, const char *plain, int waitplain) {
  /* a read that found no memory stopped where it was */
  if (f_readbad() == F_READSIG) {
    f_sessionquit(ss);
  } else if (f_readbad() == F_READNOMEM) {
    f_sessionquit(ss);
    w_nomemmsg();
  } else {
    f_sessionend(ss, reported, plain, waitplain);
  }
}

void f_readtlr(void) {
  if (u_changed) {
    int yes = 0;
    if (m_popfewchoices("Changes have been made. Discard ?", m_noyes, &yes, 0) == 27 ||
        yes != 1)
      return;
  }
  char name[F_FILELEN + 1];
  presetname(name, sizeof name);
  if (m_popfile("Telarion File to Read:", name, F_FILELEN, F_FILELEN, F_PROJEXTS, 0, 0) == 27)
    return;
  f_session ss;
  if (f_sessionbegin(&ss)) return;
  int form;
  if (!typedname(name, &form)) {
    f_sessionquit(&ss);
    return;
  }
  int text = form == F_FORMTLT;
  char fname[F_FILELEN + 1];
  snprintf(fname, sizeof fname, "%s%s", name, f_projext(text));
  FILE *fp = f_dosfopen(fname, "rb", 0);
  if (!fp) {
    f_sessionquit(&ss);
    return;
  }
  /* a text is read whole first: a line that cannot be read leaves the
  ** project as it is */
  f_tltbin bin;
  if (text && !(fp = f_readtext(fp, &bin, fname, &ss))) return;
  f_drawstatus("Read Telarion File Status");
  p_cputs("Deleting current database definitions...\r\n");
  f_deldefs();
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  u_tlrtext = (short)text;
  w_updatestatus(W_STPOS);
  /* without a log the read goes on: its reports go to this window */
  FILE *log = f_sessionlog(&ss, name);
  int rep = f_readproject(fp, log);
  if (text)
    f_tltclose(&bin);
  else
    fclose(fp);
  if (f_readbad()) f_markunread(fname);
  f_readsessionend(&ss, rep, "Done. Press any key...", 1);

  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
  const fldinfo *first = u_pageptr->fields;
  u_currx = first ? first->col : 0;
  u_curry = first ? first->row : 0;
  s_showpage();
}

/* Writes the project to its file, u_tlrfname + ".TLF" or, in the text
** form, + ".TLT".  The checks of the name (directory, permission, the
** overwrite question) are made on the real name; the data go to a file of
** their own in the same directory, which replaces the old project only
** when it was written, flushed and closed without an error, so a failed
** save leaves the old file as it was and says why.  The status line says
** what was saved.  1 when saved. */
static int saveproject(int ask) {
  basename8(u_tlrfname, u_tlrfname);
  char fname[F_FILELEN + 1];
  f_projfile(fname, sizeof fname);
  /* a file that could not be read is not written over unasked: it may
  ** hold what this session never saw */
  if (f_isunread(fname)) ask = 1;
  p_saving sv;
  FILE *fp = f_savebegin(fname, ask, &sv);
  if (!fp) return 0;
  w_dispmsg2("Writing Telarion File...", 0);
  /* a save that cannot store the page being edited would lose its text:
  ** it is abandoned, the old file stays and the project stays changed */
  s_compressscreen();
  if (u_canvasdirty) {
    p_saveend(&sv, 1);
    w_updatestatus(W_STALL);
    w_nomemmsg();
    return 0;
  }
  int bad = u_tlrtext ? f_tltwrite(fp) : f_writeproject(fp);
  int saved = f_saveend(&sv, bad, fname) == 0;
  if (saved) {
    u_changed = 0;
    f_markunread("");
  }
  w_updatestatus(W_STALL);
  if (saved) {
    char msg[64];
    snprintf(msg, sizeof msg, "Saved %s: %d screen%s.", fname, u_scrsdefined,
             u_scrsdefined == 1 ? "" : "s");
    w_saymsg(msg);
  }
  return saved;
}

/* the name typed for a save: the project's name, and its form when the
** extension names one (without one the project keeps its form) */
static void takename(const char *name, int form) {
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  if (form != F_FORMNONE) u_tlrtext = (short)(form == F_FORMTLT);
}

int f_saveproject(void) {
  int ask = 0;
  if (strcasecmp(u_tlrfname, "NONAME") == 0) {
    /* the project has no file yet: its name is asked for */
    char name[F_FILELEN + 1];
    snprintf(name, sizeof name, "NONAME%s", u_tlrtext ? ".TLT" : "");
    if (m_popfile("Save the project as (w/o ext):", name, F_FILELEN, F_FILELEN, F_PROJEXTS, 0,
                  0) == 27)
      return 0;
    int form;
    if (!typedname(name, &form)) return 0;
    takename(name, form);
    ask = 1;
  }
  return saveproject(ask);
}

void f_writetlr(void) { (void)f_saveproject(); }

void f_writetlras(void) {
  char name[F_FILELEN + 1];
  presetname(name, sizeof name);
  if (m_popfile("Telarion File to Write (w/o ext):", name, F_FILELEN, F_FILELEN, F_PROJEXTS, 0,
                0) == 27)
    return;
  int form;
  if (!typedname(name, &form)) return;
  takename(name, form);
  (void)saveproject(1);
}

/* ---- format files ------------------------------------------------------ */

#define F_WARNROWS 14 /* lines of the warnings window */
#define F_WARNCOLS 74 /* characters of a line shown */

int f_fmtscreenas(FILE *fp, scrinfo *scr, int dialect, fmtcount *count) {
  s_compressscreen();
  if (u_canvasdirty && u_scrptr == scr) return -1;
  f_fmtgen(fp, scr, dialect, u_codepage, count);
  return 0;
}

int f_fmtscreen(FILE *fp, scrinfo *scr) { return f_fmtscreenas(fp, scr, scr->dialect, nullptr); }

/* The warnings of the run just ended, in one window that scrolls with
** the cursor keys; Esc or Enter closes it.  Nothing when there are none. */
static void f_showwarnings(void) {
  int count = f_warncount();
  if (count == 0) return;
  int kept = count < F_WARNMAX ? count : F_WARNMAX;
  int lines = kept + (count > kept);
  int vis = lines < F_WARNROWS ? lines : F_WARNROWS;
  int left = 2 + w_cx(), right = 79 + w_cx(), top = (23 - vis) / 2 + w_cy(),
      bottom = top + vis + 2;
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
static int f_genstart(scrinfo *scr, int dialect, f_gensave *g) {
  snprintf(g->path, sizeof g->path, "%.8s.FMT", scr->name);
  g->scr = scr;
  int ask = 0;
  if (scr->impfrom[0]) {
    char a[sizeof scr->impfrom], b[sizeof scr->impfrom];
    p_resolvename(scr->impfrom, a, sizeof a);
    p_resolvename(g->path, b, sizeof b);
    ask = strcmp(a, b) == 0;
  }
  FILE *fp = f_savebeginkept(g->path, ask, F_BAKEXT, &g->sv);
  if (!fp) return 0;
  /* the page being edited is stored first: the file is made of what
  ** the pages hold */
  s_compressscreen();
  int r = u_canvasdirty && scr == u_scrptr
              ? F_GENNOMEM
              : f_genwriteto(&g->sv, scr, dialect, u_codepage, 1, &g->count, &g->keep);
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
  w_saymsg(msg);
}

void f_genfmt(void) {
  char msg[80];
  f_warnreset();
  f_gensave *g = &f_gens[0];
  if (f_genstart(u_scrptr, u_scrptr->dialect, g) &&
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

/* every screen's file, in its own dialect or (harbour) in Harbour's;
** the count of files written, msg saying what the last one holds */
static int f_genall(int harbour, char *msg, int cap) {
  char name[sizeof u_screens[0].name + 8];
  char real[S_MAXSCREENS][sizeof u_screens[0].impfrom];
  int files = 0, n = 0;
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++) {
    /* a file already in the batch (two screens whose names differ only
    ** in letter case) is written after the batch has ended */
    snprintf(name, sizeof name, "%.8s.FMT", u_screens[i].name);
    p_resolvename(name, real[n], sizeof real[n]);
    for (int k = 0; k < n; k++)
      if (strcmp(real[k], real[n]) == 0) {
        files += f_genfinishall(n, msg, cap);
        memcpy(real[0], real[n], sizeof real[0]);
        n = 0;
        break;
      }
    int dialect = harbour ? F_HARBOUR : u_screens[i].dialect;
    if (f_genstart(&u_screens[i], dialect, &f_gens[n])) n++;
  }
  return files + f_genfinishall(n, msg, cap);
}

void f_genfmtall(void) {
  char msg[80];
  f_warnreset();
  w_dispmsg2("Generating FMT...", 0);
  int files = f_genall(0, msg, sizeof msg);
  w_updatestatus(W_STALL);
  /* one file says what it holds; several are counted */
  if (files > 1) snprintf(msg, sizeof msg, "%d FMT files written.", files);
  if (files > 0) f_sayrun(msg, sizeof msg);
  f_showwarnings();
}

/* The program of Gen App into its save: 1 when the save is to be
** finished, 0 when it failed (and was reported). */
static int f_appstart(char *prg, p_saving *sv, f_genkeep *keep) {
  FILE *fp = f_savebeginkept(prg, 0, F_BAKEXT, sv);
  if (!fp) return 0;
  appspec apps = {u_tlrfname, u_screens, u_scrsdefined, u_codepage, nullptr, 0};
  char bad[80];
  int r = f_appwriteto(sv, &apps, 1, keep, bad, sizeof bad);
  if (m_nomemtake()) r = F_GENNOMEM;
  if (r == F_GENOK) return 1;
  p_saveend(sv, 1);
  f_genendof(keep, 0);
  if (r == F_GENNOBAK) {
    char m[80];
    snprintf(m, sizeof m, "Could not keep the old file as '%.12s.BAK'.", prg);
    w_popmsg(m, u_def.errattr, 0);
  } else {
    m_poperrmsg(200);
  }
  return 0;
}

void f_genapp(void) {
  char bad[80], msg[80], prg[sizeof u_tlrfname + 8];
  /* the program is made of what the pages hold */
  s_compressscreen();
  if (u_canvasdirty) {
    m_poperrmsg(200);
    return;
  }
  appspec apps = {u_tlrfname, u_screens, u_scrsdefined, u_codepage, nullptr, 0};
  if (f_appcheck(&apps, bad, sizeof bad) != F_APPOK) {
    char m[160];
    snprintf(m, sizeof m, "The screen %.70s\n\ris not defined: read its .DBF first.", bad);
    w_popmsg(m, u_def.errattr, 470);
    return;
  }
  f_appname(prg, sizeof prg, u_tlrfname);
  char real[sizeof prg + 8];
  p_resolvename(prg, real, sizeof real);
  if (!f_appours(real)) {
    char m[160];
    snprintf(m, sizeof m, "'%.12s' is a program of your own, not one written\n\rby Telarion: it is kept, and nothing was written.", real);
    w_popmsg(m, u_def.errattr, 470);
    return;
  }
  f_warnreset();
  w_dispmsg2("Generating the application...", 0);
  int files = f_genall(1, msg, sizeof msg);
  p_saving sv;
  f_genkeep keep;
  int saved = 0;
  if (f_appstart(prg, &sv, &keep)) {
    saved = f_saveend(&sv, ferror(sv.fp) != 0, prg) == 0;
    f_genendof(&keep, saved);
  }
  w_updatestatus(W_STALL);
  if (saved) {
    snprintf(msg, sizeof msg, "%s and %d FMT file%s written.", prg, files, files == 1 ? "" : "s");
    f_sayrun(msg, sizeof msg);
  }
  f_showwarnings();
}

/* ---- import ------------------------------------------------------------ */

/* the name typed for the previous import: a name of eight characters
** and its extension (CUSTOMER.PRG) */
static char f_lastimport[13] = "";

void f_resetimport(void) { f_lastimport[0] = '\0'; }

/* a line of the import's progress in the status window, one character
** marked in the error colour */
static void f_showstatus(const char *text, int mark) {
  for (int i = 0; text[i]; i++) {
    if (i == mark) p_textattr(u_def.errattr);
    if (text[i] == '\r' || text[i] == '\n')
      p_cputs(text[i] == '\r' ? "\r" : "\n");
    else
      p_putch((unsigned char)text[i]);
    if (i == mark) p_textattr(u_def.infoattr);
  }
}

/* finds the screen named name (case-blind), or null */
static scrinfo *f_findscreen(const char *name) {
  for (int i = 0; i < u_scrsdefined && i < S_MAXSCREENS; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) return &u_screens[i];
  return nullptr;
}

/* An imported screen becomes as large as what it holds, and at least
** 24 x 80. */
static void f_sizeimported(scrinfo *scr) {
  s_compressscreen();
  int rows, cols;
  s_usedsize(scr, &rows, &cols);
  s_sizecut cut;
  s_resizescreen(scr, rows, cols, &cut, 1);
}

void f_importfmt(void) {
  s_undobegin(S_UIMPORT, "import FMT");
  char typed[sizeof f_lastimport];
  char path[sizeof f_lastimport + 8];
  char base[sizeof f_lastimport];
  char comment[64];
  char date[25];
  char msg[80];

  snprintf(typed, sizeof typed, "%s", f_lastimport);
  /* a program's own screens are read from it too */
  if (m_popfile("FMT File to import:", typed, 12, 12, ".FMT .PRG", 0, 0) == 27) return;
  snprintf(f_lastimport, sizeof f_lastimport, "%s", typed);

  snprintf(path, sizeof path, "%s%s", typed, strchr(typed, '.') ? "" : ".FMT");
  snprintf(base, sizeof base, "%.*s", (int)strcspn(typed, "."), typed);
  FILE *fp = f_dosfopen(path, "rt", 0);
  if (!fp) return;
  /* the screen name comes from the file's name: it must make a file name
  ** of its own and fit the pick file */
  if (!f_nameok(base)) {
    fclose(fp);
    m_poperrmsg(410);
    return;
  }

  scrinfo *scr = f_findscreen(base);
  if (scr) {
    int sel = 1;
    if (m_popfewchoices("Screen exists. Overwrite?", m_noyes, &sel, 0) == 27 || sel != 1) {
      fclose(fp);
      return;
    }
    s_compressscreen();
    s_freescreen(scr);
  } else {
    if (u_scrsdefined >= S_MAXSCREENS) {
      m_poperrmsg(420);
      fclose(fp);
      return;
    }
    s_compressscreen();
    scr = &u_screens[u_scrsdefined++];
  }
  u_scrptr = scr;

  s_datetext(date);
  snprintf(comment, sizeof comment, "Imported on %s", date);
  s_initscr(scr, base, comment);
  /* read into the largest screen; it is made the size the file needs
  ** once read */
  scr->rows = S_MAXROWS;
  scr->cols = S_MAXCOLS;
  u_pageptr = &scr->pages[0];
  s_showpage();
  u_changed = 1;

  f_session ss;
  if (f_sessionbegin(&ss)) {
    fclose(fp);
    return;
  }
  f_drawstatus("Read FMT File Status");
  FILE *log = f_sessionlog(&ss, base);
  if (!log) {
    f_sessionquit(&ss);
    fclose(fp);
    return;
  }

  /* UTF-8 where that reading is the better one; tabs are the reader's */
  int level = f_textimport(&fp, log);
  static f_fmtreader rd; /* the statement buffer is large for a stack */
  f_fmtbegin(&rd, fp, log, f_showstatus);
  rd.program = f_isprogram(path);
  int read = f_fmtread(&rd);
  if (read > level) level = read;
  /* a record that could not be made stopped the read: error 200 */
  w_nomemmsg();
  if (rd.toolong) {
    snprintf(msg, sizeof msg, "Statement starting at line %d is too long.", rd.toolong);
    w_popmsg(msg, u_def.errattr, 0);
  }
  /* a screen that stopped early is not the whole file: generating it over
  ** that file asks first */
  if (level >= 2) snprintf(scr->impfrom, sizeof scr->impfrom, "%s", path);
  f_sizeimported(scr);
  f_sessionend(&ss, level != 0, "Done...", 1);
  fclose(fp);
  s_showpage();
}

/* A UTF-8 file comes in as the project's code page and tabs as blanks
** (f_textdecode); characters without a glyph are counted on the message
** line. */
void s_importtext(void) {
  s_undobegin(S_UPAGE, "import text");
  char name[13] = "";
  if (m_popfile("Text File to Import:", name, 12, 12, ".TXT", 1, 0) == K_ESC) return;
  FILE *fp = f_dosfopen(name, "rt", 0);
  if (!fp) return;
  long unmapped = 0;
  fp = f_textdecode(fp, &unmapped);
  s_readrows(fp);
  fclose(fp);
  s_compressscreen();
  s_showpage();
  if (unmapped > 0) {
    char msg[64];
    snprintf(msg, sizeof msg, "%ld character%s without a glyph read as '?'", unmapped,
             unmapped == 1 ? "" : "s");
    w_saymsg(msg);
  }
}
