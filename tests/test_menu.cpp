/* test_menu.cpp: menu bar, pull-downs, hot letters, hot keys, clicks */
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "cmd/menutab.h"
#include "cmd/sysmenu.h"
#include "ui/help.h"
#include "ui/input.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/menu.h"

#include "design/block.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/screen.h"
#include "files/project.h"
#include "cmd/paint.h"
#include "cmd/pagescr.h"
#include "ui/canvas.h"

namespace {

/* opens the menu bar as F10 in the design area does; the key script runs
** inside it */
int runmenu(std::initializer_list<int> keys) {
  th_keys(keys);
  return th_run([] { w_processmenu(); });
}

menuitem *entry(int title, int i) { return &w_menubar[title].items[i]; }

/* the index of the entry whose caption is text in title */
int indexof(int title, const char *text) {
  for (int i = 0; w_menubar[title].items[i].caption[0]; i++)
    if (strcmp(w_menubar[title].items[i].caption, text) == 0) return i;
  return -1;
}

struct Menu : ::testing::Test {
  void SetUp() override { th_reset(); }
};

TEST_F(Menu, BarTitlesStandAtTheirColumnsWithHelpLine) {
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_line(1).substr(0, 42), "  System  File  Fld/DBF  Paint  Page/Scr  ");
  const int cols[W_NTITLES] = {3, 11, 17, 26, 33};
  for (int i = 0; i < W_NTITLES; i++) EXPECT_EQ(w_menubar[i].column, cols[i]) << i;
  EXPECT_EQ(th_line(2), std::string("About Telarion; Memory available; DOS shell; Quit.") +
                            std::string(30, ' '));
  EXPECT_EQ(th_attr(1, 2), u_def.helpattr);
  EXPECT_EQ(th_attr(80, 2), u_def.helpattr);
  /* the current title is highlighted, the others show their hot letter */
  EXPECT_EQ(th_attr(3, 1), u_def.selattr);
  EXPECT_EQ(th_attr(11, 1), u_def.hotattr);
  EXPECT_EQ(th_attr(12, 1), u_def.normattr);
  EXPECT_EQ(th_attr(21, 1), u_def.hotattr); /* the D of Fld/DBF */
  EXPECT_EQ(th_attr(80, 1), u_def.normattr);
  EXPECT_EQ(u_inmenu, 1);
}

TEST_F(Menu, DrawItemStyles) {
  struct {
    int style;
    int first, hot, rest;
  } cases[] = {
    {0, u_def.offattr, u_def.offattr, u_def.offattr},
    {1, u_def.normattr, u_def.hotattr, u_def.normattr},
    {2, u_def.selattr, u_def.selattr, u_def.selattr},
  };
  for (auto &c : cases) {
    p_window(1, 1, 80, 25);
    p_gotoxy(5, 10);
    w_drawitem("Wr~ite", c.style);
    EXPECT_EQ(th_text(5, 10, 6), "Write ") << c.style;
    EXPECT_EQ(th_attr(5, 10), c.first) << c.style;
    EXPECT_EQ(th_attr(7, 10), c.hot) << c.style;
    EXPECT_EQ(th_attr(9, 10), c.rest) << c.style;
  }
  /* colours are taken at every drawing */
  u_def.hotattr = 0x1C;
  p_gotoxy(5, 11);
  w_drawitem("~Zap", 1);
  EXPECT_EQ(th_attr(5, 11), 0x1C);
}

TEST_F(Menu, PullDownGeometryAndColours) {
  /* Fld/DBF: 15 entries, captions 14 wide, title at column 17 */
  ASSERT_EQ(runmenu({K_RIGHT, K_RIGHT, K_ENTER}), P_EXIT_SCRIPTEND);
  const int x = 17, m = 14, n = 15;
  EXPECT_EQ((unsigned char)th_raw(x, 3, 1)[0], 218);
  EXPECT_EQ((unsigned char)th_raw(x + m + 2, 3, 1)[0], 191);
  EXPECT_EQ((unsigned char)th_raw(x, n + 4, 1)[0], 192);
  EXPECT_EQ(th_attr(x + m + 3, 5), 0); /* shadow column */
  EXPECT_EQ(th_attr(x + 1, n + 5), 0); /* shadow line */
  /* separators join the frame: row of entry 4 */
  std::string sep = th_raw(x, 4 + 4, m + 3);
  EXPECT_EQ((unsigned char)sep[0], 195);
  EXPECT_EQ((unsigned char)sep[m + 2], 180);
  for (int i = 1; i <= m + 1; i++) EXPECT_EQ((unsigned char)sep[i], 196) << i;
  /* the first entry is highlighted and its help line shown */
  EXPECT_EQ(th_text(x + 2, 4, 13), "Read DBF  ^F3");
  EXPECT_EQ(th_attr(x + 2, 4), u_def.selattr);
  EXPECT_EQ(th_line(2).find("Open a new database file and read in field definitions from it."), 0u);
  /* enabled entries: normal text, hot letter; disabled ones dimmed */
  int zap = indexof(2, "~Zap Memory   ");
  EXPECT_EQ(th_attr(x + 2, zap + 4), u_def.hotattr);
  EXPECT_EQ(th_attr(x + 3, zap + 4), u_def.normattr);
  int wr = indexof(2, "Wr~ite Mem    ");
  EXPECT_EQ(th_text(x + 2, wr + 4, 9), "Write Mem");
  for (int i = 0; i < 13; i++) EXPECT_EQ(th_attr(x + 2 + i, wr + 4), u_def.offattr) << i;
  int mv = indexof(2, "Move ~Field   "); /* no field under the cursor */
  EXPECT_EQ(th_attr(x + 7, mv + 4), u_def.offattr);
}

TEST_F(Menu, NavigationBetweenTitlesAndOut) {
  /* Enter opens System, Right moves on with the pull-down open */
  ASSERT_EQ(runmenu({K_ENTER, K_RIGHT}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_curmenu, 1);
  EXPECT_EQ(w_pullopen, 1);
  EXPECT_EQ(th_text(13, 4, 13), "Read TLF  *F2");
  th_reset();
  EXPECT_EQ(runmenu({K_ENTER, K_RIGHT, K_ESC, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_curmenu, 1);
  EXPECT_EQ(w_pullopen, 0);
  EXPECT_EQ(u_inmenu, 0);
  /* Left from the first title wraps to the last, Right from the last to the first */
  th_reset();
  EXPECT_EQ(runmenu({K_LEFT, K_F10}), TH_RETURNED);
  EXPECT_EQ(w_curmenu, 4);
  EXPECT_EQ(runmenu({K_RIGHT, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_curmenu, 0);
}

TEST_F(Menu, LinesOneAndTwoComeBack) {
  p_window(1, 1, 80, 25);
  p_textattr(0x3F);
  p_gotoxy(1, 1);
  p_cputs("first line");
  p_gotoxy(1, 2);
  p_cputs("second line");
  p_gotoxy(7, 9);
  ASSERT_EQ(runmenu({K_ENTER, K_DOWN, K_ESC, K_ESC}), TH_RETURNED);
  EXPECT_EQ(th_text(1, 1, 12), "first line  ");
  EXPECT_EQ(th_text(1, 2, 12), "second line ");
  EXPECT_EQ(th_attr(1, 1), 0x3F);
  EXPECT_EQ(th_line(5).find("Core"), std::string::npos);
  EXPECT_EQ(p_wherex(), 7);
  EXPECT_EQ(p_wherey(), 9);
}

TEST_F(Menu, SeparatorsAreSkipped) {
  int writeas = indexof(1, "Write A~s  ^F2");
  int genfmt = indexof(1, "~Gen FMT    ^F");
  int clear = indexof(1, "~Clear All    ");
  ASSERT_EQ(genfmt, writeas + 2);
  w_curmenu = 1;
  w_pullopen = 1;
  w_menubar[1].curitem = (short)writeas;
  ASSERT_EQ(runmenu({K_DOWN, K_ESC, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_menubar[1].curitem, genfmt);
  w_pullopen = 1;
  w_menubar[1].curitem = (short)genfmt;
  ASSERT_EQ(runmenu({K_UP, K_ESC, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_menubar[1].curitem, writeas);
  w_pullopen = 1;
  w_menubar[1].curitem = 0;
  ASSERT_EQ(runmenu({K_UP, K_ESC, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_menubar[1].curitem, clear);
  w_pullopen = 1;
  ASSERT_EQ(runmenu({K_DOWN, K_ESC, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_menubar[1].curitem, 0);
}

TEST_F(Menu, HotLetters) {
  /* title letters: case-blind, the A of P~age/Scr, not the P of ~Paint */
  EXPECT_EQ(w_menuletter('a'), 1);
  EXPECT_EQ(w_curmenu, 4);
  EXPECT_EQ(w_pullopen, 1);
  EXPECT_EQ(w_menuletter('D'), 1);
  EXPECT_EQ(w_curmenu, 2);
  EXPECT_EQ(w_menuletter('x'), 0);
  EXPECT_EQ(w_menuletter('1'), 0);
  EXPECT_EQ(w_menuletter(K_ALTS), 0);
  EXPECT_EQ(w_menuletter(K_MAKECLICK(0, 2)), 0);
  EXPECT_EQ(w_curmenu, 2);
  /* entry letters of the current pull-down; disabled ones are passed over */
  w_curmenu = 2;
  EXPECT_EQ(w_itemletter('z'), 1);
  EXPECT_EQ(w_menubar[2].curitem, indexof(2, "~Zap Memory   "));
  EXPECT_EQ(w_itemletter('I'), 0); /* Wr~ite Mem is never enabled */
  EXPECT_EQ(w_itemletter('A'), 0); /* Re~ad Mem likewise */
  EXPECT_EQ(w_menubar[2].curitem, indexof(2, "~Zap Memory   "));
  /* D: "~Del DBF" is the first entry with that letter */
  EXPECT_EQ(w_itemletter('d'), 1);
  EXPECT_EQ(w_menubar[2].curitem, indexof(2, "~Del DBF      "));
}

TEST_F(Menu, DisabledEntriesCannotBeChosen) {
  int usage = indexof(1, "Gen ~Usage Rep");
  w_curmenu = 1;
  w_pullopen = 1;
  w_menubar[1].curitem = (short)usage;
  /* Enter and the letter do nothing: the pull-down is still open after them */
  ASSERT_EQ(runmenu({K_ENTER, 'u', 'U'}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_lastitem, nullptr);
  EXPECT_EQ(w_pullopen, 1);
  EXPECT_EQ(th_attr(13, usage + 4), u_def.selattr); /* highlighted all the same */
  EXPECT_EQ(th_line(2).find("Generate usage report for all database fields and screens."), 0u);
}

TEST_F(Menu, HotKeys) {
  EXPECT_EQ(w_ishotkey(K_ALTX), 1);
  EXPECT_EQ(w_hotfunc, m_quit);
  EXPECT_EQ(w_ishotkey(K_F2), 1);
  EXPECT_EQ(w_hotfunc, f_writetlr);
  /* the paste buffer is empty: found, stored, but not enabled */
  EXPECT_EQ(w_ishotkey(K_ALTF4), 0);
  EXPECT_EQ(w_hotfunc, s_pasteblock);
  /* page 0 has no page before it */
  EXPECT_EQ(w_ishotkey(K_CTRLPGUP), 0);
  EXPECT_EQ(w_hotfunc, s_pageup);
  w_hotfunc = nullptr;
  EXPECT_EQ(w_ishotkey('a'), 0);
  EXPECT_EQ(w_ishotkey(0), 0); /* entries without a hot key never match */
  EXPECT_EQ(w_ishotkey(K_F10), 0);
  EXPECT_EQ(w_hotfunc, nullptr);
  /* Alt keys of the titles */
  EXPECT_EQ(w_ispopuphotkey(K_ALTF), 1);
  EXPECT_EQ(w_curmenu, 1);
  EXPECT_EQ(w_pullopen, 1);
  EXPECT_EQ(w_ispopuphotkey(K_ALTX), 0);
  EXPECT_EQ(w_curmenu, 1);
}

TEST_F(Menu, AltKeyOpensPullDownAtOnce) {
  ASSERT_EQ(w_ispopuphotkey(K_ALTF), 1);
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(13, 4, 13), "Read TLF  *F2");
  EXPECT_EQ(th_attr(11, 1), u_def.selattr);
  /* another Alt key inside the pull-down moves to that title */
  ASSERT_EQ(runmenu({K_ALTP}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_curmenu, 3);
  EXPECT_EQ(th_text(28, 4, 12), "Box       F4");
}

TEST_F(Menu, HotKeyInsidePullDownRunsAfterClosing) {
  /* Alt-X from the open File pull-down quits without a question */
  w_curmenu = 1;
  w_pullopen = 1;
  EXPECT_EQ(runmenu({K_ALTX}), 0);
  EXPECT_EQ(u_inmenu, 0);
  EXPECT_EQ(w_lastitem, nullptr);
}

TEST_F(Menu, HotKeyInsidePullDownRunsOnTheRestoredScreen) {
  /* Ctrl-T centres the cursor row; had it run before lines 1 and 2 came
  ** back, the restore would put the old, uncentred row over its work */
  s_expandscreen();
  memcpy(canvas[0], "HELLO", 5);
  s_drawscreen(0, 0);
  u_curry = 0;
  u_currx = 0;
  w_curmenu = 1;
  w_pullopen = 1;
  ASSERT_EQ(runmenu({K_CTRLT}), TH_RETURNED);
  EXPECT_EQ(th_line(1), std::string(37, ' ') + "HELLO" + std::string(38, ' '));
  EXPECT_EQ(th_attr(38, 1), u_def.designattr);
  EXPECT_EQ(th_text(1, 2, 20), std::string(20, ' '));
  EXPECT_EQ(th_text(11, 3, 5), "     "); /* the pull-down is gone */
  EXPECT_EQ(w_lastitem, nullptr);
}

TEST_F(Menu, ClicksOnTheBar) {
  ASSERT_EQ(runmenu({K_ESC}), TH_RETURNED); /* draws the bar once */
  EXPECT_EQ(w_menuclick(K_MAKECLICK(0, 16)), 1); /* column 17 */
  EXPECT_EQ(w_curmenu, 2);
  EXPECT_EQ(w_pullopen, 1);
  w_pullopen = 0;
  EXPECT_EQ(w_menuclick(K_MAKECLICK(0, 23)), 0); /* column 24, blank */
  EXPECT_EQ(w_menuclick(K_MAKECLICK(0, 22)), 1); /* column 23, the F */
  EXPECT_EQ(w_menuclick(K_MAKECLICK(0, 1)), 0);  /* column 2 */
  EXPECT_EQ(w_menuclick(K_MAKECLICK(0, 39)), 1); /* last letter of P~age/Scr */
  EXPECT_EQ(w_curmenu, 4);
  EXPECT_EQ(w_menuclick(K_MAKECLICK(0, 40)), 0);
  EXPECT_EQ(w_menuclick(K_MAKECLICK(1, 16)), 0); /* line 2 */
  EXPECT_EQ(w_menuclick(17), 0);                 /* not a mouse code */
  EXPECT_EQ(w_curmenu, 4);
}

TEST_F(Menu, ChosenEntryRunsAfterClosingAndIsRepeated) {
  /* About through its letter; its box shows over the restored screen */
  ASSERT_EQ(runmenu({K_ENTER, 'a'}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_lastitem, entry(0, 0));
  EXPECT_EQ(u_inmenu, 0);
  EXPECT_NE(th_screen().find("Telarion V2.00"), std::string::npos) << th_screen();
  EXPECT_EQ(th_line(1).find("System"), std::string::npos);
  EXPECT_EQ(th_attr(40, 12), u_def.infoattr);
  /* the right mouse button repeats it */
  p_window(1, 1, 80, 25);
  p_textattr(7);
  p_clrscr();
  ASSERT_EQ(th_run([] { w_dolast(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Telarion V2.00"), std::string::npos) << th_screen();
}

TEST_F(Menu, HotKeysDoNotChangeTheLastItem) {
  /* Core Left chosen with Enter (its box closed by Esc), then a hot key */
  ASSERT_EQ(runmenu({K_ENTER, K_DOWN, K_ENTER, K_ESC}), TH_RETURNED);
  EXPECT_EQ(w_lastitem, entry(0, 1));
  EXPECT_EQ(runmenu({K_ESC, K_ALTX}), 0);
  EXPECT_EQ(w_lastitem, entry(0, 1));
  EXPECT_EQ(w_hotfunc, m_quit);
}

TEST_F(Menu, DoLastWithNothingOrDisabled) {
  ASSERT_EQ(th_run([] { w_dolast(); }), TH_RETURNED); /* nothing chosen yet */
  /* About, chosen last, but disabled now: its box must not open (it
  ** would wait for a key and end the script) */
  menuitem *about = entry(0, 0);
  w_lastitem = about;
  about->isok = w_neverok;
  int rc = th_run([] { w_dolast(); });
  about->isok = w_alwaysok;
  EXPECT_EQ(rc, TH_RETURNED);
  EXPECT_EQ(th_run([] { w_dolast(); }), P_EXIT_SCRIPTEND);
}

TEST_F(Menu, StateIsKeptBetweenUses) {
  /* Core Left chosen: the next F10 shows System open at Core Left */
  ASSERT_EQ(runmenu({K_ENTER, K_DOWN, K_ENTER, K_ESC}), TH_RETURNED);
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(5, 5, 10), "Core Left ");
  EXPECT_EQ(th_attr(5, 5), u_def.selattr);
  EXPECT_EQ(th_text(1, 2, 20), "Display the ammount ");
  /* after Esc closed the pull-down, the next F10 shows the bar alone */
  ASSERT_EQ(runmenu({K_ESC, K_ESC}), TH_RETURNED);
  p_window(1, 1, 80, 25);
  p_textattr(7);
  p_clrscr(); /* the first run above stopped with its pull-down drawn */
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(5, 5, 10), std::string(10, ' '));
  EXPECT_EQ(w_menubar[0].curitem, 1);
}

TEST_F(Menu, ClicksInsideTheMenu) {
  w_initmouse();
  ASSERT_TRUE(w_mousepresent);
  /* Fld/DBF open: screen row 3 + i is entry i; entry 4 is a separator */
  w_curmenu = 2;
  w_pullopen = 1;
  /* a still mouse after each click keeps two clicks from making a double one */
  p_scriptclick(0, 20, 3 + 2);
  p_scriptmotion(0, 0);
  p_scriptclick(0, 20, 3 + 4);
  p_scriptmotion(0, 0);
  p_scriptclick(0, 20, 3 + 20);
  p_scriptmotion(0, 0);
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_menubar[2].curitem, 2);
  EXPECT_EQ(th_attr(19, 6), u_def.selattr);
  /* a click on the bar moves to that title with its pull-down open */
  p_scriptclick(0, 26, 0);
  p_scriptmotion(0, 0);
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_curmenu, 3);
  EXPECT_EQ(w_pullopen, 1);
  EXPECT_EQ(th_text(28, 4, 12), "Box       F4");
  /* a double click chooses the highlighted entry */
  w_curmenu = 0;
  w_menubar[0].curitem = 1;
  p_scriptclick(0, 5, 10);
  p_scriptclick(0, 5, 10);
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(w_lastitem, entry(0, 1));
  EXPECT_NE(th_screen().find("Total unused memory"), std::string::npos) << th_screen();
}

TEST_F(Menu, HelpTopicsOfTitlesAndEntries) {
  ASSERT_EQ(th_run([] { w_initmenu(); }), TH_RETURNED);
  struct {
    const char *name;
    std::initializer_list<int> keys;
    int last; /* w_lasthelp before */
    int topic;
  } cases[] = {
    {"F1 on the File title", {K_RIGHT, K_F1}, 0, 10},
    {"F1 on Core Left", {K_ENTER, K_DOWN, K_F1}, 0, 210},
    {"F1 on Clear All", {K_RIGHT, K_ENTER, K_UP, K_F1}, 0, 220},
    {"Shift-F1 on the bar", {K_SHIFTF1}, 210, 210},
    {"Shift-F1 in a pull-down", {K_ENTER, K_SHIFTF1}, 220, 220},
  };
  for (auto &c : cases) {
    w_resetmenu();
    w_lasthelp = c.last;
    p_window(1, 1, 80, 25);
    p_textattr(7);
    p_clrscr(); /* nothing left of the previous case */
    EXPECT_EQ(runmenu(c.keys), P_EXIT_SCRIPTEND) << c.name;
    EXPECT_EQ(w_lasthelp, c.topic) << c.name;
    EXPECT_EQ(th_text(37, 5, 6), " Help ") << c.name << th_screen();
  }
}

TEST_F(Menu, ResetPutsEverythingBack) {
  w_curmenu = 3;
  w_pullopen = 1;
  w_lastitem = entry(0, 0);
  w_hotfunc = m_about;
  u_inmenu = 1;
  w_menubar[2].curitem = 5;
  w_resetmenu();
  EXPECT_EQ(w_curmenu, 0);
  EXPECT_EQ(w_pullopen, 0);
  EXPECT_EQ(w_lastitem, nullptr);
  EXPECT_EQ(w_hotfunc, nullptr);
  EXPECT_EQ(u_inmenu, 0);
  for (int i = 0; i < W_NTITLES; i++) EXPECT_EQ(w_menubar[i].curitem, 0);
}

TEST_F(Menu, StatusLineShowsBackWhileActive) {
  ASSERT_EQ(runmenu({}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(72, 25, 8), "BACK-F10");
  ASSERT_EQ(runmenu({K_ESC}), TH_RETURNED);
  EXPECT_EQ(th_text(72, 25, 8), "MENU-F10");
}

/* a menu text as the user reads it: no "~", no hot key after it */
std::string menuname(const char *caption) {
  std::string s;
  for (const char *c = caption; *c; c++)
    if (*c != '~') s += *c;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t sp = s.rfind(' ');
  if (sp != std::string::npos) {
    std::string last = s.substr(sp + 1);
    if (strchr("*^@", last[0]) || last.rfind("Alt-", 0) == 0 ||
        (last[0] == 'F' && last.size() > 1 && isdigit((unsigned char)last[1])))
      s.erase(sp);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/* README's menu table names every entry, dimmed ones too, as the menus do */
TEST(MenuReadme, NamesTheEntriesAsTheMenusDo) {
  std::string readme = th_readfile(th_srcdir() + "/README.md");
  ASSERT_FALSE(readme.empty());
  for (int t = 0; t < W_NTITLES; t++) {
    std::string title = menuname(w_menubar[t].title);
    size_t at = readme.find("\n| " + title + " (Alt-");
    ASSERT_NE(at, std::string::npos) << title;
    size_t cell = readme.find(" | ", at + 1) + 3, end = readme.find('\n', at + 1);
    std::string row = readme.substr(cell, end - cell);
    if (row.size() >= 2 && row.compare(row.size() - 2, 2, " |") == 0) row.erase(row.size() - 2);
    /* the entries, their notes in parentheses left aside */
    std::vector<std::string> shown;
    std::string name;
    int depth = 0;
    for (size_t i = 0; i <= row.size(); i++) {
      char c = i < row.size() ? row[i] : ',';
      if (c == '(') depth++;
      if (depth == 0 && c == ',') {
        while (!name.empty() && name.back() == ' ') name.pop_back();
        shown.push_back(name);
        name.clear();
        if (i + 1 < row.size() && row[i + 1] == ' ') i++;
      } else if (depth == 0) {
        name += c;
      }
      if (c == ')') depth--;
    }
    std::vector<std::string> menu;
    for (const menuitem *e = w_menubar[t].items; e->caption[0]; e++)
      if (strcmp(e->caption, "-") != 0) menu.push_back(menuname(e->caption));
    EXPECT_EQ(shown, menu) << title;
  }
}

}  // namespace
