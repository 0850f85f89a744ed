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

#include "design/model.h"
#include "files/file.h"
#include "files/project.h"
#include "platform/platform.h"
#include "ui/input.h"
#include "ui/window.h"

#define PICK_NAMELEN 8 /* project and screen names */
#define PICK_TOKEN 256

void f_readpickfile(FILE *fp) {
  unsigned char *save;
  p_textinfo ti;
  if (m_savescreen(15, 2, 65, 8, &save, &ti)) {
    m_poperrmsg(200);
    return;
  }
  char line[2 * PICK_TOKEN + 64];
  char proj[PICK_TOKEN] = "", scr[PICK_TOKEN] = "";
  int page = -1, row = 0, col = 0;
  int n = p_fgets(line, sizeof line, fp)
              ? sscanf(line, "%255s %255s %d %d %d", proj, scr, &page, &row, &col)
              : 0;
  /* a name longer than its place names no project */
  if (n < 1 || strlen(proj) > PICK_NAMELEN || strlen(scr) > PICK_NAMELEN) {
    m_restorescreen(15, 2, 65, 8, save, &ti);
    return;
  }
  snprintf(u_tlrfname, sizeof u_tlrfname, "%s", proj);
  if (n < 3) page = -1;
  if (n >= 4) u_curry = (short)(row < 0 ? 0 : row > S_ROWS - 1 ? S_ROWS - 1 : row);
  if (n >= 5) u_currx = (short)(col < 0 ? 0 : col > S_COLS - 1 ? S_COLS - 1 : col);

  char fname[sizeof u_tlrfname + 4], errname[sizeof u_tlrfname + 4];
  snprintf(fname, sizeof fname, "%s.TLF", u_tlrfname);
  snprintf(errname, sizeof errname, "%s.ERR", u_tlrfname);
  FILE *tlf = p_fopen(fname, "rb");
  if (!tlf) {
    m_restorescreen(15, 2, 65, 8, save, &ti);
    return;
  }
  f_drawstatus("Read Pick File Status");
  p_cputs("Opening error log file...\r\n");
  FILE *log = f_dosfopen(errname, "wt", 0);
  if (!log) {
    fclose(tlf);
    m_restorescreen(15, 2, 65, 8, save, &ti);
    return;
  }
  int rep = f_readproject(tlf, log);

  u_scrptr = &u_screens[0];
  for (int i = 0; n >= 2 && i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, scr) == 0) {
      u_scrptr = &u_screens[i];
      if (page >= 0 && page < u_scrptr->pagecount) u_scrptr->curpage = (unsigned char)page;
      break;
    }
  u_pageptr = &u_scrptr->pages[u_scrptr->curpage];

  fclose(tlf);
  fclose(log);
  if (!rep) {
    p_remove(errname);
    p_cputs("Done...");
  } else {
    p_cprintf("Done. See '%s.ERR' for warnings...", u_tlrfname);
    /* any key ends the wait, F1 included: the window offers no help */
    w_getch(-1, W_MNONE);
  }
  m_restorescreen(15, 2, 65, 8, save, &ti);
}

void f_writepickfile(void) {
  FILE *fp = p_fopen("TELAR.PIK", "wt");
  if (!fp) return;
  fprintf(fp, "%s %s %d %d %d\n", u_tlrfname, u_scrptr->name, u_scrptr->curpage, u_curry,
          u_currx);
  fclose(fp);
}
