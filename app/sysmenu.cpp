/*
** sysmenu.cpp
** The System menu: about, free memory, a visit to the command shell, and
** quitting (the only normal end of the program).
*/
#include "app/sysmenu.h"

#include <stdio.h>

#include "app/config.h"
#include "design/model.h"
#include "files/pick.h"
#include "platform/platform.h"
#include "ui/misc.h"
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
    int sel = 0;
    int key = m_popfewchoices("Unsaved changes. Quit anyway ?", m_noyes, &sel, 0);
    if (key == 27 || sel != 1) return;
  }
  f_writepickfile();
  p_window(1, 1, P_COLS, P_ROWS);
  p_textattr(7);
  p_clrscr();
  p_exit(0);
}
