/* test_model.cpp: compressed rows, storing and showing the canvas, the
** free procedures, imported text, names, option blocks, date text, reset */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

#include "app/main.h"
#include "cmd/design.h"
#include "design/model.h"
#include "design/screen.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/keys.h"
#include "ui/window.h"

// Checks how canvas rows are packed, stored and shown again, along with nearby model functions;
// each test starts from th_reset(). A row passes through s_compressline, is kept as a txtline in
// the list at u_pageptr->texts, and comes back through s_expandline. The tests work on shared
// globals such as canvas, u_pageptr and u_screens. s_compressscreen stores the canvas only while
// u_canvasdirty is set, and setrow in this file leaves that flag alone, so a test that wants its
// rows stored sets it by hand.
static std::string bytes(const char *s) { return std::string(s, strlen(s)); }

static std::string compress(const std::string &row) {
  char dst[200];
  // The filler holds no zero byte, so bytes() finds the right length only if s_compressline writes
  // its own terminator.
  memset(dst, 0x55, sizeof dst);
  s_compressline(dst, row.c_str());
  return bytes(dst);
}

static std::string expand(const std::string &comp) {
  // Room for 80 columns and the terminator.
  char dst[81];
  s_expandline(dst, comp.c_str(), S_DEFCOLS);
  return bytes(dst);
}

// Pads with blanks and cuts text at 80 characters, so the terminator at canvas[y][80] stays in
// place.
static void setrow(int y, const std::string &text) {
  memset(canvas[y], ' ', s_cols());
  memcpy(canvas[y], text.data(), text.size() < 80 ? text.size() : 80);
}

static int countrows(const txtline *t) {
  int n = 0;
  for (; t; t = t->next) n++;
  return n;
}

// A run is written as 0xFF and a count byte: 80 blanks give FF 50, and "A B" followed by 77 blanks
// ends in FF 4D. A single blank stays a blank, as the two-byte form would be longer. Some literals
// are split because a hex escape would otherwise take a following "b" as one more digit.
TEST(Compress, EncodesRunsOfTwoOrMoreSpaces) {
  th_reset();
  struct {
    std::string row, want;
  } cases[] = {
      {std::string(80, ' '), "\xFF\x50"},
      {"A B" + std::string(77, ' '), "A B\xFF\x4D"},
      {std::string(79, ' ') + "x", "\xFF\x4Fx"},
      {"one two three" + std::string(67, ' '), "one two three\xFF\x43"},
      {"a  b" + std::string(75, ' ') + "c", "a\xFF\x02" "b\xFF\x4B" "c"},
      {std::string(80, 'Q'), std::string(80, 'Q')},
      /* runs that start at the last of eight characters, or are made with
      ** a byte 0xFF there; single blanks between words of any length */
      {"abcdefg  hijklmnop" + std::string(62, 'r'), "abcdefg\xFF\x02hijklmnop" + std::string(62, 'r')},
      {"abcdefg \xFFhijklmnop" + std::string(62, 'r'), "abcdefg\xFF\x02hijklmnop" + std::string(62, 'r')},
      {"abcdefgh\xFFijklmnopq" + std::string(62, 'r'), "abcdefgh ijklmnopq" + std::string(62, 'r')},
      {"a bc def ghij klmno pqrstu v" + std::string(52, ' '),
       "a bc def ghij klmno pqrstu v\xFF\x34"},
  };
  for (auto &c : cases) {
    // Catches a mistyped table row: the counts in want hold only if the row is exactly 80 wide.
    ASSERT_EQ(c.row.size(), 80u);
    EXPECT_EQ(compress(c.row), c.want) << "row [" << c.row << "]";
  }
}

TEST(Compress, RoundTripGivesBackRowAndBytes) {
  th_reset();
  const std::string rows[] = {
      std::string(80, ' '),
      "A B" + std::string(77, ' '),
      "  lead" + std::string(70, ' ') + "tail",
      std::string(40, '-') + std::string(40, ' '),
      "x y  z   w" + std::string(70, '.'),
  };
  for (auto &row : rows) {
    std::string c = compress(row);
    EXPECT_EQ(expand(c), row);
    // Packing the expanded row again must give the same bytes, so a row has one stored form and
    // storing a page repeatedly does not alter it.
    EXPECT_EQ(compress(expand(c)), c);
  }
}

// 0xFF marks a run in the stored form, so it cannot stand for itself there. The byte is lost for
// good: the row comes back with a blank in its place.
TEST(Compress, ByteFFInTheRowIsStoredAsBlank) {
  th_reset();
  std::string row = "A\xFF" "B" + std::string(77, ' ');
  std::string c = compress(row);
  EXPECT_EQ(expand(c), "A B" + std::string(77, ' '));
}

TEST(Expand, NeverWritesMoreThan80Characters) {
  th_reset();
  const std::string hostile[] = {
      std::string("\xFF\x50\xFF\x50"),               /* two full runs */
      std::string("\xFF\xFF\xFF\xFF"),               /* runs of 255 */
      std::string(100, 'x'),                         /* plain text too long */
      std::string("abc\xFF\x4F" "defgh"),            /* text after a long run */
      std::string(60, 'y') + "\xFF\x30",             /* run that crosses 80 */
  };
  // Each input would expand past the row. For the last one, 60 letters and a run of 0x30 = 48 make
  // 108, so only 20 of the blanks fit. The terminator belongs at index 80, and the filler from 81
  // on shows any write beyond it.
  for (auto &h : hostile) {
    char dst[300];
    memset(dst, 0x55, sizeof dst);
    s_expandline(dst, h.c_str(), S_DEFCOLS);
    EXPECT_EQ(strlen(dst), 80u);
    for (size_t i = 81; i < sizeof dst; i++) ASSERT_EQ(dst[i], 0x55) << "byte " << i;
  }
  /* a run of length 0 adds nothing; a 0xFF without its count ends the text */
  EXPECT_EQ(expand(std::string("ab\xFF") + std::string(1, '\0')), "ab");
  // The count of 0 is also the string's terminator, so the text ends there and the 'b' is not
  // reached.
  char zero[] = {'a', (char)0xFF, 0, 'b', 0};
  EXPECT_EQ(expand(std::string(zero)), "a");
  // The expander accepts a run of 1, although the compressor writes runs only from 2 blanks up.
  char zerorun[] = {'a', (char)0xFF, 1, 'b', 0};
  EXPECT_EQ(expand(std::string(zerorun)), "a b");
}

TEST(CompressScreen, StoresNonBlankRowsInOrder) {
  th_reset();
  // Blanking the canvas counts as an edit and sets the flag, so the compression below really runs
  // and must end with an empty list.
  s_blankscreencpy();
  EXPECT_EQ(u_canvasdirty, 1);
  s_compressscreen();
  EXPECT_EQ(u_pageptr->texts, nullptr);
  EXPECT_EQ(u_canvasdirty, 0);

  // The rows are set out of order on purpose: the list must follow the row number, not the order
  // of editing.
  setrow(2, "Name:");
  setrow(23, std::string(79, ' ') + "z");
  setrow(7, "  indented");
  u_canvasdirty = 1;
  s_compressscreen();
  const txtline *t = u_pageptr->texts;
  ASSERT_EQ(countrows(t), 3);
  EXPECT_EQ(t->row, 2);
  // Five letters leave 75 blanks, which is 0x4B. Trailing blanks are stored as a run and not
  // dropped.
  EXPECT_EQ(bytes(t->text), "Name:\xFF\x4B");
  // The text lies directly behind its header in the same allocation, so freeing the txtline frees
  // the text too.
  EXPECT_EQ((const void *)t->text, (const void *)(t + 1));
  EXPECT_EQ(t->next->row, 7);
  EXPECT_EQ(t->next->next->row, 23);
  EXPECT_EQ(bytes(t->next->next->text), "\xFF\x4Fz");
}

TEST(CompressScreen, SecondCallWithoutEditDoesNothing) {
  th_reset();
  setrow(0, "hello");
  u_canvasdirty = 1;
  s_compressscreen();
  txtline *first = u_pageptr->texts;
  ASSERT_NE(first, nullptr);
  // Changes the canvas without setting the flag. The list must keep both its address and its old
  // text, which shows that the flag alone decides whether rows are stored again.
  setrow(0, "changed behind its back");
  s_compressscreen();
  EXPECT_EQ(u_pageptr->texts, first);
  EXPECT_EQ(expand(first->text).substr(0, 5), "hello");
}

TEST(CompressScreen, AllocationFailureKeepsCanvasMarked) {
  th_reset();
  setrow(0, "row zero");
  setrow(1, "row one");
  setrow(2, "row two");
  u_canvasdirty = 1;
  // Row zero gets the first allocation and row one is refused the second. Only one row is expected
  // afterwards, so storing stops at the failure and does not go on to row two.
  p_allocfailat(2);
  th_keys({K_ENTER}); /* dismisses the out-of-memory message */
  EXPECT_EQ(th_run([] { s_compressscreen(); }), TH_RETURNED);
  EXPECT_EQ(countrows(u_pageptr->texts), 1);
  // The canvas is now the only full copy of the page, so it must stay marked or the next call
  // would skip it.
  EXPECT_EQ(u_canvasdirty, 1);
  /* the next compression stores the rows that were lost */
  s_compressscreen();
  // Three and not four: the partial list is replaced, not added to.
  EXPECT_EQ(countrows(u_pageptr->texts), 3);
  EXPECT_EQ(u_canvasdirty, 0);
}

/* Storing the canvas is a model operation and draws nothing; the design
** loop reports the failure (error 200) before it reads the next key. */
TEST(CompressScreen, AllocationFailureIsReportedByTheDesignLoop) {
  th_reset();
  setrow(0, "row zero");
  u_canvasdirty = 1;
  p_allocfailat(1);
  EXPECT_EQ(th_run([] { s_compressscreen(); }), TH_RETURNED);
  EXPECT_EQ(th_screen().find("Not enough memory for operation."), std::string::npos);
  // The failure is still pending after this query, since the design turn below has to show it.
  EXPECT_EQ(m_nomem(), 1);
  // No key is scripted, so the turn ends while the message waits for one, and the message can
  // still be read on the screen.
  EXPECT_EQ(th_run([] { s_designturn(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Not enough memory for operation."), std::string::npos)
      << th_screen();
}

TEST(ExpandScreen, RebuildsCanvasAndDrawsIt) {
  th_reset();
  setrow(3, "   Customer");
  setrow(23, std::string(78, ' ') + "ok");
  u_canvasdirty = 1;
  s_compressscreen();
  // Wipes the canvas so that the rows checked below can come only from the stored list. This sets
  // the flag, which is cleared again to show that s_showpage sets it.
  s_blankscreencpy();
  u_canvasdirty = 0;
  s_showpage();
  EXPECT_EQ(u_canvasdirty, 1);
  EXPECT_EQ(std::string(canvas[3]), "   Customer" + std::string(69, ' '));
  EXPECT_EQ(strlen(canvas[23]), 80u);
  EXPECT_EQ(th_text(4, 4, 8), "Customer");
  EXPECT_EQ(th_text(79, 24, 2), "ok");
  EXPECT_EQ(th_attr(4, 4), u_def.designattr);
}

TEST(InitScr, KeepsMembersWhoseArgumentIsNull) {
  th_reset();
  scrinfo scr;
  // A filler without zeros, so a member that must end up empty, null or 0 passes only if s_initscr
  // writes it.
  memset(&scr, 0x7E, sizeof scr);
  snprintf(scr.name, sizeof scr.name, "OLD");
  snprintf(scr.comment, sizeof scr.comment, "old comment");
  // Copy of the second page, compared later to show that only page 0 is set up.
  pageinfo page1 = scr.pages[1];
  // Only the low byte may reach genflags: 0x105 becomes 5.
  u_def.defgenflags = 0x105;
  s_initscr(&scr, nullptr, nullptr);
  EXPECT_STREQ(scr.name, "OLD");
  EXPECT_STREQ(scr.comment, "old comment");
  EXPECT_STREQ(scr.alias, "");
  EXPECT_EQ(scr.curpage, 0);
  EXPECT_EQ(scr.pagecount, 1);
  EXPECT_EQ(scr.genflags, 5);
  EXPECT_EQ(scr.pages[0].fields, nullptr);
  EXPECT_EQ(scr.pages[0].boxes, nullptr);
  EXPECT_EQ(scr.pages[0].texts, nullptr);
  EXPECT_EQ(memcmp(&scr.pages[1], &page1, sizeof page1), 0);
  s_initscr(&scr, "NEW", "new comment");
  EXPECT_STREQ(scr.name, "NEW");
  EXPECT_STREQ(scr.comment, "new comment");
}

static fldinfo *newfield(int col, int row, bool withopts) {
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  memset(f, 0, sizeof *f);
  f->col = (unsigned char)col;
  f->row = (unsigned char)row;
  f->len = f->displen = 5;
  if (withopts) {
    // Twelve option strings lie end to end: "X" takes 2 bytes with its terminator and the eleven
    // empty ones take 1 each, 13 in all. The memset supplies the terminators.
    f->opts = (fldopts *)m_malloc(13);
    memset(f->opts, 0, 13);
    f->opts[0] = 'X';
  }
  return f;
}

TEST(FreeScreen, FreesOnlyPagesInUse) {
  th_reset();
  scrinfo *scr = u_scrptr;
  scr->pagecount = 3;
  for (int p = 0; p < 3; p++) {
    // Only the middle page's first field owns an option block, so fields with and without one are
    // both freed.
    scr->pages[p].fields = newfield(1, 1, p == 1);
    scr->pages[p].fields->next = newfield(9, 1, false);
    scr->pages[p].boxes = (boxinfo *)m_malloc(sizeof(boxinfo));
    scr->pages[p].boxes->next = nullptr;
    scr->pages[p].texts = (txtline *)m_malloc(sizeof(txtline) + 4);
    scr->pages[p].texts->next = nullptr;
  }
  /* page 3 is not in use: its stale value must not be touched */
  pageinfo stale = {(fldinfo *)0x10, (boxinfo *)0x20, (txtline *)0x30, (colspan *)0x40, 0};
  scr->pages[3] = stale;
  s_freescreen(scr);
  for (int p = 0; p < 3; p++) {
    EXPECT_EQ(scr->pages[p].fields, nullptr);
    EXPECT_EQ(scr->pages[p].boxes, nullptr);
    EXPECT_EQ(scr->pages[p].texts, nullptr);
  }
  EXPECT_EQ(scr->pages[3].fields, stale.fields);
  EXPECT_EQ(scr->pages[3].boxes, stale.boxes);
  EXPECT_EQ(scr->pages[3].texts, stale.texts);
  // Freeing empties the pages but leaves their number as it was.
  EXPECT_EQ(scr->pagecount, 3);
  // The made-up addresses must be gone before anything brings this page into use and follows them.
  scr->pages[3] = pageinfo{};
}

TEST(CreateText, PlacesTruncatesOrDiscards) {
  th_reset();
  s_blankscreencpy();
  u_canvasdirty = 0;
  FILE *log = tmpfile();
  ASSERT_NE(log, nullptr);
  struct {
    int row, col;
    const char *text;
    int result;
    const char *logged;
  } cases[] = {
      {5, 10, "Hello", 0, ""},
      {6, 79, "AB", 1, "Truncating text outside screen limits on line 2.\n"},
      {24, 0, "lost", 1, "Discarding text with illegal coordinates on line 3.\n"},
      {-1, 0, "lost", 1, "Discarding text with illegal coordinates on line 4.\n"},
      {0, 80, "lost", 1, "Discarding text with illegal coordinates on line 5.\n"},
      {7, 0, "A\xFF" "B", 0, ""},
  };
  int line = 1;
  for (auto &c : cases) {
    // The log is shared by the cases; the positions before and after the call cut out what this
    // case wrote, which may be nothing.
    long before = ftell(log);
    char saved[S_MAXROWS][S_MAXCOLS + 1];
    memcpy(saved, canvas, sizeof saved);
    EXPECT_EQ(s_createtext(c.row, c.col, c.text, log, line), c.result) << "line " << line;
    long after = ftell(log);
    std::string logged((size_t)(after - before), '\0');
    fseek(log, before, SEEK_SET);
    ASSERT_EQ(fread(&logged[0], 1, logged.size(), log), logged.size());
    EXPECT_EQ(logged, c.logged);
    if (c.row < 0 || c.row > 23 || c.col > 79) {
      EXPECT_EQ(memcmp(saved, canvas, sizeof saved), 0);
    }
    line++;
  }
  fclose(log);
  // Text at column 10 fills columns 10 to 14; the slice from 8 to 16 also shows that the blanks on
  // both sides are untouched.
  EXPECT_EQ(std::string(canvas[5]).substr(8, 9), "  Hello  ");
  EXPECT_EQ(canvas[6][79], 'A');
  // Of "AB" at column 79 only the A fits, and the B must not replace the terminator.
  EXPECT_EQ(canvas[6][80], '\0');
  EXPECT_EQ(std::string(canvas[7]).substr(0, 4), "A B ");
  EXPECT_EQ(u_canvasdirty, 1);
}

// Letters, digits, '-', '_' and bytes above 0x7F pass. An empty name fails, as does one with a
// blank or one of the listed punctuation marks.
TEST(ScreenName, Rule) {
  th_reset();
  struct {
    const char *name;
    int ok;
  } cases[] = {
      {"MAIN-2", 1}, {"cust_01", 1}, {"\x81\xE9X", 1}, {"", 0},   {"A.B", 0},
      {"A B", 0},    {"A,B", 0},     {"A*", 0},        {"?", 0},  {"A\\B", 0},
      {"A>", 0},     {"<A", 0},      {"A/B", 0},       {"O'K", 0}, {"\"Q\"", 0},
  };
  for (auto &c : cases) EXPECT_EQ(s_scrnameok(c.name), c.ok) << "[" << c.name << "]";
}

TEST(OptionBlock, StringsAndSize) {
  th_reset();
  const char *strings[S_NOPTS] = {"9999", "", "", "", "x>0", "", "", "", "", "", "", "last"};
  char block[64];
  // Bytes behind the block are not zero, so a size count that ran past the twelfth string would
  // come out too large.
  memset(block, 'z', sizeof block);
  size_t at = 0;
  for (const char *s : strings) {
    memcpy(block + at, s, strlen(s) + 1);
    at += strlen(s) + 1;
  }
  EXPECT_STREQ(s_optstring(block, 0), "9999");
  EXPECT_STREQ(s_optstring(block, 1), "");
  EXPECT_STREQ(s_optstring(block, 4), "x>0");
  EXPECT_STREQ(s_optstring(block, 11), "last");
  // The texts take 4 + 3 + 4 bytes and the twelve terminators 12, so the size is 23.
  EXPECT_EQ(s_optsize(block), (int)at);
  EXPECT_EQ(at, 4u + 3 + 4 + 12);
  // A null block reads as one whose options are all empty, but its size is 0.
  EXPECT_STREQ(s_optstring(nullptr, 3), "");
  EXPECT_EQ(s_optsize(nullptr), 0);
}

TEST(DateText, TwentyFourCharactersInEnglish) {
  th_reset();
  /* the program's process keeps the C locale, so strftime gives English */
  auto text = [](time_t t) {
    struct tm tmv;
    localtime_r(&t, &tmv);
    char buf[64];
    strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tmv);
    return std::string(buf);
  };
  char out[25];
  memset(out, 'z', sizeof out);
  // The clock may tick during the call, so the text may match the time just before or just after
  // it.
  time_t before = p_time();
  s_datetext(out);
  time_t after = p_time();
  std::string s(out);
  EXPECT_EQ(s.size(), 24u);
  EXPECT_TRUE(s == text(before) || s == text(after)) << s << " / " << text(before);
}

TEST(ResetModel, BackToStartUpState) {
  th_reset();
  u_screens[0].pagecount = 2;
  u_screens[0].pages[1].fields = newfield(0, 0, true);
  u_screens[0].pages[1].boxes = nullptr;
  u_screens[0].pages[1].texts = nullptr;
  u_screens[1] = u_screens[0];
  // The copy also took page 1's field pointer. With one page in use that record lies outside this
  // screen, so it belongs to screen 0 alone and is not freed twice.
  u_screens[1].pagecount = 1;
  u_screens[1].pages[0].fields = newfield(3, 3, false);
  snprintf(u_screens[1].name, 9, "SECOND");
  snprintf(u_screens[0].comment, 51, "something");
  u_scrsdefined = 2;
  // The current pointers lead into the second screen, which the reset discards, so it must bring
  // them back to screen 0 and clear the field pointer.
  u_scrptr = &u_screens[1];
  u_pageptr = &u_screens[1].pages[0];
  u_fldptr = u_screens[1].pages[0].fields;
  u_currx = 40;
  u_curry = 12;
  snprintf(u_tlrfname, sizeof u_tlrfname, "PROJ");
  u_changed = u_insmode = 1;
  setrow(4, "text");
  u_canvasdirty = 1;
  u_def.defgenflags = 6;

  s_resetmodel();
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_STREQ(u_screens[0].name, "NONAME");
  EXPECT_STREQ(u_screens[0].comment, "");
  EXPECT_STREQ(u_screens[0].alias, "");
  EXPECT_EQ(u_screens[0].pagecount, 1);
  EXPECT_EQ(u_screens[0].curpage, 0);
  EXPECT_EQ(u_screens[0].genflags, 3); /* not the configured defgenflags */
  EXPECT_EQ(u_screens[0].pages[0].fields, nullptr);
  EXPECT_EQ(u_screens[1].pages[0].fields, nullptr);
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  EXPECT_EQ(u_pageptr, &u_screens[0].pages[0]);
  EXPECT_EQ(u_fldptr, nullptr);
  EXPECT_EQ(u_boxptr, nullptr);
  EXPECT_EQ(u_currx, 0);
  EXPECT_EQ(u_curry, 0);
  EXPECT_STREQ(u_tlrfname, "NONAME");
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(u_insmode, 0);
  EXPECT_EQ(u_canvasdirty, 0);
  for (int y = 0; y < s_rows(); y++) ASSERT_EQ(std::string(canvas[y]), std::string(80, ' '));
}
