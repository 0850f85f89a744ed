/*
** project.cpp
** The project commands: read, write, write as and clear, with their
** dialogs; the read through the status window and its log.  The file's
** records are read and written in tlfrecord.cpp, its bytes in
** tlfcodec.cpp.
*/
#include "files/project.h"

#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/file.h"
#include "files/memvar.h"
#include "files/tlfcodec.h"
#include "files/tlfrecord.h"
#include "files/tlt.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

#define F_FNAMELEN 8 /* project name, without extension */
#define F_FILELEN (F_FNAMELEN + 4) /* and with it */

/* How the last read ended (0, F_READSIG, F_READCUT, F_READNOMEM), and
** how many of its databases could not be read. */
static int rdbad, rdlost;

/* The file of a project that could not be read (NAME.TLF or NAME.TLT):
** saving the project to it asks before the file is replaced. */
static char unreadname[F_FILELEN + 1];

/* the lines of the read's progress go to the status window */
static void showstatus(const char *text) { p_cputs(text); }

int f_readproject(FILE *fp, FILE *log) {
  int rep = f_tlfreadproject(fp, log, showstatus, &rdbad, &rdlost);
  if (rdbad == F_READSIG) m_poperrmsg(140);
  return rep;
}

int f_readbad(void) { return rdbad; }
int f_readlostdbs(void) { return rdlost; }

void f_markunread(const char *fname) {
  snprintf(unreadname, sizeof unreadname, "%.*s", F_FILELEN, fname);
}

void f_projfile(char *out, size_t size) {
  snprintf(out, size, "%.8s%s", u_tlrfname, f_projext(u_tlrtext));
}

int f_tltrefused(const char *fname, int st, const f_tltbad *bad) {
  char msg[320];
  if (st == F_TLTOK) return 0;
  if (st == F_TLTNOMEM) {
    w_nomemmsg();
    return 1;
  }
  if (st == F_TLTLINE)
    f_tltmessage(msg, sizeof msg, fname, bad, 70);
  else
    snprintf(msg, sizeof msg, "Error reading file '%.40s'.", fname);
  w_popmsg(msg, u_def.errattr, 0);
  return 1;
}

void f_resetproject(void) {
  unreadname[0] = '\0';
  rdbad = 0;
  rdlost = 0;
  f_tlfreset();
}

/* ---- commands --------------------------------------------------------- */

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
  s_expandscreen();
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
  if (m_popfield("Telarion File to Read:", name, F_FILELEN, F_FILELEN, M_TEXT, 0) == 27) return;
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
  if (text) {
    f_tltbad bad;
    int st = f_tltparse(fp, &bin, &bad);
    fclose(fp);
    if (st != F_TLTOK) {
      f_sessionquit(&ss);
      f_tltrefused(fname, st, &bad);
      return;
    }
    fp = bin.fp;
  }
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
  s_expandscreen();
}

/* Writes the project to its file, u_tlrfname + ".TLF" or, in the text
** form, + ".TLT".  The checks of the name (directory, permission, the
** overwrite question) are made on the real name; the data go to a file of
** their own in the same directory, which replaces the old project only
** when it was written, flushed and closed without an error, so a failed
** save leaves the old file as it was. */
static void saveproject(int ask) {
  basename8(u_tlrfname, u_tlrfname);
  char fname[F_FILELEN + 1];
  f_projfile(fname, sizeof fname);
  /* a file that could not be read is not written over unasked: it may
  ** hold what this session never saw */
  if (unreadname[0] && strcasecmp(unreadname, fname) == 0) ask = 1;
  p_saving sv;
  FILE *fp = f_savebegin(fname, ask, &sv);
  if (!fp) return;
  w_dispmsg2("Writing Telarion File...", 0);
  s_compressscreen();
  int bad = u_tlrtext ? f_tltwrite(fp) : f_writeproject(fp);
  if (!f_saveend(&sv, bad, fname)) {
    u_changed = 0;
    unreadname[0] = '\0';
  }
  w_updatestatus(W_STALL);
}

/* the name typed for a save: the project's name, and its form when the
** extension names one (without one the project keeps its form) */
static void takename(const char *name, int form) {
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  if (form != F_FORMNONE) u_tlrtext = (short)(form == F_FORMTLT);
}

void f_writetlr(void) {
  int ask = 0;
  if (strcasecmp(u_tlrfname, "NONAME") == 0) {
    char name[F_FILELEN + 1];
    snprintf(name, sizeof name, "NONAME%s", u_tlrtext ? ".TLT" : "");
    if (m_popfield("Rename NONAME ?", name, F_FILELEN, F_FILELEN, M_TEXT, 0) == 27) return;
    int form;
    if (!typedname(name, &form)) return;
    takename(name, form);
    ask = 1;
  }
  saveproject(ask);
}

void f_writetlras(void) {
  char name[F_FILELEN + 1];
  presetname(name, sizeof name);
  if (m_popfield("Telarion File to Write (w/o ext):", name, F_FILELEN, F_FILELEN, M_TEXT, 0) ==
      27)
    return;
  int form;
  if (!typedname(name, &form)) return;
  takename(name, form);
  saveproject(1);
}
