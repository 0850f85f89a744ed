/* test_lineops.cpp: centring a row, inserting and deleting rows with the
** fields on them, importing a text file as background text */
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "cmd/paint.h"
#include "design/lineops.h"
#include "design/model.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

// Writes the canvas directly and leaves the screen, u_changed and u_canvasdirty alone. The byte
// after the last column is not written either, so the terminator that row() relies on must already
// be there. The text may not be longer than a row.
static void setrow(int y, const std::string &text) {
  memset(canvas[y], ' ', s_cols());
  memcpy(canvas[y], text.data(), text.size());
}

static std::string row(int y) { return std::string(canvas[y]); }
// Brings an expected text to the full 80 columns of a canvas row. s may have at most 80
// characters, since the subtraction is unsigned and would wrap.
static std::string pad(const std::string &s) { return s + std::string(80 - s.size(), ' '); }

/* the fields of the page as "col,row" in list order */
static std::string fields(void) {
  std::string s;
  // A blank follows every pair, the last one too, so the expected strings end in a blank.
  for (fldinfo *f = u_pageptr->fields; f; f = f->next)
    s += std::to_string(f->col) + "," + std::to_string(f->row) + " ";
  return s;
}

// The new left margin is half of the free columns, rounded down: HELLO leaves 75 free and starts
// at column 37, "two words" leaves 71 and starts at 35. Blanks around the old text do not count as
// text.
TEST(Centre, MovesTextToTheMiddle) {
  th_reset();
  struct {
    std::string before, after;
  } cases[] = {
      {"HELLO", std::string(37, ' ') + "HELLO"},
      {"   two words ", std::string(35, ' ') + "two words"},
      {std::string(79, ' ') + "x", std::string(39, ' ') + "x"},
      {std::string(80, '#'), std::string(80, '#')},
  };
  for (auto &c : cases) {
    setrow(4, c.before);
    u_curry = 4;
    u_changed = 0;
    s_centertext();
    EXPECT_EQ(row(4), pad(c.after)) << "[" << c.before << "]";
    // The flag is set even for the full row, where no character moves.
    EXPECT_EQ(u_changed, 1);
  }
  EXPECT_EQ(th_text(1, 5, 80), std::string(80, '#'));
}

TEST(Centre, BlankRowDoesNothingAndFieldsStay) {
  th_reset();
  // Row 2 is still blank here, so the first call must leave both flags at 0. The same row is then
  // filled for the second half.
  u_curry = 2;
  s_centertext();
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(u_canvasdirty, 0);
  setrow(2, "HELLO");
  fldinfo *f = th_addfield(0, 2, 3);
  s_centertext();
  // Centring moves background text only: the field on the same row keeps its column.
  EXPECT_EQ(f->col, 0);
  EXPECT_EQ(u_canvasdirty, 1);
}

TEST(Rows, InsertMovesTextAndFieldsDownAndDropsRow23) {
  th_reset();
  for (int y = 0; y < 24; y++) setrow(y, "row " + std::to_string(y));
  // One field above the cursor row, one on it, one on the row that becomes the last, and two on
  // row 23. The two neighbours in the list check that dropping one does not skip the next.
  th_addfield(10, 2, 3);
  th_addfield(10, 5, 3);
  th_addfield(20, 22, 3);
  th_addfield(0, 23, 3);
  th_addfield(30, 23, 3);
  u_currx = 7;
  u_curry = 5;
  th_keys({K_RIGHT, K_ENTER}); /* Yes, row 23 may go */
  ASSERT_EQ(th_run(s_insline), TH_RETURNED);
  EXPECT_EQ(row(4), pad("row 4"));
  EXPECT_EQ(row(5), pad(""));
  EXPECT_EQ(row(6), pad("row 5"));
  EXPECT_EQ(row(23), pad("row 22"));
  // 10,2 lies above the inserted row and stays, 5 becomes 6 and 22 becomes 23, while both fields
  // of the old row 23 are gone.
  EXPECT_EQ(fields(), "10,2 10,6 20,23 ");
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_canvasdirty, 1);
  EXPECT_EQ(u_currx, 7);
  EXPECT_EQ(u_curry, 5);
  EXPECT_EQ(th_text(1, 7, 5), "row 5");
  // The moved field has been drawn too: column 20, row 23 is screen position 21,24.
  EXPECT_EQ(th_raw(21, 24, 1), "\xB1");
}

// With the cursor on the last row there is nothing below to shift, so the insertion amounts to
// clearing that row. The field on row 22 must survive.
TEST(Rows, InsertAtRow23BlanksItAndDeletesItsFields) {
  th_reset();
  setrow(22, "keep");
  setrow(23, "gone");
  th_addfield(5, 22, 2);
  th_addfield(5, 23, 2);
  u_curry = 23;
  th_keys({K_RIGHT, K_ENTER});
  ASSERT_EQ(th_run(s_insline), TH_RETURNED);
  EXPECT_EQ(row(22), pad("keep"));
  EXPECT_EQ(row(23), pad(""));
  EXPECT_EQ(fields(), "5,22 ");
  EXPECT_EQ(th_text(1, 24, 4), "    ");
}

/* Inserting a row asks first when the last row holds something, which
** would be lost: No (the answer offered) and Esc change nothing. */
TEST(Rows, InsertAsksWhenTheLastRowIsNotEmpty) {
  struct {
    const char *name;
    std::function<void()> fill; /* what row 23 holds */
  } cases[] = {
      {"text", [] { setrow(23, "   last"); }},
      {"a field", [] { th_addfield(70, 23, 5); }},
      {"a box's line", [] { th_addbox(0, 20, 30, 23); }},
      {"a box's sides", [] { th_addbox(40, 10, 50, 23); }},
      {"colour", [] { s_addspan(u_pageptr, 23, 4, 3, "W+/B"); }},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    th_reset();
    setrow(5, "moves");
    c.fill();
    u_curry = 5;
    // No key is queued, so the run ends while the question waits for an answer, and the question
    // stays on the screen for the checks below.
    ASSERT_EQ(th_run(s_insline), P_EXIT_SCRIPTEND);
    EXPECT_TRUE(th_screenhas(" The last row is not empty and will be lost. Insert ? "))
        << th_screen();
    // find() counts from 0 and screen columns from 1, hence the + 1.
    int x = (int)th_raw(1, 12, 80).find("No") + 1;
    EXPECT_EQ(th_attr(x, 12), u_def.selattr) << "No is offered";
    // Enter takes the offered No. Since neither key changes anything, row 23 is still filled when
    // the question is asked again below.
    for (int k : {K_ENTER, K_ESC}) {
      th_keys({k});
      ASSERT_EQ(th_run(s_insline), TH_RETURNED);
      EXPECT_EQ(row(5), pad("moves"));
      EXPECT_EQ(u_changed, 0);
    }
    // Left reaches Yes from No just as Right does in the tests above.
    th_keys({K_LEFT, K_ENTER});
    ASSERT_EQ(th_run(s_insline), TH_RETURNED);
    EXPECT_EQ(row(6), pad("moves"));
  }
  /* an empty last row: no question; inside a box's rows only its sides count */
  th_reset();
  th_addbox(40, 10, 50, 22);
  setrow(5, "moves");
  u_curry = 5;
  // Without queued keys a question would have ended the run with P_EXIT_SCRIPTEND, so TH_RETURNED
  // proves that none was asked. The box ends on row 22, one above the last.
  ASSERT_EQ(th_run(s_insline), TH_RETURNED);
  EXPECT_EQ(row(6), pad("moves"));
}

TEST(Rows, DeleteRowZeroMovesEverythingUp) {
  th_reset();
  for (int y = 0; y < 24; y++) setrow(y, "row " + std::to_string(y));
  // Two fields on the deleted row stand at the head of the list, so the list's start has to move
  // past both of them.
  th_addfield(1, 0, 2);
  th_addfield(3, 0, 2);
  th_addfield(8, 1, 2);
  th_addfield(8, 23, 2);
  u_curry = 0;
  s_delline();
  EXPECT_EQ(row(0), pad("row 1"));
  EXPECT_EQ(row(22), pad("row 23"));
  EXPECT_EQ(row(23), pad(""));
  EXPECT_EQ(fields(), "8,0 8,22 ");
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(u_curry, 0);
  EXPECT_EQ(th_text(1, 1, 5), "row 1");
}

// Unlike fields, boxes are not shifted: one insertion and two deletions above the box leave its
// top and bottom at 3 and 6.
TEST(Rows, BoxesKeepTheirRows) {
  th_reset();
  boxinfo *b = th_addbox(2, 3, 10, 6);
  u_curry = 1;
  s_insline();
  s_delline();
  s_delline();
  EXPECT_EQ(b->top, 3);
  EXPECT_EQ(b->bottom, 6);
  EXPECT_EQ(u_pageptr->boxes, b);
}

/* imports name; the file-name prompt gets name typed and Enter */
static int import(const std::string &name) {
  th_type(name);
  th_keys({K_ENTER});
  return th_run([] { s_importtext(); });
}

TEST(Import, LongLinesContinueOnTheNextRow) {
  th_reset();
  for (int y = 0; y < 24; y++) setrow(y, std::string(80, '='));
  u_canvasdirty = 0;
  std::string hundred;
  for (int i = 0; i < 100; i++) hundred += (char)('a' + i % 26);
  // The 100 characters take rows 0 and 1 as 80 + 20. The second line ends in CR LF, and the CR
  // must not reach the canvas.
  th_writefile("long.txt", hundred + "\nnext\r\n" + std::string(80, 'E') + "\nafter\n");
  EXPECT_EQ(import("long.txt"), TH_RETURNED);
  EXPECT_EQ(row(0), hundred.substr(0, 80));
  EXPECT_EQ(row(1), hundred.substr(80) + std::string(60, '='));
  // An imported line overwrites just its own length; the old characters to its right stay.
  EXPECT_EQ(row(2), "next" + std::string(76, '='));
  EXPECT_EQ(row(3), std::string(80, 'E'));
  /* the newline of the 80-character line reads as an empty line */
  EXPECT_EQ(row(4), std::string(80, '='));
  EXPECT_EQ(row(5), "after" + std::string(75, '='));
  EXPECT_EQ(row(6), std::string(80, '='));
  EXPECT_EQ(u_changed, 1);
  EXPECT_EQ(th_text(1, 3, 5), "next=");
  /* the page has been stored */
  ASSERT_NE(u_pageptr->texts, nullptr);
  // 80 columns and the terminating null.
  char buf[81];
  s_expandline(buf, u_pageptr->texts->text, S_DEFCOLS);
  EXPECT_EQ(std::string(buf), hundred.substr(0, 80));
}

TEST(Import, ThirtyLinesFillTheRowsAndTheRestIsIgnored) {
  th_reset();
  std::string text;
  for (int i = 0; i < 30; i++) text += "line " + std::to_string(i) + "\n";
  // The file is written in capitals and asked for in small letters, so the name must be found
  // regardless of case.
  th_writefile("MANY.TXT", text);
  EXPECT_EQ(import("many.txt"), TH_RETURNED);
  EXPECT_EQ(row(0), pad("line 0"));
  EXPECT_EQ(row(23), pad("line 23"));
  int stored = 0;
  for (txtline *t = u_pageptr->texts; t; t = t->next) stored++;
  EXPECT_EQ(stored, 24);
}

TEST(Import, ShortFileReplacesOnlyTheBeginnings) {
  th_reset();
  for (int y = 0; y < 24; y++) setrow(y, std::string(80, '.'));
  fldinfo *f = th_addfield(40, 1, 5);
  boxinfo *b = th_addbox(50, 10, 60, 12);
  // The last line has no newline and must be imported all the same.
  th_writefile("three.txt", "a\nbb\nccc");
  EXPECT_EQ(import("three.txt"), TH_RETURNED);
  EXPECT_EQ(row(0), "a" + std::string(79, '.'));
  EXPECT_EQ(row(1), "bb" + std::string(78, '.'));
  EXPECT_EQ(row(2), "ccc" + std::string(77, '.'));
  EXPECT_EQ(row(3), std::string(80, '.'));
  EXPECT_EQ(u_pageptr->fields, f);
  EXPECT_EQ(f->col, 40);
  EXPECT_EQ(u_pageptr->boxes, b);
}

TEST(Import, ByteFFNeverReachesTheCanvas) {
  th_reset();
  std::string hostile = std::string(10, '\xFF') + "X\xFF\xFF" "Y";
  // The 120 bytes run over two rows, 80 + 40, so the replacement by blanks is also tried across
  // the row break.
  th_writefile("ff.txt", hostile + "\n" + std::string(120, '\xFF') + "\n");
  EXPECT_EQ(import("ff.txt"), TH_RETURNED);
  for (int y = 0; y < 24; y++) {
    // A length of exactly 80 shows that no null got into the row and that its terminator is still
    // in place.
    ASSERT_EQ(strlen(canvas[y]), 80u) << y;
    ASSERT_EQ(memchr(canvas[y], 0xFF, 80), nullptr) << y;
  }
  EXPECT_EQ(row(0), pad(std::string(10, ' ') + "X  Y"));
  /* stored and shown again, the rows are the same */
  s_compressscreen();
  s_expandscreen();
  EXPECT_EQ(row(0), pad(std::string(10, ' ') + "X  Y"));
  EXPECT_EQ(row(1), pad(""));
}

TEST(Import, EmptyFileStillStoresAndMarksChanged) {
  th_reset();
  setrow(0, "kept");
  // Set by hand, because setrow() does not mark the canvas as changed.
  u_canvasdirty = 1;
  th_writefile("empty.txt", "");
  EXPECT_EQ(import("empty.txt"), TH_RETURNED);
  EXPECT_EQ(row(0), pad("kept"));
  EXPECT_EQ(u_changed, 1);
  // The file brought no text, so what is stored here comes from the row that was already on the
  // canvas.
  ASSERT_NE(u_pageptr->texts, nullptr);
}

TEST(Import, EscOrMissingFileChangesNothing) {
  th_reset();
  setrow(0, "before");
  EXPECT_EQ(th_run([] { s_importtext(); }), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Text File to Import:"), std::string::npos) << th_screen();
  th_type("x.txt");
  // Esc counts even after a name has been typed.
  th_keys({K_ESC});
  EXPECT_EQ(th_run([] { s_importtext(); }), TH_RETURNED);
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(import("missing.txt"), P_EXIT_SCRIPTEND); /* the opening shows why */
  EXPECT_EQ(row(0), pad("before"));
  EXPECT_EQ(u_changed, 0);
  // The text on row 0 has not been stored either: a failed import leaves the page alone as well as
  // the canvas.
  EXPECT_EQ(u_pageptr->texts, nullptr);
}
