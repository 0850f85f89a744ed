/*
** fmtimpcmd.cpp
** The import command: asks for the file, makes or replaces its screen,
** and reads it through the status window and its log.  The statements
** themselves are read in fmtimport.cpp, which never draws.
*/
#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/file.h"
#include "files/fmtimport.h"
#include "files/text.h"
#include "platform/platform.h"
#include "ui/misc.h"
#include "ui/window.h"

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
  if (m_popfield("FMT File to import:", typed, 12, 12, M_TEXT, 0) == 27) return;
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
  s_expandscreen();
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
  s_expandscreen();
}
