/*
** menu.cpp
** The menu bar and its pull-downs over the table they are given: hot
** letters, hot keys, the mouse, and the command chosen last.
*/
#include "ui/menu.h"

#include <stddef.h>
#include <string.h>

#include "design/config.h"
#include "platform/platform.h"
#include "ui/help.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/window.h"

// Runs the menu as two nested key loops, w_processmenu for the bar and w_pulldown for the list
// under one title. They share w_curmenu, the title selected, and w_pullopen, which says that its
// list should be open; w_pulldown can therefore hand a key back and the bar loop opens the next
// list by itself. A picked action is only noted, in chosen or w_hotfunc, and called after the
// popups are closed. w_setmenubar has to supply the table first, and w_drawmenubar or w_resetmenu
// the title columns that pull-downs and clicks use.
int w_alwaysok(void) { return 1; }
int w_neverok(void) { return 0; }

menutitle *w_menubar = nullptr;
int w_ntitles = 0;

// Keeps the pointer, not a copy: the table must outlive its use and be writable, since column and
// curitem are stored in it. The selection and the last item stay as they were until w_resetmenu.
void w_setmenubar(menutitle *bar, int n) {
  w_menubar = bar;
  w_ntitles = n;
}

int w_curmenu = 0;
// Stays set after a command was picked or F10 pressed, so the next w_processmenu opens the same
// list at once; Esc in the list clears it.
int w_pullopen = 0;
// Set by picks inside a pull-down, not by hot keys.
menuitem *w_lastitem = nullptr;
w_cmd w_hotfunc = nullptr;
int u_inmenu = 0;

/* the command the pull-down chose, run once the menu has closed */
static w_cmd chosen = nullptr;

static int isseparator(const menuitem *e) { return strcmp(e->caption, "-") == 0; }

// The list ends at the first entry with an empty caption.
static int itemcount(const menuitem *e) {
  int n = 0;
  while (e[n].caption[0] != '\0') n++;
  return n;
}

/* c in upper case when it is a letter, else 0 */
static int foldletter(int c) {
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c >= 'A' && c <= 'Z' ? c : 0;
}

/* the hot letter of a text in upper case, or 0 when it has none */
static int hotletter(const char *text) {
  const char *t = strchr(text, '~');
  // "E~xit" gives X; a "~" at the very end is followed by the NUL, which folds to 0.
  return t ? foldletter((unsigned char)t[1]) : 0;
}

/* The first of n entries, size bytes apart from first, whose text (at
** offset text) has key as its hot letter and whose predicate (at offset
** pred) allows it; -1 when none, or key is no letter. */
static int findletter(int key, const void *first, size_t size, size_t text, size_t pred, int n) {
  key = key >= 0 && key < 256 ? foldletter(key) : 0;
  // Without this return, key 0 would match each text that has no hot letter.
  if (!key) return -1;
  for (int i = 0; i < n; i++) {
    // Stepping by size and byte offsets lets one search serve both menutitle and menuitem tables.
    const char *e = (const char *)first + (size_t)i * size;
    if (hotletter(e + text) == key && (*(const w_pred *)(e + pred))()) return i;
  }
  return -1;
}

/* the length of a text as shown, without its "~" */
static int shownlen(const char *text) {
  // Takes off one "~" while w_drawitem drops each of them, so a text may hold one at most: "E~xit"
  // is 5 bytes and 4 cells.
  int n = (int)strlen(text);
  return strchr(text, '~') ? n - 1 : n;
}

static int style(w_pred isok) { return isok() ? 1 : 0; }

// Style 0 is a refused entry, 2 the selected one, anything else normal; only the normal style
// gives the hot letter its own colour.
void w_drawitem(const char *text, int style) {
  for (const char *t = text; *t; t++) {
    if (*t == '~') {
      // Stepping over a final "~" would carry the loop past the NUL.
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
  for (int i = 0; i < w_ntitles; i++) {
    menutitle *m = &w_menubar[i];
    p_textattr(u_def.normattr);
    p_cputs("  ");
    // Taken after the two blanks, so this is the first letter's column, where the pull-down opens
    // and the click range starts.
    m->column = (unsigned char)p_wherex();
    w_drawitem(m->title, i == w_curmenu ? 2 : style(m->isok));
  }
  p_textattr(u_def.normattr);
  p_clreol();
  w_dispmsg(w_menubar[w_curmenu].helpline);
}

int w_ispopuphotkey(int key) {
  for (int i = 0; i < w_ntitles; i++) {
    if (w_menubar[i].hotkey == key && w_menubar[i].isok()) {
      w_curmenu = i;
      w_pullopen = 1;
      return 1;
    }
  }
  return 0;
}

// The first entry with this key decides, even when its predicate refuses it. w_hotfunc is set in
// that case too, so callers use it only after a 1.
int w_ishotkey(int key) {
  if (key == 0) return 0; /* hot key 0 means none */
  for (int i = 0; i < w_ntitles; i++) {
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
  // The predicate is asked again because what it allows may have changed since the item was
  // picked.
  if (w_lastitem && w_lastitem->isok() && w_lastitem->action) w_lastitem->action();
}

int w_menuletter(int key) {
  int i = findletter(key, w_menubar, sizeof(menutitle), offsetof(menutitle, title),
                     offsetof(menutitle, isok), w_ntitles);
  if (i < 0) return 0;
  w_curmenu = i;
  w_pullopen = 1;
  return 1;
}

/* (a separator has no hot letter) */
int w_itemletter(int key) {
  menutitle *m = &w_menubar[w_curmenu];
  int i = findletter(key, m->items, sizeof(menuitem), offsetof(menuitem, caption),
                     offsetof(menuitem, isok), itemcount(m->items));
  if (i < 0) return 0;
  m->curitem = (short)i;
  return 1;
}

int w_menuclick(int key) {
  if (!K_ISMOUSE(key) || K_CLICKROW(key) != 0) return 0;
  // Click columns count from 0, title columns from 1: a title at column 3 showing 4 letters
  // answers to clicked columns 2 to 5.
  int k = K_CLICKCOL(key) + 1;
  for (int i = 0; i < w_ntitles; i++) {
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

/* the frame of the pull-down of n entries e, w wide, at column x, and
** its entries */
static void drawpulldown(menuitem *e, int n, int x, int w) {
  // The last column and row are the shadow. With x = 3 and w = 10 the borders stand at 3 and 15,
  // the 11 inner cells at 4 to 14 and the shadow at 16.
  w_drawbox(x, 3, x + w + 3, n + 5, 0, 1, u_def.normattr, nullptr);
  p_window(x + 1, 4, x + w + 1, n + 3);
  p_textattr(u_def.normattr);
  p_clrscr();
  // Back to the whole screen, since drawentry and the separators use screen coordinates.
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
  p_window(1, 1, P_COLS, P_ROWS);
  drawpulldown(e, n, x, w);

  int last = -1, result = 0;
  for (;;) {
    // curitem lives in the table, so a list reopens on the entry it was left at; a value outside
    // the list falls back to the first.
    if (m->curitem < 0 || m->curitem >= n) m->curitem = 0;
    if (m->curitem != last) {
      if (last >= 0) drawentry(e, last, x, style(e[last].isok));
      drawentry(e, m->curitem, x, 2);
      w_dispmsg(e[m->curitem].helpline);
      last = m->curitem;
    }
    // Topic -1 brings F1 back here, where the highlighted entry's own topic is known. This mode
    // shows the mouse pointer, hence the hiding before anything is drawn.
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
    // Tried first, so a letter of the open list wins over the hot keys. findletter has already
    // asked the predicate, which Enter below must do itself.
    if (w_itemletter(key)) {
      chosen = e[m->curitem].action;
      w_lastitem = &e[m->curitem];
      result = K_ENTER;
      break;
    }
    // These tests may already have moved w_curmenu; the key is still returned, and w_processmenu
    // tests it again to act on it.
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
      // Leaves the list but not the menu: the 0 makes w_processmenu redraw the bar and wait there.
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
      // One extra step is enough as long as separators stand singly between entries: with one at
      // 2, Up from 3 lands on 1.
      if (isseparator(&e[m->curitem])) m->curitem--;
    } else if (key == K_DOWN) {
      m->curitem = (short)(m->curitem == n - 1 ? 0 : m->curitem + 1);
      if (isseparator(&e[m->curitem])) m->curitem++;
    } else if (K_ISMOUSE(key)) {
      // Entry i is drawn on row i + 4 counted from 1, which is click row i + 3: click row 5
      // selects entry 2. The click only moves the highlight.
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
  /* the bar and its pull-downs keep to the top left, in 80 columns */
  p_window(1, 1, P_COLS, P_ROWS);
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
    // A title whose predicate refuses keeps its list shut even with w_pullopen set, and the bar
    // reads the key itself.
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
      w_curmenu = w_curmenu == 0 ? w_ntitles - 1 : w_curmenu - 1;
      redraw = 1;
    } else if (key == K_RIGHT) {
      w_curmenu = w_curmenu == w_ntitles - 1 ? 0 : w_curmenu + 1;
      redraw = 1;
    } else if (w_menuclick(key)) {
      redraw = 1;
    }
  }

  w_popclose(&pop);
  u_inmenu = 0;
  w_updatestatus(W_STMENU);
  // Called last, when the screen under the menu is back and u_inmenu is 0, so the command does not
  // run as part of the menu.
  if (cmd) cmd();
}

// Computes the columns as w_drawmenubar would place them, so clicks can be matched before the
// first drawing: titles showing 4 and 6 letters start at 3 and 9.
void w_resetmenu(void) {
  int col = 1;
  for (int i = 0; i < w_ntitles; i++) {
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
