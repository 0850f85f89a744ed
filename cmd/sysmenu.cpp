/*
** sysmenu.cpp
** The System menu: about, free memory, the code page of the project's
** text, a visit to the command shell, and quitting (the only normal end
** of the program).
*/
#include "cmd/sysmenu.h"

#include <stdio.h>

#include "cmd/filemenu.h"
#include "design/config.h"
#include "design/cpconv.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/pick.h"
#include "platform/platform.h"
#include "ui/canvas.h"
#include "ui/misc.h"
#include "ui/status.h"
#include "ui/window.h"

void m_about(void) {
  w_popmsg("\n\r            Telarion V2.00  \n\r", u_def.infoattr, 0);
}

void m_coreleft(void) {
  char msg[100];
  snprintf(msg, sizeof msg, "Total unused memory = %ldK Bytes\n\rUse caution if less than 30K !",
           (long)(p_freemem() >> 10));
  w_popmsg(msg, u_def.infoattr, 210);
}

/* The code pages by their Harbour names, with their numbers.  Changing
** the page converts the project's text; the step cannot be undone (one
** step would hold a copy of the whole project), so it is asked first and
** the history emptied, unless no character of the text changes. */
void m_codepage(void) {
  static char entries[16][16];
  int n = 0;
  for (; p_cpnames[n].name && n < 16; n++)
    snprintf(entries[n], sizeof entries[n], "%-6s %d", p_cpnames[n].name,
             p_cpnumber(p_cpnames[n].page));
  int sel = m_popchoices("Code Page:", entries, (int)sizeof entries[0], 0, n, u_codepage, 30, 5,
                         n, 440);
  if (sel < 0 || sel >= n || sel == u_codepage) return;
  int from = p_cpnames[u_codepage].page, to = p_cpnames[sel].page;
  long high = 0, missing = 0;
  s_converttext(from, to, 0, &high, &missing);
  if (high > 0 && from != to) {
    char q[80];
    snprintf(q, sizeof q, "Convert the text to code page %d ? (no undo)", p_cpnumber(to));
    int yes = 0;
    int key = m_popfewchoices(q, m_noyes, &yes, 440);
    if (key == 27 || yes != 1) return;
    s_converttext(from, to, 1, &high, &missing);
    s_undoclear();
  }
  s_setcodepage(sel);
  u_changed = 1;
  s_showpage();
  if (missing > 0) {
    char msg[100];
    snprintf(msg, sizeof msg, "%ld character%s without a code page %d glyph became '?'.", missing,
             missing == 1 ? "" : "s", p_cpnumber(to));
    w_popmsg(msg, u_def.errattr, 440);
  } else {
    char msg[60];
    snprintf(msg, sizeof msg, "Code page %s (%d).", p_cpnames[sel].name, p_cpnumber(to));
    w_saymsg(msg);
  }
}

void m_shell(void) {
  unsigned char *buf;
  p_textinfo info;
  if (m_savescreen(1, 1, P_COLS, P_ROWS, &buf, &info) != 0) {
    m_poperrmsg(200);
    return;
  }
  p_window(1, 1, P_COLS, P_ROWS);
  p_textattr(7);
  p_clrscr();
  p_cputs("Type EXIT to return to Telarion...\r\n");
  p_refresh();
  int rc = p_shell();
  /* the shell has written over the terminal: send every cell again */
  p_redrawall();
  if (rc != 0) m_poperrmsg(200);
  m_restorescreen(1, 1, P_COLS, P_ROWS, buf, &info);
}

void m_quit(void) {
  if (u_changed) {
    /* a save that does not succeed keeps the program running */
    static const char *const answers[] = {"Save", "Quit without saving", "Cancel", nullptr};
    int sel = 0;
    int key = m_popfewchoices("Unsaved changes. Save before quitting ?", answers, &sel, 0);
    if (key == 27 || sel == 2) return;
    if (sel == 0 && !f_saveproject()) return;
  }
  f_writepickfile();
  p_window(1, 1, P_COLS, P_ROWS);
  p_textattr(7);
  p_clrscr();
  p_exit(0);
}
