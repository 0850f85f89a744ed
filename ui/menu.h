/*
** menu.h
** The menu bar and its pull-downs, hot keys, and the last command
** chosen, over a table of titles and entries handed over as data (the
** program's is cmd/menutab.h).
*/
#ifndef menu_h
#define menu_h

typedef int (*w_pred)(void);
typedef void (*w_cmd)(void);

typedef struct menuitem {
  char caption[17];
  const char *helpline;
  w_pred isok;
  short topic;
  short hotkey;
  w_cmd action;
} menuitem;

typedef struct menutitle {
  char title[17];
  const char *helpline;
  unsigned char column;
  w_pred isok;
  short curitem;
  short topic;
  short hotkey;
  menuitem *items;
} menutitle;

/* the table shown: w_ntitles titles from w_menubar */
extern menutitle *w_menubar;
extern int w_ntitles;
extern int w_curmenu;
extern int w_pullopen;
extern menuitem *w_lastitem;
extern w_cmd w_hotfunc;
extern int u_inmenu;

/* makes bar, of n titles, the table the menu shows */
void w_setmenubar(menutitle *bar, int n);
void w_processmenu(void);
int w_ispopuphotkey(int key);
int w_ishotkey(int key);
void w_hotkeyfunc(void);
void w_dolast(void);
int w_alwaysok(void);
int w_neverok(void);
void w_drawitem(const char *text, int style);
void w_drawmenubar(void);
int w_pulldown(void);
int w_menuletter(int key);
int w_itemletter(int key);
int w_menuclick(int key);
/* back to the start-up state: first title, no pull-down, no last item */
void w_resetmenu(void);

#endif
