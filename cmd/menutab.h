/*
** menutab.h
** The menu table: the five titles of the menu bar with their entries,
** commands, enabling predicates and hot keys.
*/
#ifndef menutab_h
#define menutab_h

#include "ui/menu.h"

#define W_NTITLES 5

extern menutitle c_menubar[W_NTITLES];

/* hands the table to the menu bar (w_setmenubar) */
void c_installmenu(void);

#endif
