/*
** pick.cpp
** The pick file TELAR.PIK: one text line "%s %s %d %d %d" with the
** project name, the current screen, its page and the cursor row and
** column, written at quit and read back at start-up.
*/
#include "files/pick.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "design/config.h"
#include "design/model.h"
#include "files/file.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/window.h"

#define PICK_TOKEN 256
#define PICK_LINE 2048

/* The five blank-separated fields of the line, as "%s %s %d %d %d"
** reads them, but a name longer than its buffer is cut instead of
** running into the next field.  Returns how many fields were read. */
static int splitline(const char *line, char *proj, char *scr, int *page, int *row, int *col) {
  char *names[2] = {proj, scr};
  int *nums[3] = {page, row, col};
  int n = 0;
  const char *p = line;
  while (n < 5) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    if (!*p) break;
    size_t len = 0;
    while (p[len] && p[len] != ' ' && !(p[len] >= '\t' && p[len] <= '\r')) len++;
    if (n < 2) {
      size_t k = len < PICK_TOKEN - 1 ? len : PICK_TOKEN - 1;
      memcpy(names[n], p, k);
      names[n][k] = '\0';
    } else {
      char num[32];
      size_t k = len < sizeof num - 1 ? len : sizeof num - 1;
      memcpy(num, p, k);
      num[k] = '\0';
      if (sscanf(num, "%d", nums[n - 2]) != 1) break;
    }
    n++;
    p += len;
  }
  return n;
}

void f_readpickfile(FILE *fp) {
  f_session ss;
  if (f_sessionbegin(&ss)) return;
  char line[PICK_LINE];
  char proj[PICK_TOKEN] = "", scr[PICK_TOKEN] = "";
  int page = -1, row = 0, col = 0;
  int n = p_fgets(line, sizeof line, fp) ? splitline(line, proj, scr, &page, &row, &col) : 0;
  if (n < 1) {
    f_sessionquit(&ss);
    return;
  }
  /* the cursor holds whatever the names are, within the screen it is on */
  if (n < 3) page = -1;
  if (n >= 4) u_curry = (short)(row < 0 ? 0 : row > s_rows() - 1 ? s_rows() - 1 : row);
  if (n >= 5) u_currx = (short)(col < 0 ? 0 : col > s_cols() - 1 ? s_cols() - 1 : col);
  /* The project name forms the names of the files read and written: one
  ** that breaks the name rule (too long, a path, ...) names no project,
  ** and the screen and page of that project mean nothing.  It ends in
  ** .TLT when the project is kept in the text form. */
  char *dot = strchr(proj, '.');
  int text = dot && strcasecmp(dot, ".TLT") == 0;
  if (dot && (text || strcasecmp(dot, ".TLF") == 0)) *dot = '\0';
  if (!f_nameok(proj)) {
    f_sessionquit(&ss);
    w_popmsg("Illegal project name in TELAR.PIK.", u_def.errattr, 0);
    return;
  }
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", proj);
  u_tlrtext = (short)text;

  char fname[sizeof u_tlrfname + 4];
  f_projfile(fname, sizeof fname);
  FILE *tlf = p_fopen(fname, "rb");
  if (!tlf) {
    /* a file that is there but cannot be read must not be replaced
    ** unasked by the empty project of that name */
    char real[1024];
    p_resolvename(fname, real, sizeof real);
    if (p_fileexists(real)) f_markunread(fname);
    f_sessionquit(&ss);
    return;
  }
  /* a text is read whole first: one with a line that cannot be read
  ** leaves the project empty, and the file is not replaced unasked */
  f_tltbin bin;
  if (text) {
    f_tltbad bad;
    int st = f_tltparse(tlf, &bin, &bad);
    fclose(tlf);
    if (st != F_TLTOK) {
      f_markunread(fname);
      f_sessionquit(&ss);
      f_tltrefused(fname, st, &bad);
      return;
    }
    tlf = bin.fp;
  }
  f_drawstatus("Read Pick File Status");
  /* without a log the read goes on: its reports go to this window */
  FILE *log = f_sessionlog(&ss, u_tlrfname);
  int rep = f_readproject(tlf, log);
  if (f_readbad()) f_markunread(fname);

  u_scrptr = &u_screens[0];
  for (int i = 0; n >= 2 && i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, scr) == 0) {
      u_scrptr = &u_screens[i];
      if (page >= 0 && page < u_scrptr->pagecount) u_scrptr->curpage = (unsigned char)page;
      break;
    }
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];
  if (n >= 4) u_curry = (short)(row < 0 ? 0 : row > s_rows() - 1 ? s_rows() - 1 : row);
  if (n >= 5) u_currx = (short)(col < 0 ? 0 : col > s_cols() - 1 ? s_cols() - 1 : col);

  if (text)
    f_tltclose(&bin);
  else
    fclose(tlf);
  f_readsessionend(&ss, rep, "Done...", 0);
}

void f_writepickfile(void) {
  FILE *fp = p_fopen("TELAR.PIK", "wt");
  if (!fp) return;
  fprintf(fp, "%s%s %s %d %d %d\n", u_tlrfname, u_tlrtext ? ".TLT" : "", u_scrptr->name,
          u_scrptr->curpage, u_curry, u_currx);
  fclose(fp);
}
