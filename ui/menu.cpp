/* placeholder: replaced by the module's implementation */
#include "ui/menu.h"
menutitle w_menubar[W_NTITLES] = {};
int w_curmenu = {};
int w_pullopen = {};
menuitem *w_lastitem = {};
w_cmd w_hotfunc = {};
int u_inmenu = {};
void w_processmenu(void) {}
int w_ispopuphotkey(int key) { return 0; }
int w_ishotkey(int key) { return 0; }
void w_hotkeyfunc(void) {}
void w_dolast(void) {}
int w_alwaysok(void) { return 0; }
int w_neverok(void) { return 0; }
void w_drawitem(const char *text, int style) {}
void w_drawmenubar(void) {}
int w_pulldown(void) { return 0; }
int w_menuletter(int key) { return 0; }
int w_itemletter(int key) { return 0; }
int w_menuclick(int key) { return 0; }
void w_resetmenu(void) {}
