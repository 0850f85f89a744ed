/* The line editor, prompt boxes, forms, choice lists and question boxes. */
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/misc.h"
#include "ui/status.h"

namespace {

/* runs fn after queueing keys; the exit code, or TH_RETURNED */
int runkeys(std::initializer_list<int> keys, const std::function<void()> &fn) {
  th_keys(keys);
  return th_run(fn);
}

std::string rawscreen(void) {
  std::string s;
  for (int y = 1; y <= 25; y++)
    for (int x = 1; x <= 80; x++) {
      s += (char)p_cellchar(x, y);
      s += (char)p_cellattr(x, y);
    }
  return s;
}

/* edits buf in a prompt box of maxlen/width; returns the key */
int editbox(char *buf, int maxlen, int width, int kind, std::initializer_list<int> keys,
            int *rc = nullptr) {
  int key = -1;
  int r = runkeys(keys, [&] { key = m_popfield("Value", buf, maxlen, width, kind, 0); });
  if (rc) *rc = r;
  return key;
}

}  // namespace

TEST(EditLine, FirstKeyReplacesEndAppends) {
  struct {
    const char *start;
    std::vector<int> keys;
    const char *result;
  } cases[] = {
      {"OLD", {'N', K_ENTER}, "N"},
      {"OLD", {K_END, 'N', K_ENTER}, "OLDN"},
      {"OLD", {K_HOME, 'N', K_ENTER}, "NLD"},          /* overwrite */
      {"OLD", {K_HOME, K_DEL, K_ENTER}, "LD"},
      {"OLD", {K_BACKSPACE, 'X', K_ENTER}, "OLX"},
      {"OLD", {K_HOME, K_BACKSPACE, 'X', K_ENTER}, "XLD"},
      {"AB", {K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, 'X', K_ENTER}, "ABX"},
      {"OLD", {K_ESC}, "OLD"},
      {"OLD", {'A', 'B', K_ESC}, "AB"},
  };
  for (auto &c : cases) {
    th_reset();
    char buf[20];
    strcpy(buf, c.start);
    for (int k : c.keys) p_scriptkey(k);
    int key = -1;
    EXPECT_EQ(th_run([&] { key = m_popfield("Value", buf, 10, 10, M_TEXT, 0); }), TH_RETURNED);
    EXPECT_STREQ(buf, c.result) << c.start << " / " << c.keys.size() << " keys";
    EXPECT_EQ(key, c.keys.back());
  }
}

TEST(EditLine, InsertModeAndFullText) {
  th_reset();
  char buf[8] = "HELLO";
  u_insmode = 1;
  editbox(buf, 7, 7, M_TEXT, {K_HOME, 'J', K_ENTER});
  EXPECT_STREQ(buf, "JHELLO");
  /* full: refused when inserting and at the end, overwriting works */
  strcpy(buf, "ABC");
  editbox(buf, 3, 3, M_TEXT, {K_HOME, 'Z', K_END, 'Y', K_ENTER});
  EXPECT_STREQ(buf, "ABC");
  u_insmode = 0;
  editbox(buf, 3, 3, M_TEXT, {K_HOME, 'Z', K_END, 'Y', K_ENTER});
  EXPECT_STREQ(buf, "ZBC");
  /* keys without a meaning are ignored */
  editbox(buf, 3, 3, M_TEXT, {K_F3, K_UP, K_TAB, K_CTRLEND, K_ENTER});
  EXPECT_STREQ(buf, "ZBC");

  /* Ins while editing switches to inserting at once, and says so */
  th_reset();
  u_scrptr = &u_screens[0];
  w_updatestatus(W_STALL);
  strcpy(buf, "HELLO");
  editbox(buf, 7, 7, M_TEXT, {K_HOME, K_INS, 'J', K_ENTER});
  EXPECT_STREQ(buf, "JHELLO");
  EXPECT_EQ(th_text(58, 25, 2), "I ");
}

TEST(EditLine, DigitsOnly) {
  th_reset();
  char buf[3] = "12";
  /* a letter as the very first key still empties the old value */
  editbox(buf, 2, 5, M_DIGITS, {'x', K_ENTER});
  EXPECT_STREQ(buf, "");
  strcpy(buf, "12");
  editbox(buf, 2, 5, M_DIGITS, {'3', 'a', '4', '5', '6', K_ENTER});
  EXPECT_STREQ(buf, "34");
}

TEST(EditLine, ScrollsInANarrowField) {
  th_reset();
  char buf[73] = "";
  /* prompt box of maxlen 72: window from column 3, field from column 4 */
  int rc;
  editbox(buf, 72, 8, M_TEXT, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(4, 12, 9), "CDEFGHI  ");
  EXPECT_STREQ(buf, "ABCDEFGHI");

  th_reset();
  strcpy(buf, "");
  /* Home keeps the scroll; Backspace there does nothing, Left scrolls */
  editbox(buf, 72, 8, M_TEXT,
          {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', K_HOME, K_BACKSPACE, K_LEFT}, &rc);
  EXPECT_EQ(th_text(4, 12, 8), "BCDEFGHI");
  EXPECT_STREQ(buf, "ABCDEFGHI");
  th_keys({'x', K_ENTER});
  th_run([&] { m_popfield("Value", buf, 72, 8, M_TEXT, 0); });
  EXPECT_STREQ(buf, "x");

  /* Right at the last column scrolls through a long value */
  th_reset();
  strcpy(buf, "0123456789AB");
  editbox(buf, 72, 8, M_TEXT, {K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT,
                               K_RIGHT, K_RIGHT, K_RIGHT, 'x'}, &rc);
  /* overwriting the last column scrolls on to the next character */
  EXPECT_EQ(th_text(4, 12, 8), "345678xA");
  EXPECT_STREQ(buf, "012345678xAB");

  /* a text as wide as the field: Right on its last character steps past
  ** it without scrolling, and the next character scrolls the field */
  th_reset();
  strcpy(buf, "ABCDEFGH");
  editbox(buf, 72, 8, M_TEXT, {K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT,
                               K_RIGHT, K_RIGHT, 'X'}, &rc);
  EXPECT_STREQ(buf, "ABCDEFGHX");
  EXPECT_EQ(th_text(4, 12, 9), "BCDEFGHX ");
}

TEST(EditLine, MaxlenEqualToWidthDoesNotScroll) {
  th_reset();
  char buf[9] = "";
  int rc;
  editbox(buf, 8, 8, M_TEXT, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'}, &rc);
  /* the cursor stays on the last column, where the ninth key overwrites */
  EXPECT_STREQ(buf, "ABCDEFGI");
  /* box of w 10 from column 34: field from column 36 */
  EXPECT_EQ(th_text(36, 12, 8), "ABCDEFGI");
}

TEST(PopField, GeometryAndHighlightedOldValue) {
  th_reset();
  std::string before = rawscreen();
  char buf[9] = "MAIN";
  EXPECT_EQ(th_run([&] { m_popfield("Screen Name to Create:", buf, 8, 8, M_TEXT, 240); }),
            P_EXIT_SCRIPTEND);
  /* w 24: frame 27..52 on lines 11..13, single line, shadow 53 and line 14 */
  EXPECT_EQ(th_raw(27, 11, 1), "\xDA");
  EXPECT_EQ(th_raw(52, 13, 1), "\xD9");
  EXPECT_EQ(th_text(28, 11, 24), " Screen Name to Create: ");
  EXPECT_EQ(th_attr(53, 12), 0);
  EXPECT_EQ(th_attr(30, 14), 0);
  EXPECT_EQ(th_text(29, 12, 4), "MAIN");
  EXPECT_EQ(th_attr(29, 12), u_def.selattr);
  EXPECT_EQ(th_attr(33, 12), u_def.normattr);
  EXPECT_EQ(th_attr(28, 12), u_def.normattr);

  /* the first key, even one that types nothing, shows the value plainly */
  th_reset();
  th_keys({K_END});
  th_run([&] { m_popfield("Screen Name to Create:", buf, 8, 8, M_TEXT, 240); });
  EXPECT_EQ(th_text(29, 12, 4), "MAIN");
  EXPECT_EQ(th_attr(29, 12), u_def.normattr);

  th_reset();
  before = rawscreen();
  th_keys({K_ENTER});
  int key = 0;
  th_run([&] { key = m_popfield("Screen Name to Create:", buf, 8, 8, M_TEXT, 240); });
  EXPECT_EQ(key, K_ENTER);
  EXPECT_EQ(rawscreen(), before);
}

namespace {

/* the memory-variable form: name, type, length */
const char *const vartypes[] = {"Character", "Numeric", "Float", "Date", "Logical"};
struct varform {
  char name[11];
  choicelist type;
  char len[3];
  formitem items[3];
  varform() {
    strcpy(name, "");
    strcpy(len, "10");
    type = {0, 5, vartypes};
    items[0] = {M_TEXT, 10, 10, 5, 1, 0, 0, "Name: ", name};
    items[1] = {M_CHOICE, 0, 9, 5, 2, 0, 0, "Type: ", &type};
    items[2] = {M_DIGITS, 2, 5, 5, 3, 0, 0, "Length: ", len};
  }
  int run(std::initializer_list<int> keys, int *rc = nullptr) {
    int key = -1;
    int r = runkeys(keys, [&] { key = m_popform(20, 8, 60, 14, items, 3, "Memory Variable", 0); });
    if (rc) *rc = r;
    return key;
  }
};

}  // namespace

TEST(Form, LayoutAndMessageLine) {
  th_reset();
  u_scrptr = &u_screens[0];
  varform f;
  strcpy(f.name, "TOTAL");
  int rc;
  f.run({K_TAB}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  /* window from column 21, line 9: prompts at window column 5 */
  EXPECT_EQ(th_text(25, 9, 16), "Name: TOTAL     ");
  EXPECT_EQ(th_text(25, 10, 15), "Type: Character");
  EXPECT_EQ(th_text(25, 11, 10), "Length: 10");
  EXPECT_EQ(f.items[0].vcol, 11);
  EXPECT_EQ(f.items[0].vrow, 1);
  EXPECT_EQ(f.items[2].vcol, 13);
  /* the choice item is active, in helpattr over its width */
  EXPECT_EQ(th_attr(31, 10), u_def.helpattr);
  EXPECT_EQ(th_attr(39, 10), u_def.helpattr);
  EXPECT_EQ(th_attr(40, 10), u_def.normattr);
  EXPECT_EQ(th_attr(31, 9), u_def.normattr);
  EXPECT_EQ(th_line(25),
            "     Use Up/Down Arrow; Tab to move; Esc to abort; ^End to complete entry." +
                std::string(6, ' '));
}

TEST(Form, ActiveTextItemHighlightedOverItsWidth) {
  th_reset();
  u_scrptr = &u_screens[0];
  varform f;
  strcpy(f.name, "TOTAL");
  int rc;
  f.run({}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  /* name value area: columns 31 to 40 of line 9 */
  EXPECT_EQ(th_attr(31, 9), u_def.selattr);
  EXPECT_EQ(th_attr(40, 9), u_def.selattr);
  EXPECT_EQ(th_attr(41, 9), u_def.normattr);
  EXPECT_EQ(th_attr(31, 10), u_def.normattr);
  EXPECT_EQ(th_attr(33, 11), u_def.normattr);
}

TEST(Form, MovingAndEnding) {
  th_reset();
  u_scrptr = &u_screens[0];
  {
    /* Enter moves on and completes on the last item */
    varform f;
    EXPECT_EQ(f.run({'A', K_ENTER, K_ENTER, '5', K_ENTER}), K_ENTER);
    EXPECT_STREQ(f.name, "A");
    EXPECT_STREQ(f.len, "5");
    /* the status line was redrawn over the instructions */
    EXPECT_EQ(th_text(63, 25, 7), "HELP-F1");
  }
  {
    varform f;
    EXPECT_EQ(f.run({'B', K_CTRLEND}), K_CTRLEND);
    EXPECT_STREQ(f.name, "B");
  }
  {
    /* Up on the first text item goes to the last item */
    varform f;
    EXPECT_EQ(f.run({K_UP, '7', K_ENTER}), K_ENTER);
    EXPECT_STREQ(f.name, "");
    EXPECT_STREQ(f.len, "7");
  }
  {
    /* Shift-Tab wraps too; Tab from the last goes to the first */
    varform f;
    EXPECT_EQ(f.run({K_SHIFTTAB, K_TAB, 'C', K_ESC}), K_ESC);
    EXPECT_STREQ(f.name, "C");
    EXPECT_STREQ(f.len, "10");
  }
}

TEST(Form, ChoiceCycling) {
  th_reset();
  u_scrptr = &u_screens[0];
  {
    varform f;
    EXPECT_EQ(f.run({K_TAB, K_UP, K_CTRLEND}), K_CTRLEND);
    EXPECT_EQ(f.type.cur, 4);
  }
  {
    varform f;
    f.type.cur = 4;
    int rc;
    f.run({K_TAB, K_DOWN, K_DOWN, 'x'}, &rc);
    EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
    EXPECT_EQ(f.type.cur, 1);
    EXPECT_EQ(th_text(31, 10, 9), "Numeric  ");
  }
}

TEST(Form, NoMemoryForTheSaveShowsNothing) {
  th_reset();
  std::string before = rawscreen();
  varform f;
  th_takesaveslots();
  p_allocfailat(1);
  EXPECT_EQ(f.run({K_ENTER}), 0);
  EXPECT_EQ(rawscreen(), before);
  EXPECT_EQ(p_scriptpending(), 1);
}

TEST(Form, ScreenRestoredAfterwards) {
  th_reset();
  u_scrptr = &u_screens[0];
  w_updatestatus(W_STALL);
  p_window(1, 1, 80, 25);
  p_gotoxy(30, 12);
  p_cputs("under the form");
  std::string before = rawscreen();
  varform f;
  f.run({K_ESC});
  std::string after = rawscreen();
  /* all but the status line, which the form redraws */
  EXPECT_EQ(after.substr(0, 24 * 160), before.substr(0, 24 * 160));
}

TEST(PurgeBlanks, LeadingWhiteSpaceOnly) {
  struct {
    const char *in, *out;
  } cases[] = {{" \t\n\v\f\rabc d ", "abc d "}, {"abc", "abc"}, {"   ", ""}, {"", ""}};
  for (auto &c : cases) {
    char buf[32];
    strcpy(buf, c.in);
    EXPECT_EQ(m_purgelblanks(buf), buf);
    EXPECT_STREQ(buf, c.out);
  }
}

namespace {

struct named {
  int id;
  char name[10];
};

struct list25 {
  named e[25];
  list25() {
    for (int i = 0; i < 25; i++) {
      e[i].id = i;
      snprintf(e[i].name, sizeof e[i].name, "SCR%02d", i);
    }
  }
  int run(int initial, std::initializer_list<int> keys, int *rc = nullptr, int count = 25) {
    int r = -5;
    int x = runkeys(keys, [&] {
      r = m_popchoices("Screens", e, sizeof(named), offsetof(named, name), count, initial, 33, 8,
                       10, 0);
    });
    if (rc) *rc = x;
    return r;
  }
};

/* window line i (1..10) of the list box at 33, 8: text from column 35 */
std::string listline(int i) { return th_text(35, 8 + i, 5); }

}  // namespace

TEST(Choices, InitialNearTheEndKeepsTheListFull) {
  th_reset();
  list25 l;
  int rc;
  l.run(20, {}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_EQ(listline(1), "SCR15");
  EXPECT_EQ(listline(10), "SCR24");
  EXPECT_EQ(th_attr(35, 14), u_def.selattr);
  EXPECT_EQ(th_text(35, 14, 5), "SCR20");
  EXPECT_EQ(th_attr(35, 13), u_def.normattr);
  /* w 7 (the title): frame 33..43 on lines 8..19, shadow 44 and line 20;
  ** the highlight runs to the window's edge at column 42 */
  EXPECT_EQ(th_attr(42, 14), u_def.selattr);
  EXPECT_EQ(th_attr(34, 14), u_def.normattr);
  EXPECT_EQ(th_raw(33, 8, 1), "\xC9");
  EXPECT_EQ(th_raw(43, 19, 1), "\xBC");
  EXPECT_EQ(th_attr(44, 20), 0);

  th_reset();
  EXPECT_EQ(l.run(20, {K_ENTER}), 20);
  EXPECT_EQ(l.run(20, {K_DOWN, K_ESC}), -1);
}

TEST(Choices, ScrollingKeys) {
  th_reset();
  list25 l;
  struct {
    int initial;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {20, {K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN, K_DOWN}, 24},
      {0, {K_PGDN}, 10},
      {0, {K_PGDN, K_PGDN}, 15},
      {0, {K_PGDN, K_PGDN, K_PGDN, K_DOWN}, 16},
      {15, {K_PGUP}, 5},
      {15, {K_PGUP, K_PGUP}, 0},
      {5, {K_UP}, 4},
      {5, {K_DOWN, K_DOWN, K_UP}, 6},
      {0, {K_UP, K_F3, 'x'}, 0},
      {12, {K_END}, 24},
      {12, {K_HOME}, 0},
      {0, {K_END, K_UP}, 23},
  };
  for (auto &c : cases) {
    for (int k : c.keys) p_scriptkey(k);
    EXPECT_EQ(l.run(c.initial, {K_ENTER}), c.result) << c.initial << " / " << c.keys.size();
  }
  /* the page after two PgDn shows entries 15 to 24 */
  int rc;
  l.run(0, {K_PGDN, K_PGDN}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_EQ(listline(1), "SCR15");
  EXPECT_EQ(listline(10), "SCR24");
}

TEST(Choices, ShortListAndTooLargeBox) {
  th_reset();
  list25 l;
  EXPECT_EQ(l.run(2, {K_DOWN, K_DOWN, K_ENTER}, nullptr, 3), 2);
  int rc;
  l.run(0, {}, &rc, 3);
  /* three lines: the frame's bottom is line 12 */
  EXPECT_EQ(th_raw(33, 12, 1), "\xC8");

  /* entries of 30 characters in 10 rows need 35 x 13 cells */
  th_reset();
  struct wide {
    char name[31];
  } w[10];
  for (auto &e : w) memset(e.name, 'w', 30), e.name[30] = 0;
  th_keys({K_ENTER});
  testing::internal::CaptureStderr();
  rc = th_run([&] { m_popchoices("Wide", w, sizeof(wide), 0, 10, 0, 33, 8, 10, 0); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(err, "Internal Error: POPCHOICAREA\n");
}

/* Letters typed in a list go to the first entry that starts with them,
** letter case blind; a letter that no entry starts with is not taken. */
TEST(Choices, TypedLettersGoToTheFirstEntryStartingWithThem) {
  static const char names[][10] = {"ADDRESS", "CITY", "CUST_NO", "CUSTNAME", "PHONE",
                                   "PRICE", "QTY", "REGION", "SINCE", "STATE",
                                   "STREET", "TOTAL", "ZIP"};
  int n = (int)(sizeof names / sizeof names[0]);
  struct {
    std::vector<int> keys;
    const char *chosen;
  } cases[] = {
      {{'c'}, "CITY"},
      {{'c', 'u'}, "CUST_NO"},
      {{'C', 'U', 'S', 'T', 'N'}, "CUSTNAME"},
      {{'c', 'x'}, "CITY"},             /* nothing starts with CX */
      {{'c', 'z'}, "ZIP"},              /* Z alone starts again */
      {{'s', 't', 'r'}, "STREET"},
      {{'s', 't', 'r', K_BACKSPACE}, "STATE"},
      {{'c', 'u', K_DOWN, 'c'}, "CITY"}, /* another key starts afresh */
      {{'p', 'r', K_UP}, "PHONE"},
      {{'8'}, "ADDRESS"},
  };
  for (auto &c : cases) {
    th_reset();
    for (int k : c.keys) p_scriptkey(k);
    th_keys({K_ENTER});
    int i = -5;
    th_run([&] { i = m_popchoices("Fields", names, 10, 0, n, 0, 33, 8, 5, 0); });
    ASSERT_GE(i, 0);
    EXPECT_STREQ(names[i], c.chosen) << c.keys.size();
  }
  /* an entry out of view comes to the first line, the list kept full */
  th_reset();
  list25 l;
  int rc;
  EXPECT_EQ(l.run(0, {'s', 'c', 'r', '1', '2', K_ENTER}), 12);
  l.run(0, {'s', 'c', 'r', '2', '2'}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_EQ(listline(1), "SCR15");
  EXPECT_EQ(th_attr(35, 8 + 8), u_def.selattr);
  EXPECT_EQ(th_text(35, 8 + 8, 5), "SCR22");
}

namespace {

/* a file of the test's folder */
void touch(const std::string &name) { th_writefile(name, "x"); }

/* a file-name prompt with .DBF files; the key that ended it */
int filebox(char *buf, int maxlen, std::initializer_list<int> keys, const char *ext = ".DBF",
            int keepext = 0, int *rc = nullptr) {
  int key = -1;
  int r = runkeys(keys, [&] { key = m_popfile("File:", buf, maxlen, maxlen, ext, keepext, 0); });
  if (rc) *rc = r;
  return key;
}

}  // namespace

/* Down or F3 in a file-name prompt lists the folder's files of its
** extension, sorted without regard to letter case; Enter on one is the
** prompt's answer, Esc goes back to the text. */
TEST(FilePrompt, ListsTheFolderFilesOfItsExtension) {
  th_reset();
  for (const char *f : {"CUSTOMER.DBF", "orders.dbf", "ZZ.DBF", ".HIDDEN.DBF", "NOTES.TXT",
                        "LONGERNAME.DBF", "A.DBF.BAK"})
    touch(f);
  mkdir("FOLDER.DBF", 0755);
  mkdir("sub", 0755);
  touch("sub/INNER.DBF");
  struct {
    const char *start;
    int maxlen;
    std::vector<int> keys;
    int key;
    const char *result;
  } cases[] = {
      {"", 8, {K_DOWN, K_ENTER}, K_ENTER, "CUSTOMER"},
      {"", 8, {K_F3, K_DOWN, K_ENTER}, K_ENTER, "orders"},
      {"", 8, {K_DOWN, 'z', K_ENTER}, K_ENTER, "ZZ"},
      {"", 20, {K_DOWN, K_DOWN, K_ENTER}, K_ENTER, "LONGERNAME"}, /* longer than 8 */
      {"zz", 8, {K_DOWN, K_ENTER}, K_ENTER, "ZZ"},                /* opens on the typed */
      {"or", 8, {K_DOWN, K_ENTER}, K_ENTER, "orders"},
      {"OLD", 8, {K_DOWN, K_ESC, K_END, 'X', K_ENTER}, K_ENTER, "OLDX"},
      {"OLD", 8, {K_ESC}, K_ESC, "OLD"},
      {"sub/", 20, {K_DOWN, K_ENTER}, K_ENTER, "sub/INNER"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + std::to_string(c.keys.size()));
    char buf[32];
    snprintf(buf, sizeof buf, "%s", c.start);
    for (int k : c.keys) p_scriptkey(k);
    EXPECT_EQ(filebox(buf, c.maxlen, {}), c.key);
    EXPECT_STREQ(buf, c.result);
  }
  /* the list under the field: the names fitting the prompt, in order */
  char buf[9] = "";
  int rc;
  filebox(buf, 8, {K_DOWN}, ".DBF", 0, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas(" Files *.DBF ")) << th_screen();
  std::string shown;
  for (int y = 14; y <= 22; y++) shown += th_line(y) + "\n";
  size_t a = shown.find("CUSTOMER"), b = shown.find("orders"), z = shown.find("ZZ");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && z != std::string::npos &&
              a < b && b < z)
      << th_screen();
  for (const char *no : {"HIDDEN", "FOLDER", "NOTES", "LONGERNAME", "A.DBF"})
    EXPECT_FALSE(th_screenhas(no)) << no << "\n" << th_screen();
  /* with the extension kept; and a folder without any */
  buf[0] = '\0';
  char name[13] = "";
  EXPECT_EQ(filebox(name, 12, {K_DOWN, K_ENTER}, ".TXT", 1), K_ENTER);
  EXPECT_STREQ(name, "NOTES.TXT");
  buf[0] = '\0';
  filebox(buf, 8, {K_DOWN}, ".FMT", 0, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("No files *.FMT in this folder.")) << th_screen();
}

TEST(Question, DeleteFieldGeometry) {
  th_reset();
  int sel = 0;
  int rc = th_run([&] { m_popfewchoices("Delete Field ?", m_noyes, &sel, 0); });
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_raw(29, 11, 1), "\xC9");
  EXPECT_EQ(th_raw(49, 13, 1), "\xBC");
  EXPECT_EQ(th_attr(50, 12), 0);
  EXPECT_NE(th_attr(51, 12), 0);
  EXPECT_EQ(th_text(31, 11, 16), " Delete Field ? ");
  EXPECT_EQ(th_text(30, 12, 19), "    No  Yes        ");
  EXPECT_EQ(th_attr(34, 12), u_def.selattr);
  EXPECT_EQ(th_attr(35, 12), u_def.selattr);
  EXPECT_EQ(th_attr(38, 12), u_def.errattr);
  EXPECT_EQ(th_attr(30, 12), u_def.errattr);
  EXPECT_EQ(th_attr(48, 12), u_def.errattr);
}

TEST(Question, MovingAndResult) {
  th_reset();
  struct {
    int sel;
    std::vector<int> keys;
    int key, result;
  } cases[] = {
      {0, {K_ENTER}, K_ENTER, 0},
      {1, {K_ENTER}, K_ENTER, 1},
      {1, {K_RIGHT, K_ENTER}, K_ENTER, 0},
      {0, {K_LEFT, K_ENTER}, K_ENTER, 1},
      {0, {K_TAB, K_TAB, K_SHIFTTAB, K_ENTER}, K_ENTER, 1},
      {0, {K_TAB, K_ESC}, K_ESC, 1},
      {0, {K_DOWN, 'y', K_ESC}, K_ESC, 0},
  };
  for (auto &c : cases) {
    std::string before = rawscreen();
    int sel = c.sel, key = 0;
    for (int k : c.keys) p_scriptkey(k);
    EXPECT_EQ(th_run([&] { key = m_popfewchoices("Quit ?", m_noyes, &sel, 0); }), TH_RETURNED);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(sel, c.result) << c.sel << " / " << c.keys.size();
    EXPECT_EQ(rawscreen(), before);
  }
}

TEST(Question, ThreeAnswersWiderThanTheQuestion) {
  th_reset();
  const char *const answers[] = {"Replace", "Append", "Cancel", nullptr};
  int sel = 2;
  th_run([&] { m_popfewchoices("File ?", answers, &sel, 0); });
  /* columns 2, 11, 19 of the window; t 23, w 28: box 25..54 */
  EXPECT_EQ(th_raw(25, 11, 1), "\xC9");
  EXPECT_EQ(th_text(26, 12, 25), " Replace  Append  Cancel ");
  EXPECT_EQ(th_attr(45, 12), u_def.selattr);
  EXPECT_EQ(th_attr(36, 12), u_def.errattr);
}

namespace {

/* what F1 asks for: with no help file loaded the program stops naming
** the topic it was asked for */
int topicasked(const std::function<void()> &fn) {
  testing::internal::CaptureStderr();
  int rc = th_run(fn);
  std::string err = testing::internal::GetCapturedStderr();
  if (rc != 1) return -1;
  int topic = -1;
  if (sscanf(err.c_str(), "Internal Error: HLPNOTFND (%d)", &topic) != 1) return -1;
  return topic;
}

}  // namespace

TEST(Dialogs, HelpTopicsTheyAskFor) {
  char buf[9];
  list25 l;
  varform f;
  int sel = 0;
  struct {
    const char *what;
    std::vector<int> keys;
    std::function<void()> fn;
    int topic;
  } cases[] = {
      {"prompt, default", {K_F1}, [&] { m_popfield("Name:", buf, 8, 8, M_TEXT, 0); }, 140},
      {"prompt, own", {K_F1}, [&] { m_popfield("Name:", buf, 8, 8, M_TEXT, 240); }, 240},
      {"form text, default", {K_F1}, [&] { m_popform(20, 8, 60, 14, f.items, 3, "V", 0); }, 150},
      {"form choice, default", {K_TAB, K_F1},
       [&] { m_popform(20, 8, 60, 14, f.items, 3, "V", 0); }, 150},
      {"form, own", {K_TAB, K_TAB, K_F1},
       [&] { m_popform(20, 8, 60, 14, f.items, 3, "V", 170); }, 170},
      {"list, default", {K_F1},
       [&] { m_popchoices("S", l.e, sizeof(named), offsetof(named, name), 25, 0, 33, 8, 10, 0); },
       160},
      {"list, own", {K_F1},
       [&] { m_popchoices("S", l.e, sizeof(named), offsetof(named, name), 25, 0, 33, 8, 10, 55); },
       55},
      {"question", {K_F1}, [&] { m_popfewchoices("Quit ?", m_noyes, &sel, 30); }, 30},
      {"question, 0", {K_RIGHT, K_F1}, [&] { m_popfewchoices("Quit ?", m_noyes, &sel, 0); }, 0},
  };
  for (auto &c : cases) {
    th_reset();
    strcpy(buf, "X");
    for (int k : c.keys) p_scriptkey(k);
    EXPECT_EQ(topicasked(c.fn), c.topic) << c.what;
  }
}

TEST(Dialogs, MouseModes) {
  /* line editor: a sideways movement is Right, a click is Enter */
  th_reset();
  w_initmouse();
  char buf[9] = "AB";
  int key = 0;
  th_keys({K_HOME});
  p_scriptmotion(40, 0);
  th_keys({'X'});
  p_scriptclick(0, 10, 11);
  EXPECT_EQ(th_run([&] { key = m_popfield("Name:", buf, 8, 8, M_TEXT, 0); }), TH_RETURNED);
  EXPECT_EQ(key, K_ENTER);
  EXPECT_STREQ(buf, "AX");

  /* list: a downward movement is Down, a click is Enter */
  th_reset();
  w_initmouse();
  list25 l;
  p_scriptmotion(0, 20);
  p_scriptclick(0, 36, 10);
  EXPECT_EQ(l.run(3, {}), 4);

  /* question: a sideways movement is Right, a click is Enter */
  th_reset();
  w_initmouse();
  int sel = 0;
  p_scriptmotion(40, 0);
  p_scriptclick(0, 36, 11);
  EXPECT_EQ(th_run([&] { key = m_popfewchoices("Quit ?", m_noyes, &sel, 0); }), TH_RETURNED);
  EXPECT_EQ(key, K_ENTER);
  EXPECT_EQ(sel, 1);

  /* form: on a choice an upward or downward movement changes nothing,
  ** a click moves on like Enter */
  th_reset();
  w_initmouse();
  u_scrptr = &u_screens[0];
  varform f;
  th_keys({K_TAB});
  p_scriptmotion(0, 40);
  p_scriptclick(0, 30, 9);
  int rc;
  f.run({}, &rc);
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND);
  EXPECT_EQ(f.type.cur, 0);
  EXPECT_EQ(th_text(31, 10, 9), "Character");
  EXPECT_EQ(th_attr(31, 10), u_def.normattr);
  /* the length item is the active one now */
  EXPECT_EQ(th_attr(33, 11), u_def.selattr);
}
