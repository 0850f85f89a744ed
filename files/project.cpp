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
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/input.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

#define F_FNAMELEN 8 /* project name, without extension */

/* How the last read ended (0, F_READSIG, F_READCUT, F_READNOMEM). */
static int rdbad;

/* The name of a project whose file could not be read: saving it under
** that name asks before the file is replaced. */
static char unreadname[F_FNAMELEN + 1];

/* the lines of the read's progress go to the status window */
static void showstatus(const char *text) { p_cputs(text); }

int f_readproject(FILE *fp, FILE *log) {
  int rep = f_tlfreadproject(fp, log, showstatus, &rdbad);
  if (rdbad == F_READSIG) m_poperrmsg(140);
  return rep;
}

int f_readbad(void) { return rdbad; }

void f_markunread(const char *name) {
  snprintf(unreadname, sizeof unreadname, "%.*s", F_FNAMELEN, name);
}

void f_resetproject(void) {
  unreadname[0] = '\0';
  rdbad = 0;
  f_tlfreset();
}

/* ---- commands --------------------------------------------------------- */

/* A typed project name, cut at its first '.': it must make a file name
** of the current directory and one word of the pick file. */
static int typedname(char *name) {
  name[strcspn(name, ".")] = '\0';
  if (f_nameok(name)) return 1;
  w_popmsg("Illegal name for project.", u_def.errattr, 0);
  return 0;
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
  char name[F_FNAMELEN + 1];
  snprintf(name, sizeof name, "%.8s", u_tlrfname);
  if (m_popfield("Telarion File to Read:", name, F_FNAMELEN, F_FNAMELEN, M_TEXT, 0) == 27)
    return;
  f_session ss;
  if (f_sessionbegin(&ss)) return;
  if (!typedname(name)) {
    f_sessionquit(&ss);
    return;
  }
  char fname[F_FNAMELEN + 5];
  snprintf(fname, sizeof fname, "%s.TLF", name);
  FILE *fp = f_dosfopen(fname, "rb", 0);
  if (!fp) {
    f_sessionquit(&ss);
    return;
  }
  f_drawstatus("Read Telarion File Status");
  p_cputs("Deleting current database definitions...\r\n");
  f_deldefs();
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  w_updatestatus(W_STPOS);
  /* without a log the read goes on: its reports go to this window */
  FILE *log = f_sessionlog(&ss, name);
  int rep = f_readproject(fp, log);
  fclose(fp);
  if (f_readbad()) f_markunread(name);
  f_readsessionend(&ss, rep, "Done. Press any key...", 1);

  u_scrptr = &u_screens[0];
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
  const fldinfo *first = u_pageptr->fields;
  u_currx = first ? first->col : 0;
  u_curry = first ? first->row : 0;
  s_showpage();
}

/* Writes the project to u_tlrfname + ".TLF".  The checks of the name
** (directory, permission, the overwrite question) are made on the real
** name; the data go to a file of their own in the same directory, which
** replaces the old project only when it was written, flushed and closed
** without an error, so a failed save leaves the old file as it was. */
static void saveproject(int ask) {
  basename8(u_tlrfname, u_tlrfname);
  /* a file that could not be read is not written over unasked: it may
  ** hold what this session never saw */
  if (unreadname[0] && strcasecmp(unreadname, u_tlrfname) == 0) ask = 1;
  char fname[sizeof u_tlrfname + 4];
  snprintf(fname, sizeof fname, "%s.TLF", u_tlrfname);
  p_saving sv;
  FILE *fp = f_savebegin(fname, ask, &sv);
  if (!fp) return;
  w_dispmsg2("Writing Telarion File...", 0);
  s_compressscreen();
  int bad = f_writeproject(fp);
  if (!f_saveend(&sv, bad, fname)) {
    u_changed = 0;
    unreadname[0] = '\0';
  }
  w_updatestatus(W_STALL);
}

void f_writetlr(void) {
  int ask = 0;
  if (strcasecmp(u_tlrfname, "NONAME") == 0) {
    char name[F_FNAMELEN + 1] = "NONAME";
    if (m_popfield("Rename NONAME ?", name, F_FNAMELEN, F_FNAMELEN, M_TEXT, 0) == 27) return;
    if (!typedname(name)) return;
    snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
    ask = 1;
  }
  saveproject(ask);
}

void f_writetlras(void) {
  char name[F_FNAMELEN + 1];
  snprintf(name, sizeof name, "%.8s", u_tlrfname);
  if (m_popfield("Telarion File to Write (w/o ext):", name, F_FNAMELEN, F_FNAMELEN, M_TEXT,
                 0) == 27)
    return;
  if (!typedname(name)) return;
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", name);
  saveproject(1);
}
