/* test_app.cpp: configuration, start-up, the System menu commands */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/sysmenu.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/help.h"
#include "ui/keys.h"

namespace {

// Each test starts from a reset model in an empty directory, writes the TELAR.CFG or TELAR.PIK it
// needs, queues its keys and then runs a command, mostly through th_run. It checks the result
// code, the screen, the globals and the files left behind. P_EXIT_SCRIPTEND is often the expected
// result: the program was still waiting for a key, so its screen can be examined as it stood.
// SetUp runs once per test, so the tests that loop over a table call th_reset again for each row.
struct App : ::testing::Test {
  void SetUp() override { th_reset(); }
};

/* a program directory of its own inside the test's directory */
void progdir(const std::string &cfg, bool write) {
  mkdir("prog", 0777);
  if (write) th_writefile("prog/TELAR.CFG", cfg);
  char cwd[900];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The path is set even when no file is written, so the search cannot reach a TELAR.CFG beside
  // the real program. It ends in a slash, as file names are joined straight onto it. th_reset puts
  // the usual path back.
  snprintf(u_telarpath, sizeof u_telarpath, "%s/prog/", cwd);
}

// Puts the eight colours (hex) and six numbers (decimal) into one string in the order of the file,
// so that one comparison covers all fourteen and a failure shows them together.
std::string defstr(const telardef &d) {
  char buf[200];
  snprintf(buf, sizeof buf, "%02x %02x %02x %02x %02x %02x %02x %02x | %d %d %d %d %d %d",
           d.designattr, d.errattr, d.hotattr, d.offattr, d.normattr, d.helpattr,
           d.selattr, d.infoattr, d.mousedelay, d.defaction, d.defaliasopt,
           d.defgenflags, d.anchored, d.fmtwidth);
  return buf;
}

const char *const BUILTIN = "3f 4f 74 78 70 1e 0f 5e | 250 0 0 3 0 80";

// A row's expected string also shows which values must stay built-in. With "1f 2g 33" the first
// colour becomes 1f, the second takes the 2 before the bad letter, and reading stops there, so the
// third stays 74 and not 33. In the same way "7 x 9" sets only the first number.
TEST_F(App, ConfigurationFiles) {
  // 160 characters before the line end. The colours before the gap count, 33 and 44 do not, and
  // the rest of the line must not be taken for the second line: 7 and 8 still land in the numbers.
  std::string longline = "11 22" + std::string(150, ' ') + "33 44\n";
  struct {
    const char *name;
    bool here;           /* TELAR.CFG in the current directory */
    std::string cfg;
    bool there;          /* TELAR.CFG in the program's directory */
    std::string progcfg;
    const char *expect;
  } cases[] = {
    {"missing everywhere", false, "", false, "", BUILTIN},
    {"1f alone", true, "1f\n", false, "", "1f 4f 74 78 70 1e 0f 5e | 250 0 0 3 0 80"},
    {"first line only", true, "10 20 30 40 50 60 70 80\n", false, "",
     "10 20 30 40 50 60 70 80 | 250 0 0 3 0 80"},
    {"500 1", true, "3f 4f 74 78 70 1e 0f 5e\n500 1\n", false, "",
     "3f 4f 74 78 70 1e 0f 5e | 500 1 0 3 0 80"},
    {"all fourteen, CR LF, no final line end", true,
     "1 2 3 4 5 6 7 8\r\n9 10 11 12 1 132", false, "",
     "01 02 03 04 05 06 07 08 | 9 10 11 12 1 132"},
    {"stops at a bad item", true, "1f 2g 33\n7 x 9\n", false, "",
     "1f 02 74 78 70 1e 0f 5e | 7 0 0 3 0 80"},
    {"not a number at all", true, "zz 4f\n-\n", false, "", BUILTIN},
    {"empty first line", true, "\n1 2 3 4 5 6\n", false, "",
     "3f 4f 74 78 70 1e 0f 5e | 1 2 3 4 5 6"},
    {"low 8 bits of a colour", true, "1ff 0x2A\n", false, "",
     "ff 2a 74 78 70 1e 0f 5e | 250 0 0 3 0 80"},
    {"over-long line passed over", true, longline + "7 8\n", false, "",
     "11 22 74 78 70 1e 0f 5e | 7 8 0 3 0 80"},
    {"current directory wins", true, "11\n", true, "22\n500\n",
     "11 4f 74 78 70 1e 0f 5e | 250 0 0 3 0 80"},
    {"program directory second", false, "", true, "22\n500\n",
     "22 4f 74 78 70 1e 0f 5e | 500 0 0 3 0 80"},
  };
  for (auto &c : cases) {
    // Brings u_def back to the built-in values; otherwise a row would inherit the settings of the
    // row before it.
    th_reset();
    if (c.here) th_writefile("TELAR.CFG", c.cfg);
    progdir(c.progcfg, c.there);
    main_loadcfg();
    EXPECT_EQ(defstr(u_def), c.expect) << c.name;
  }
}

TEST_F(App, SettingsAfterTheTwoLines) {
  struct {
    const char *name, *cfg;
    // 1 for harbour, 0 for dbase, which is also the value when no line sets it.
    int dialect;
    const char *note; /* what was noted, "" for nothing */
  } cases[] = {
    {"name=value", "3f\n250\ndialect=harbour\n", 1, ""},
    {"blanks, letter case, CR LF", "3f\n250\r\n  Dialect =  HARBOUR \r\n", 1, ""},
    {"the last of two holds", "3f\n250\ndialect=harbour\ndialect=dbase\n", 0, ""},
    {"after blank lines", "3f\n250\n\n\ndialect=1\n", 1, ""},
    {"bare third line", "3f\n250\nharbour\n", 1, ""},
    {"unknown name ignored, the rest read", "3f\n250\ncolour=43\ndialect=harbour\n", 1,
     "TELAR.CFG line 3: unknown setting 'colour'.\n"},
    {"value not understood keeps the earlier one", "3f\n250\ndialect=harbour\ndialect=cobol\n",
     1, "TELAR.CFG line 4: dialect takes dbase or harbour.\n"},
    {"the bare word on any line", "3f\n250\n\nharbour\n", 1, ""},
    {"the bare number only on line 3", "3f\n250\n\n1\n", 0,
     "TELAR.CFG line 4: '1' is not a setting (name=value), eight colours or six numbers.\n"},
    {"control bytes of a name escaped", "3f\n250\n\x1b[2J=1\n", 0,
     "TELAR.CFG line 3: unknown setting '\\x1b[2J'.\n"},
  };
  for (auto &c : cases) {
    th_reset();
    th_writefile("TELAR.CFG", c.cfg);
    main_loadcfg();
    EXPECT_EQ(u_def.defdialect, c.dialect) << c.name;
    // Each file has 250 on its second line, and the settings after it must not disturb that.
    EXPECT_EQ(u_def.mousedelay, 250) << c.name;
    EXPECT_STREQ(u_cfgnote, c.note) << c.name;
  }
  /* a file of many bad lines keeps its note bounded, each line whole */
  th_reset();
  std::string many = "3f\n250\n";
  // Forty unknown names give forty messages, meant to be more than u_cfgnote can hold.
  for (int i = 0; i < 40; i++) many += "unknown" + std::to_string(i) + "=x\n";
  th_writefile("TELAR.CFG", many);
  main_loadcfg();
  std::string note = u_cfgnote;
  EXPECT_LT(note.size(), sizeof u_cfgnote);
  ASSERT_FALSE(note.empty());
  // A final line end shows that the last message was not cut in the middle.
  EXPECT_EQ(note.back(), '\n');
  // With start position 0, rfind can only match at the very beginning, so this is a test of the
  // prefix.
  EXPECT_EQ(note.rfind("TELAR.CFG line ", 0), 0u);
}

/* Each line is known by its form, so a file may hold settings alone, or
** the two groups of numbers in either order after them. */
TEST_F(App, EachLineIsKnownByItsForm) {
  struct {
    const char *name, *cfg, *expect;
    const char *page; /* the code page of new projects */
    int rows, cols;
    const char *note;
  } cases[] = {
    {"one setting alone", "codepage=PL852\n", BUILTIN, "PL852", 24, 80, ""},
    {"settings alone, any order", "size=60x200\n# a comment\ncodepage=PL852\n", BUILTIN,
     "PL852", 60, 200, ""},
    {"numbers before colours after a setting",
     "; comments start with # or ;\nsize=50x132\n500 1 0 3 1 80\n1f 4f 74 78 70 1e 0f 5e\n",
     "1f 4f 74 78 70 1e 0f 5e | 500 1 0 3 1 80", "EN", 50, 132, ""},
    {"eight colours on a later line", "dialect=harbour\n\n10 20 30 40 50 60 70 80\n",
     "10 20 30 40 50 60 70 80 | 250 0 0 3 0 80", "EN", 24, 80, ""},
    {"a bad colour, the rest taken", "1f zz\ncodepage=PL852\n",
     "1f 4f 74 78 70 1e 0f 5e | 250 0 0 3 0 80", "PL852", 24, 80,
     "TELAR.CFG line 1: 'zz' is not a colour; the colours from it on are left as they were.\n"},
    {"a misspelt name and a bad size", "sizes=50x132\nsize=20x80\ncodepage=PL852\n", BUILTIN,
     "PL852", 24, 80,
     "TELAR.CFG line 1: unknown setting 'sizes'.\n"
     "TELAR.CFG line 2: size takes ROWSxCOLS, 24x80 to 100x250.\n"},
    {"a line of no form", "codepage=PL852\nhello there\n", BUILTIN, "PL852", 24, 80,
     "TELAR.CFG line 2: 'hello there' is not a setting (name=value), eight colours or six "
     "numbers.\n"},
  };
  for (auto &c : cases) {
    th_reset();
    th_writefile("TELAR.CFG", c.cfg);
    main_loadcfg();
    EXPECT_EQ(defstr(u_def), c.expect) << c.name;
    // u_def holds what p_cpfind returns for a name, so the expected name goes through the same
    // lookup.
    EXPECT_EQ(u_def.codepage, p_cpfind(c.page)) << c.name;
    EXPECT_EQ(u_def.newrows, c.rows) << c.name;
    EXPECT_EQ(u_def.newcols, c.cols) << c.name;
    EXPECT_STREQ(u_cfgnote, c.note) << c.name;
  }
}

/* The example configuration holds every setting at its default. */
TEST_F(App, TheExampleConfigurationIsTheDefaults) {
  FILE *fp = fopen((th_srcdir() + "/examples/TELAR.CFG").c_str(), "r");
  ASSERT_NE(fp, nullptr);
  // Reads from the open stream directly, so neither the current directory nor the program's is
  // searched.
  main_readcfg(fp);
  fclose(fp);
  EXPECT_STREQ(u_cfgnote, "");
  telardef builtin = u_builtindef;
  // Compares the whole structure, and so also the settings defstr leaves out, such as dialect,
  // code page and the size of new screens.
  EXPECT_EQ(memcmp(&u_def, &builtin, sizeof builtin), 0) << defstr(u_def);
}

TEST_F(App, ResetAllRestoresBuiltInsAndProgramDir) {
  // These values differ from the built-in 3f and 80, so one left over would show.
  u_def.designattr = 1;
  u_def.fmtwidth = 5;
  strcpy(u_telarpath, "/nowhere/");
  u_resetall();
  EXPECT_EQ(defstr(u_def), BUILTIN);
  EXPECT_EQ(std::string(u_telarpath), p_programdir());
}

char *argv0[] = {(char *)"telarion", nullptr};

// Start-up without arguments. The result is the exit code when the program quits, or
// P_EXIT_SCRIPTEND when it still waits for a key.
int start(void) {
  return th_run([] { main_start(1, argv0); });
}

TEST_F(App, TitleWaitsForAKey) {
  // No key is queued, so the run ends at the first wait and the title is still on the screen.
  ASSERT_EQ(start(), P_EXIT_SCRIPTEND);
  for (int y = 1; y <= 4; y++) EXPECT_EQ(th_line(y), std::string(80, ' ')) << y;
  // 31 blanks, 14 characters and 35 blanks make the 80 columns, so the text starts in column 32,
  // where the colour is checked below.
  EXPECT_EQ(th_line(5), std::string(31, ' ') + "Telarion V2.00" + std::string(35, ' '));
  EXPECT_EQ(th_attr(32, 5), 7);
  EXPECT_EQ(th_attr(1, 1), 7);
}

TEST_F(App, StartShowsDesignAreaAndQuits) {
  // The title uses up this key; the design area then finds the script empty.
  th_keys({'x'});
  ASSERT_EQ(start(), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_line(5).find("Telarion"), std::string::npos) << th_screen();
  EXPECT_EQ(th_attr(1, 1), 0x3F);
  EXPECT_EQ(th_text(1, 25, 30), " NONAME  :NONAME  :00:00:00   ");
  EXPECT_EQ(th_text(58, 25, 3), "O F");

  th_reset();
  // The first key passes the title and Alt-X quits. Nothing was changed, so no question comes
  // between.
  th_keys({'x', K_ALTX});
  EXPECT_EQ(start(), 0);
  // Quitting leaves the pick file in the current directory.
  EXPECT_EQ(th_readfile("TELAR.PIK"), "NONAME NONAME 0 0 0\n");
  EXPECT_EQ(th_line(1), std::string(80, ' '));
  EXPECT_EQ(th_attr(1, 1), 7);
}

TEST_F(App, StartUpShowsWhatTheConfigurationDidNotUnderstand) {
  th_writefile("TELAR.CFG", "3f\n250\ncolour=43\n");
  // The blank passes the title, and the notice is then left waiting for a key.
  th_keys({' '});
  ASSERT_EQ(start(), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("TELAR.CFG line 3: unknown setting 'colour'.")) << th_screen();
  /* the key closes it and the designer is there */
  th_reset();
  th_writefile("TELAR.CFG", "3f\n250\ncolour=43\n");
  // One key for the title, one to close the notice, and an x that must arrive on the canvas.
  th_keys({' ', K_ESC, 'x'});
  ASSERT_EQ(start(), P_EXIT_SCRIPTEND);
  EXPECT_FALSE(th_screenhas("unknown setting")) << th_screen();
  EXPECT_EQ(th_text(1, 1, 1), "x");
}

TEST_F(App, ExtendedKeyAtTheTitleIsReadWhole) {
  /* Alt-X at the title: its scan code (45, '-') must not reach the canvas */
  th_keys({K_ALTX, 'a'});
  ASSERT_EQ(start(), P_EXIT_SCRIPTEND);
  // Only the a was typed: had the scan code come through, '-' would stand in column 1 and the a in
  // column 2.
  EXPECT_EQ(th_text(1, 1, 2), "a ") << th_screen();
}

TEST_F(App, StartReadsConfigurationAndPickFile) {
  th_writefile("TELAR.CFG", "1f\n");
  // The last two numbers are the cursor's row and column, here 3 and 7.
  th_writefile("TELAR.PIK", "NONAME NONAME 0 3 7\n");
  th_keys({' '});
  ASSERT_EQ(start(), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_attr(1, 1), 0x1F);
  EXPECT_EQ(u_curry, 3);
  EXPECT_EQ(u_currx, 7);
}

/* Unsaved changes at quit: save first, quit without saving, or stay.
** A save that does not happen (the name prompt left, a file that cannot
** be written) keeps the program running. */
TEST_F(App, QuitOffersToSaveFirst) {
  struct {
    const char *name;
    const char *project; /* its name before the quit */
    // Save is highlighted at first. Right moves to Quit without saving, while Left goes round to
    // Cancel, the last choice.
    std::vector<int> keys;
    // TH_RETURNED means the program stays, 0 that it quit, and P_EXIT_SCRIPTEND that a box is
    // still waiting for a key.
    int result;
    const char *saved; /* the file written, or null */
  } cases[] = {
      {"Esc", "P", {K_ESC}, TH_RETURNED, nullptr},
      {"Cancel", "P", {K_LEFT, K_ENTER}, TH_RETURNED, nullptr},
      {"Quit without saving", "P", {K_RIGHT, K_ENTER}, 0, nullptr},
      {"Save under its name", "P", {K_ENTER}, 0, "P.TLF"},
      {"Save, the name asked", "NONAME", {K_ENTER, 'N', 'E', 'W', K_ENTER}, 0, "NEW.TLF"},
      {"Save, the name prompt left", "NONAME", {K_ENTER, K_ESC}, TH_RETURNED, nullptr},
      /* the reason waits for a key */
      {"Save into a folder", "DIR", {K_ENTER}, P_EXIT_SCRIPTEND, nullptr},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    th_reset();
    mkdir("DIR.TLF", 0755); /* no file can be written as DIR.TLF */
    snprintf(u_tlrfname, sizeof u_tlrfname, "%s", c.project);
    // Marks the design as changed; without it m_quit asks nothing.
    u_changed = 1;
    // th_keys takes a braced list, so the codes of a vector are queued one at a time.
    for (int k : c.keys) th_keys({k});
    EXPECT_EQ(th_run([] { m_quit(); }), c.result) << th_screen();
    // The pick file must appear only when the program really quits, not when the user stays or the
    // save fails.
    EXPECT_EQ(th_exists("TELAR.PIK"), c.result == 0);
    EXPECT_EQ(th_exists("P.TLF"), c.saved && strcmp(c.saved, "P.TLF") == 0);
    EXPECT_EQ(th_exists("NEW.TLF"), c.saved && strcmp(c.saved, "NEW.TLF") == 0);
    if (c.saved) {
      // Both rows that save write the same empty design, so one size fits both.
      EXPECT_EQ(th_readfile(c.saved).size(), 52u);
    }
    if (c.result == P_EXIT_SCRIPTEND) {
      EXPECT_TRUE(th_screenhas("Unable to open file.")) << th_screen();
    }
  }
  /* the question itself, Save highlighted */
  th_reset();
  u_changed = 1;
  ASSERT_EQ(th_run([] { m_quit(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas(" Unsaved changes. Save before quitting ? ")) << th_screen();
  EXPECT_TRUE(th_screenhas("Save  Quit without saving  Cancel")) << th_screen();
  // th_raw gives one byte per cell, so the index found plus 1 is the screen column. In UTF-8 text
  // a line-drawing character takes several bytes and would shift it.
  int x = (int)th_raw(1, 12, 80).find("Save") + 1;
  EXPECT_EQ(th_attr(x, 12), u_def.selattr);
}

TEST_F(App, QuitWithoutChangesAsksNothing) {
  // No keys are queued, so a question would end the run with P_EXIT_SCRIPTEND instead of 0.
  EXPECT_EQ(th_run([] { m_quit(); }), 0);
  EXPECT_EQ(th_readfile("TELAR.PIK"), "NONAME NONAME 0 0 0\n");
}

TEST_F(App, AboutAndCoreLeft) {
  p_window(1, 1, 80, 25);
  // A background other than the box's colour, so that the second half can tell whether the cells
  // under the box came back.
  p_textattr(0x3F);
  p_clrscr();
  ASSERT_EQ(th_run([] { m_about(); }), P_EXIT_SCRIPTEND);
  /* three lines, the middle one 28 wide: text from column 26 of line 12 */
  EXPECT_EQ(th_text(26, 12, 28), "            Telarion V2.00  ") << th_screen();
  EXPECT_EQ(th_attr(26, 12), u_def.infoattr);
  // One column left of the text and one row above it: the box's edge has the same colour.
  EXPECT_EQ(th_attr(25, 11), u_def.infoattr);
  th_reset();
  p_window(1, 1, 80, 25);
  p_textattr(0x3F);
  p_clrscr();
  // Any ordinary key closes the box; the checks after it look for the blank line and its old
  // colour.
  th_keys({'q'});
  ASSERT_EQ(th_run([] { m_about(); }), TH_RETURNED);
  EXPECT_EQ(th_line(12), std::string(80, ' '));
  EXPECT_EQ(th_attr(26, 12), 0x3F);

  th_reset();
  ASSERT_EQ(th_run([] { m_coreleft(); }), P_EXIT_SCRIPTEND);
  /* free memory moves while the test runs: read the number back and
  ** compare it with a fresh measurement loosely */
  std::string s = th_screen();
  size_t at = s.find("Total unused memory = ");
  ASSERT_NE(at, std::string::npos) << s;
  char *end;
  // 22 is the length of "Total unused memory = ". strtoll leaves end just behind the digits, where
  // the unit must follow without a blank.
  long long kb = strtoll(s.c_str() + at + 22, &end, 10);
  EXPECT_EQ(std::string(end, 7), "K Bytes");
  long long now = (long long)(p_freemem() >> 10);
  EXPECT_GT(kb, 0);
  // Allows a tenth of the current figure plus 1024 K: with 8000000 K free the two may differ by
  // less than 801024 K.
  EXPECT_LT(llabs(kb - now), now / 10 + 1024) << kb << " " << now;
  EXPECT_NE(s.find("Use caution if less than 30K !"), std::string::npos) << s;
}

TEST_F(App, ShellLeavesTheScreenAsItWas) {
  p_window(1, 1, 80, 25);
  p_textattr(0x3F);
  p_clrscr();
  p_cputs("design text");
  // A smaller window, another colour and a moved cursor, all different from the state the text was
  // drawn in, so that each can be seen to come back.
  p_window(10, 5, 60, 20);
  p_textattr(0x1E);
  p_gotoxy(4, 6);
  std::string before = th_screen();
  th_keys({K_ESC}); /* closes an error box, if the shell could not run */
  ASSERT_EQ(th_run([] { m_shell(); }), TH_RETURNED);
  EXPECT_EQ(th_screen(), before);
  // th_screen compares characters only, so a colour is checked separately.
  EXPECT_EQ(th_attr(1, 1), 0x3F);
  p_textinfo ti;
  p_gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 10);
  EXPECT_EQ(ti.wintop, 5);
  EXPECT_EQ(ti.winright, 60);
  EXPECT_EQ(ti.winbottom, 20);
  EXPECT_EQ(ti.attribute, 0x1E);
  // The cursor is counted from the window's corner, so these are the 4 and 6 given to p_gotoxy.
  EXPECT_EQ(ti.curx, 4);
  EXPECT_EQ(ti.cury, 6);
}

TEST_F(App, ShellWithoutMemoryShowsError200) {
  th_takesaveslots();
  // With the slots taken, saving the screen needs the heap, and the first allocation from here on
  // is made to fail. The error box then waits for a key, hence P_EXIT_SCRIPTEND.
  p_allocfailat(1);
  ASSERT_EQ(th_run([] { m_shell(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Not enough memory for operation."), std::string::npos)
      << th_screen();
}

TEST_F(App, MissingHelpFileStopsWithExitCode1) {
  mkdir("prog", 0777);
  char cwd[900];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The new directory holds no TELAR.HLP, and the message must name this path.
  snprintf(u_telarpath, sizeof u_telarpath, "%s/prog/", cwd);
  // Capturing starts before the run and is ended by GetCapturedStderr, so the two calls belong
  // together. th_run catches the exit, so the second is reached.
  testing::internal::CaptureStderr();
  int rc = th_run([] { w_initmenu(); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(err, std::string("Error: Could not open help file '") + cwd +
                     "/prog/TELAR.HLP'.\n\n");
}

}  // namespace
