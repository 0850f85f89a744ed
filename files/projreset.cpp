/*
** projreset.cpp
** The project back to empty: no databases but M, DEFAULT alone, one
** empty NONAME screen, the project unnamed and unchanged.
*/
#include <stdio.h>

#include "design/config.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/dbf.h"
#include "files/project.h"

void f_deldefs(void) {
  s_undoclear();
  f_resetdbf();
  u_dbfiles[0].nfields = 1;
  u_dbfiles[0].nextfield = 0;
  for (int s = 0; s < u_scrsdefined; s++) s_freescreen(&u_screens[s]);
  u_scrsdefined = 1;
  scrinfo *scr = &u_screens[0];
  s_nonamescreen(scr, 1);
  snprintf(u_tlrfname, sizeof u_tlrfname, "NONAME");
  u_tlrtext = 0;
  f_markunread("");
  u_scrptr = scr;
  u_pageptr = &scr->pages[0];
  u_fldptr = nullptr;
  u_boxptr = nullptr;
  /* the canvas held the old project's page */
  s_blankscreencpy();
  s_setcodepage(u_def.codepage); /* as a new project has it */
  u_changed = 0;
}
