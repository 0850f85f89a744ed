/*
** main.cpp
** Start-up: the program's directory, the title, the configuration from
** TELAR.CFG, the help file, the pick file, then the design loop.
*/
#include "app/main.h"

#include <stdlib.h>
#include <string.h>

#include "cmd/design.h"
#include "cmd/filemenu.h"
#include "cmd/menutab.h"
#include "cmd/pagescr.h"
#include "cmd/pickread.h"
#include "design/alloc.h"
#include "design/block.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/genwarn.h"
#include "files/memvar.h"
#include "files/text.h"
#include "files/project.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/status.h"
#include "ui/window.h"

/* the start-up's own wait for a key: an extended key brings its scan code
** too, which is read and dropped */
static int getkey(void) {
  while (!p_kbhit()) p_waitinput(-1);
  int c = p_getch();
  if (c == 0) {
    p_getch();
    return 256;
  }
  return c;
}

/* What TELAR.CFG held that was not understood, in one message box: at
** most four of its lines, each cut to the box. */
static void shownote(void) {
  char msg[5 * 76];
  int k = 0, lines = 0;
  for (const char *s = u_cfgnote; *s && lines < 5;) {
    const char *e = strchr(s, '\n');
    int len = e ? (int)(e - s) : (int)strlen(s);
    if (lines == 4) {
      k += snprintf(msg + k, sizeof msg - (size_t)k, "...");
      break;
    }
    k += snprintf(msg + k, sizeof msg - (size_t)k, "%s%.*s", lines ? "\n\r" : "",
                  len > 72 ? 72 : len, s);
    lines++;
    s += len + (e ? 1 : 0);
  }
  if (lines) w_popmsg(msg, u_def.errattr, 0);
}

[[noreturn]] void main_start(int argc, char **argv) {
  (void)argc;
  (void)argv;
  /* the initial project, database M, menu and input state; this also
  ** sets u_telarpath to the program's directory */
  u_resetall();
  if (!p_isheadless() && p_openterminal() != 0) {
    fprintf(stderr, "Error: Could not set up the terminal.\n\n");
    exit(1);
  }

  p_textattr(7);
  p_clrscr();
  p_cputs("\r\n\r\n\r\n\r\n");
  p_cprintf("%31s%s\r\n", "", "Telarion V2.00");
  getkey();

  if ((p_freemem() >> 10) < 30) {
    p_cputs("WARNING: Low on memory use caution. Hit return to continue...");
    while (getkey() != K_ENTER) {
    }
  }
  p_clrscr();

  main_loadcfg();
  /* the start-up screen is new: it takes the configured dialect */
  u_screens[0].dialect = (unsigned char)(u_def.defdialect & 0xFF);
  /* and size */
  u_screens[0].rows = (unsigned char)u_def.newrows;
  u_screens[0].cols = (unsigned char)u_def.newcols;
  /* and the configured code page */
  s_setcodepage(u_def.codepage);
  w_initmenu();
  shownote();
  FILE *pick = p_fopen("TELAR.PIK", "rt");
  if (pick) {
    f_readpickfile(pick);
    fclose(pick);
  }
  s_showpage();
  s_design();
}

void u_resetall(void) {
  /* a failure armed by an earlier run must not hit the resets below */
  p_allocfailat(0);
  m_resetalloc();
  u_resetdef();
  const char *dir = p_programdir();
  snprintf(u_telarpath, sizeof u_telarpath, "%s", dir ? dir : "");
  s_resetpaste();
  s_resetundo();
  s_resetmodel();
  s_viewreset();
  f_resetdbf();
  f_resetmemvars();
  s_resetquickgen();
  f_resetimport();
  f_warnreset();
  f_resetgen();
  f_resetproject();
  f_resettext();
  c_installmenu();
  w_resetmenu();
  w_resetinput();
  w_resetstatus();
  w_resethelp();
  w_resetwindows();
  p_allocfailat(0);
}
