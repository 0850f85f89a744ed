/*
** menu.cpp
** The command table: menu bar, pull-downs, hot letters, hot keys and the
** command chosen last.  Every command of the program is reached from here.
*/
#include "ui/menu.h"

#include <string.h>

#include "design/config.h"
#include "app/sysmenu.h"
#include "design/block.h"
#include "design/box.h"
#include "design/field.h"
#include "design/lineops.h"
#include "design/pages.h"
#include "design/quickgen.h"
#include "files/dbf.h"
#include "files/dbfcmd.h"
#include "files/fmtgen.h"
#include "files/gencmd.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/trycmd.h"
#include "platform/platform.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"

int w_alwaysok(void) { return 1; }
int w_neverok(void) { return 0; }

/* the table wants a command without result */
static void selectdbf(void) { (void)s_selectdbf(); }

/* a separator line; it can never be chosen */
#define SEP {"-", nullptr, w_neverok, 0, 0, nullptr}
#define END {"", nullptr, w_neverok, 0, 0, nullptr}

static menuitem sysitems[] = {
  {"~About     ", "Information about the Telarion program.", w_alwaysok, 5, 0,
   m_about},
  {"~Core Left ", "Display the ammount of free memory available for program data.",
   w_alwaysok, 210, 0, m_coreleft},
  {"Code ~Page ", "Choose the code page of the project's text: the letters it can hold.",
   w_alwaysok, 440, 0, m_codepage},
  {"~DOS Shell ", "Suspend Telarion temporarily and go to the DOS prompt.",
   w_alwaysok, 5, 0, m_shell},
  {"~Quit Alt-X", "Quit Telarion and go back to the DOS prompt.", w_alwaysok, 5,
   K_ALTX, m_quit},
  END};

static menuitem fileitems[] = {
  {"~Read TLF  *F2", "Restore the complete state of the program from Telarion file.",
   w_alwaysok, 30, K_SHIFTF2, f_readtlr},
  {"~Write TLF  F2",
   "Save the complete state of the program to the current Telarion file.",
   w_alwaysok, 15, K_F2, f_writetlr},
  {"Write A~s  ^F2", "Save the complete state of the program to a new Telarion file.",
   w_alwaysok, 15, K_CTRLF2, f_writetlras},
  SEP,
  {"~Gen FMT    ^F", "Generate .FMT file for the current screen.", w_alwaysok, 110,
   K_CTRLF, f_genfmt},
  {"Gen ~All FMT  ", "Generate .FMT files for all screens defined.", w_alwaysok,
   110, 0, f_genfmtall},
  {"~Import FMT   ",
   "Create a new data entry screen and import screen definition from .FMT File.",
   w_alwaysok, 290, 0, f_importfmt},
  SEP,
  {"Gen ~Usage Rep", "Generate usage report for all database fields and screens.",
   w_neverok, 410, 0, nullptr},
  {"Import ~Text  ", "Import text from a text file as screen background.",
   w_alwaysok, 400, 0, s_importtext},
  {"~Clear All    ", "Clear all database and screen definitions from memory.",
   w_alwaysok, 220, 0, f_clearall},
  END};

static menuitem dbfitems[] = {
  {"~Read DBF  ^F3", "Open a new database file and read in field definitions from it.",
   f_dbopenok, 350, K_CTRLF3, f_readdbfile},
  {"~Sel DBF   *F3", "Select the current database from already opened databases.",
   w_alwaysok, 330, K_SHIFTF3, selectdbf},
  {"~Del DBF      ",
   "Clear the entire database definition for the specified database.", w_alwaysok,
   250, 0, f_deldbf},
  {"~Change DBF   ", "Change the name and/or path for the specified database.",
   w_alwaysok, 370, 0, f_changedbf},
  SEP,
  {"Def ~Mem   @F3", "Define a new memory variable.", f_defmemvarok, 170, K_ALTF3,
   f_defmemvar},
  {"D~el Memory   ", "Delete a previously defined memory variable.",
   f_delmemvarok, 170, 0, f_delmemvar},
  {"~Zap Memory   ", "Delete all currently defined memory variables.", w_alwaysok,
   170, 0, f_zapmem},
  {"Wr~ite Mem    ", "Write all memory variables to .MEM file.", w_neverok, 170, 0,
   nullptr},
  {"Re~ad Mem     ", "Read memory variables from a .MEM file.", w_neverok, 170, 0,
   nullptr},
  SEP,
  {"~Get Field  F3",
   "Get a field from the selected database file and place it on screen.",
   w_alwaysok, 320, K_F3, s_getfield},
  {"Move ~Field   ",
   "Move the field under the cursor (same as pressing spacebar on the field).",
   s_cursoronfld, 190, 0, s_movefield},
  {"Edi~t Field   ",
   "Edit definition for the field under the cursor (same as Enter on the field).",
   s_cursoronfld, 200, 0, s_editfield},
  {"De~l Field    ",
   "Delete the field under the cursor (same as pressing Del on the field).",
   s_cursoronfld, 340, 0, s_delfield},
  END};

static menuitem paintitems[] = {
  {"~Box       F4", "Draw a single border box starting at current cursor position.",
   w_alwaysok, 5, K_F4, s_sbox},
  {"~Double   *F4", "Draw a double border box starting at current cursor position.",
   w_alwaysok, 5, K_SHIFTF4, s_dbox},
  {"~Stretch Box ", "Stretch the box under the cursor (same as pressing Enter on box).",
   s_cursoronbox, 380, 0, s_stretchbox},
  {"~Move Box    ", "Move the box under the cursor (same as pressing Space on box).",
   s_cursoronbox, 390, 0, s_movebox},
  SEP,
  {"~Cut/Cop  ^F4", "Cut or copy a rectangular area of screen into paste buffer.",
   w_alwaysok, 300, K_CTRLF4, s_cutblock},
  {"~Paste    @F4", "Paste the paste buffer to a rectangular area on the screen.",
   s_pasteok, 300, K_ALTF4, s_pasteblock},
  SEP,
  {"Ce~nter    ^T", "Center text on the current line (line with the cursor).",
   w_alwaysok, 5, K_CTRLT, s_centertext},
  {"~Ins Line  ^L", "Insert a new line at cursor (the last screen line will be lost!).",
   w_alwaysok, 5, K_CTRLL, s_insline},
  {"D~el Line  ^D", "Delete line at cursor (all fields will also be deleted!).",
   w_alwaysok, 5, K_CTRLD, s_delline},
  {"~Anchor/Float", "Anchor or float fields with respect to screen.", w_alwaysok, 260,
   0, s_anchorflds},
  END};

static menuitem pageitems[] = {
  {"~Insert Aft  ^A", "Insert a new screen page right after the current page.",
   s_inspageok, 230, K_CTRLA, s_inspagafter},
  {"I~nsert Bef  ^B", "Insert a new screen page just before the current page.",
   s_inspageok, 230, K_CTRLB, s_inspagbefore},
  {"~Delete Page   ", "Delete the current screen page.", w_alwaysok, 230, 0,
   s_delpage},
  {"~Page Up  ^PgUp", "Move to the preveious page (same Ctrl-Pageup key).",
   s_pageupok, 230, K_CTRLPGUP, s_pageup},
  {"P~age Dn  ^PgDn", "Move to the next page (same Ctrl-Pagedown key).",
   s_pagedownok, 230, K_CTRLPGDN, s_pagedown},
  SEP,
  {"~Create Screen  ", "Create a new data entry screen.", s_createscrok, 240, 0,
   s_createscreen},
  {"De~lete Screen  ", "Delete the current data entry screen.", w_alwaysok, 240, 0,
   s_delscreen},
  {"~Rename Screen  ", "Rename the current data entry screen.", w_alwaysok, 240, 0,
   s_renamescreen},
  {"~Move To      F6", "Move to another data entry screen for editing, etc.",
   s_movetoscrok, 240, K_F6, s_movetoscreen},
  {"~Edit Cmnt      ", "View and/or edit screen comments for the current screen.",
   w_alwaysok, 360, 0, s_editcomment},
  SEP,
  {"Set Gen ~Opt   ", "Set options for generating format files for current screen.",
   w_alwaysok, 120, 0, f_setgenopts},
  {"~Quick Gen     ",
   "Automatically generate a screen based on fields from the current database.",
   s_createscrok, 420, 0, s_quickgen},
  {"~Try Screen  F9", "Compile the current screen with Harbour and fill its form in.",
   w_alwaysok, 430, K_F9, f_tryscreen},
  {"~Gen App       ", "Write the Harbour application of the project: PRG and every FMT.",
   w_alwaysok, 450, 0, f_genapp},
  {"Tr~y App    ^F9", "Compile the application with Harbour and run it on copies of the tables.",
   w_alwaysok, 460, K_CTRLF9, f_tryapp},
  END};

menutitle w_menubar[W_NTITLES] = {
  {"~System", "About Telarion; Memory available; DOS shell; Quit.", 3, w_alwaysok,
   0, 5, K_ALTS, sysitems},
  {"~File", "Read/write Telarion; Generate FMT; Import text/FMT file; Clear defs.",
   11, w_alwaysok, 0, 10, K_ALTF, fileitems},
  {"Fld/~DBF",
   "Read/Sel/Change/Del DBF; Get/Move/Edit/Del field; Def/Del memory variable.",
   17, w_alwaysok, 0, 5, K_ALTD, dbfitems},
  {"~Paint",
   "Draw/Stretch/Move Box; Cut/Copy/Paste block; Center text; Ins/Del line; etc.",
   26, w_alwaysok, 0, 5, K_ALTP, paintitems},
  {"P~age/Scr",
   "Ins/Del/Change page; Create/Rename/Delete/Change screen; Set opts; Quickgen.",
   33, w_alwaysok, 0, 5, K_ALTA, pageitems},
};

int w_curmenu = 0;
int w_pullopen = 0;
menuitem *w_lastitem = nullptr;
w_cmd w_hotfunc = nullptr;
int u_inmenu = 0;

/* the command the pull-down chose, run once the menu has closed */
static w_cmd chosen = nullptr;

static int isseparator(const menuitem *e) { return strcmp(e->caption, "-") == 0; }

static int itemcount(const menuitem *e) {
  int n = 0;
  while (e[n].caption[0] != '\0') n++;
  return n;
}

/* the hot letter of a text in upper case, or 0 when it has none */
static int hotletter(const char *text) {
  const char *t = strchr(text, '~');
  if (!t || t[1] == '\0') return 0;
  int c = (unsigned char)t[1];
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c;
}

/* the length of a text as shown, without its "~" */
static int shownlen(const char *text) {
  int n = (int)strlen(text);
  return strchr(text, '~') ? n - 1 : n;
}

static int style(w_pred isok) { return isok() ? 1 : 0; }

void w_drawitem(const char *text, int style) {
  for (const char *t = text; *t; t++) {
    if (*t == '~') {
      if (t[1] == '\0') break;
      t++;
      p_textattr(style == 0 ? u_def.offattr : style == 2 ? u_def.selattr : u_def.hotattr);
    } else {
      p_textattr(style == 0 ? u_def.offattr : style == 2 ? u_def.selattr : u_def.normattr);
    }
    p_putch((unsigned char)*t);
  }
}

void w_drawmenubar(void) {
  p_gotoxy(1, 1);
  for (int i = 0; i < W_NTITLES; i++) {
    menutitle *m = &w_menubar[i];
    p_textattr(u_def.normattr);
    p_cputs("  ");
    m->column = (unsigned char)p_wherex();
    w_drawitem(m->title, i == w_curmenu ? 2 : style(m->isok));
  }
  p_textattr(u_def.normattr);
  p_clreol();
  w_dispmsg(w_menubar[w_curmenu].helpline);
}

int w_ispopuphotkey(int key) {
  for (int i = 0; i < W_NTITLES; i++) {
    if (w_menubar[i].hotkey == key && w_menubar[i].isok()) {
      w_curmenu = i;
      w_pullopen = 1;
      return 1;
    }
  }
  return 0;
}

int w_ishotkey(int key) {
  if (key == 0) return 0; /* hot key 0 means none */
  for (int i = 0; i < W_NTITLES; i++) {
    for (menuitem *e = w_menubar[i].items; e->caption[0]; e++) {
      if (e->hotkey == key) {
        w_hotfunc = e->action;
        return e->isok() ? 1 : 0;
      }
    }
  }
  return 0;
}

void w_hotkeyfunc(void) {
  if (w_hotfunc) w_hotfunc();
}

void w_dolast(void) {
  if (w_lastitem && w_lastitem->isok() && w_lastitem->action) w_lastitem->action();
}

int w_menuletter(int key) {
  if (key < 0 || key >= 256) return 0;
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (key < 'A' || key > 'Z') return 0;
  for (int i = 0; i < W_NTITLES; i++) {
    if (hotletter(w_menubar[i].title) == key && w_menubar[i].isok()) {
      w_curmenu = i;
      w_pullopen = 1;
      return 1;
    }
  }
  return 0;
}

int w_itemletter(int key) {
  if (key < 0 || key >= 256) return 0;
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  if (key < 'A' || key > 'Z') return 0;
  menutitle *m = &w_menubar[w_curmenu];
  for (int i = 0; m->items[i].caption[0]; i++) {
    menuitem *e = &m->items[i];
    if (!isseparator(e) && hotletter(e->caption) == key && e->isok()) {
      m->curitem = (short)i;
      return 1;
    }
  }
  return 0;
}

int w_menuclick(int key) {
  if (!K_ISMOUSE(key) || K_CLICKROW(key) != 0) return 0;
  int k = K_CLICKCOL(key) + 1;
  for (int i = 0; i < W_NTITLES; i++) {
    menutitle *m = &w_menubar[i];
    if (m->column <= k && k <= m->column + shownlen(m->title) - 1 && m->isok()) {
      w_curmenu = i;
      w_pullopen = 1;
      return 1;
    }
  }
  return 0;
}

/* draws entry i of the open pull-down at column x */
static void drawentry(menuitem *e, int i, int x, int st) {
  p_gotoxy(x + 2, i + 4);
  w_drawitem(e[i].caption, st);
}

int w_pulldown(void) {
  menutitle *m = &w_menubar[w_curmenu];
  menuitem *e = m->items;
  int n = itemcount(e);
  int x = m->column;
  int w = 0;
  for (int i = 0; i < n; i++) {
    int len = (int)strlen(e[i].caption);
    if (len > w) w = len;
  }
  int right = x + w + 3, bottom = n + 5;
  if (right > P_COLS) right = P_COLS;
  if (bottom > P_ROWS) bottom = P_ROWS;
  w_popup pop;
  w_popopen(&pop, x, 3, right, bottom);

  w_drawbox(x, 3, x + w + 3, n + 5, 0, 1, u_def.normattr, nullptr);
  p_window(x + 1, 4, x + w + 1, n + 3);
  p_textattr(u_def.normattr);
  p_clrscr();
  p_window(1, 1, P_COLS, P_ROWS);
  for (int i = 0; i < n; i++) {
    if (isseparator(&e[i])) {
      p_textattr(u_def.normattr);
      p_gotoxy(x, i + 4);
      p_putch(195);
      for (int j = 0; j <= w; j++) p_putch(196);
      p_putch(180);
    } else {
      drawentry(e, i, x, style(e[i].isok));
    }
  }

  int last = -1, result = 0;
  for (;;) {
    if (m->curitem < 0 || m->curitem >= n) m->curitem = 0;
    if (m->curitem != last) {
      if (last >= 0) drawentry(e, last, x, style(e[last].isok));
      drawentry(e, m->curitem, x, 2);
      w_dispmsg(e[m->curitem].helpline);
      last = m->curitem;
    }
    int key = w_getch(-1, W_MMENU);
    w_hidemouse();
    if (key == K_F1) {
      w_help(e[m->curitem].topic);
      continue;
    }
    if (key == K_SHIFTF1) {
      w_help(w_lasthelp);
      continue;
    }
    if (w_itemletter(key)) {
      chosen = e[m->curitem].action;
      w_lastitem = &e[m->curitem];
      result = K_ENTER;
      break;
    }
    if (w_ispopuphotkey(key) || w_ishotkey(key) || w_menuclick(key)) {
      result = key;
      break;
    }
    if (key == K_ENTER) {
      if (e[m->curitem].isok()) {
        chosen = e[m->curitem].action;
        w_lastitem = &e[m->curitem];
        result = K_ENTER;
        break;
      }
      continue;
    }
    if (key == K_ESC) {
      w_pullopen = 0;
      result = 0;
      break;
    }
    if (key == K_F10 || key == K_LEFT || key == K_RIGHT) {
      result = key;
      break;
    }
    if (key == K_UP) {
      m->curitem = (short)(m->curitem == 0 ? n - 1 : m->curitem - 1);
      if (isseparator(&e[m->curitem])) m->curitem--;
    } else if (key == K_DOWN) {
      m->curitem = (short)(m->curitem == n - 1 ? 0 : m->curitem + 1);
      if (isseparator(&e[m->curitem])) m->curitem++;
    } else if (K_ISMOUSE(key)) {
      int r = K_CLICKROW(key) - 3;
      if (r >= 0 && r < n && !isseparator(&e[r])) m->curitem = (short)r;
    }
  }
  w_popclose(&pop);
  return result;
}

void w_processmenu(void) {
  w_popup pop;
  w_popopen(&pop, 1, 1, P_COLS, 2);
  chosen = nullptr;
  w_cmd cmd = nullptr;
  u_inmenu = 1;
  w_updatestatus(W_STMENU);

  w_drawmenubar();
  int redraw = 0;
  for (;;) {
    if (redraw) {
      w_drawmenubar();
      redraw = 0;
    }
    menutitle *m = &w_menubar[w_curmenu];
    int key;
    if (w_pullopen && m->isok()) {
      key = w_pulldown();
      if (key == K_ENTER) {
        cmd = chosen;
        break;
      }
    } else {
      key = w_getch(-1, W_MMENU);
      w_hidemouse();
    }
    if (key == 0) {
      redraw = 1;
    } else if (key == K_F1) {
      w_help(m->topic);
    } else if (key == K_SHIFTF1) {
      w_help(w_lasthelp);
    } else if (w_menuletter(key) || w_ispopuphotkey(key)) {
      redraw = 1;
    } else if (w_ishotkey(key)) {
      cmd = w_hotfunc;
      break;
    } else if (key == K_ESC || key == K_F10) {
      break;
    } else if (key == K_ENTER) {
      if (m->isok()) {
        w_pullopen = 1;
        redraw = 1;
      }
    } else if (key == K_LEFT) {
      w_curmenu = w_curmenu == 0 ? W_NTITLES - 1 : w_curmenu - 1;
      redraw = 1;
    } else if (key == K_RIGHT) {
      w_curmenu = w_curmenu == W_NTITLES - 1 ? 0 : w_curmenu + 1;
      redraw = 1;
    } else if (w_menuclick(key)) {
      redraw = 1;
    }
  }

  w_popclose(&pop);
  u_inmenu = 0;
  w_updatestatus(W_STMENU);
  if (cmd) cmd();
}

void w_resetmenu(void) {
  int col = 1;
  for (int i = 0; i < W_NTITLES; i++) {
    col += 2;
    w_menubar[i].column = (unsigned char)col;
    col += shownlen(w_menubar[i].title);
    w_menubar[i].curitem = 0;
  }
  w_curmenu = 0;
  w_pullopen = 0;
  w_lastitem = nullptr;
  w_hotfunc = nullptr;
  u_inmenu = 0;
  chosen = nullptr;
}
