/* test_fmtgen.cpp: format-file generation and the generation options */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/design.h"
#include "cmd/filemenu.h"
#include "cmd/genopts.h"
#include "design/field.h"
#include "design/model.h"
#include "design/undo.h"
#include "files/fmtgen.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

/* puts text onto the canvas of the current page */
void put(int row, int col, const char *text) {
  // memcpy leaves out the terminating zero, so the cells after the text keep what they held. Row
  // and column count from 0, row first, as in the @ lines the tests expect.
  memcpy(&canvas[row][col], text, strlen(text));
  u_canvasdirty = 1;
}

// Takes the row before the column, while th_newfield wants the column first and the display length
// ahead of name and length. The field is on no page until addfield is called; a test that does not
// add it frees it itself.
fldinfo *mkfield(int row, int col, const char *name, int len, int displen,
                 int action = 0, int aliasopt = 0, fldopts *opts = nullptr) {
  fldinfo *f = th_newfield(col, row, displen, name, len);
  f->action = (unsigned char)action;
  f->aliasopt = (unsigned char)aliasopt;
  f->opts = opts;
  return f;
}

void addfield(fldinfo *f) { s_insertfield(&u_pageptr->fields, f); }

/* stores the current page and starts a new, empty one */
void newpage() {
  // Has to come before the rest: it takes no argument and works on the current page, and the lines
  // below move the page pointer and blank the canvas.
  s_compressscreen();
  scrinfo *s = u_scrptr;
  pageinfo *p = &s->pages[s->pagecount];
  *p = pageinfo{};
  // The old count is the index of the new page: with one page, slot 1 becomes current and the
  // count becomes 2.
  s->curpage = s->pagecount++;
  u_pageptr = p;
  s_blankscreencpy();
}

// Tests call this while their text is still on the canvas, so the output must include the current
// page without an earlier s_compressscreen.
std::string screenfmt() {
  return th_capture([](FILE *fp) { f_fmtscreen(fp, u_scrptr); });
}

// Flags and alias are passed in rather than taken from the screen, so a table of cases can vary
// them without touching the screen's options.
std::string fieldfmt(const fldinfo *f, int genflags, const char *alias) {
  return th_capture([&](FILE *fp) { f_fmtfield(fp, f, genflags, alias); });
}

}  // namespace

TEST(FmtGen, RowWithFieldBetweenWords) {
  th_reset();
  put(3, 2, "Name:");
  // Columns 12 to 17 lie inside the field, which covers 10 to 29.
  put(3, 12, "HIDDEN");  /* under the field: not written */
  put(3, 35, "Phone");
  addfield(mkfield(3, 10, "CUST->NAME", 20, 20));
  EXPECT_EQ(screenfmt(),
            "@ 03, 02 SAY \"Name:\"\n"
            "@ 03, 10 GET CUST->NAME \n"
            "@ 03, 35 SAY \"Phone\"\n");
  // Generating reads the design and must not mark it as changed.
  EXPECT_EQ(u_changed, 0);
}

// Text and fields come out merged by row, and the boxes follow in the order they were added. Inner
// quotes are written as they stand, runs of blanks inside a text do not split it, and trailing
// blanks are dropped.
TEST(FmtGen, TextRowsFieldsBoxesInOrder) {
  th_reset();
  put(1, 4, "Say \"hi\"  to   all");
  put(5, 0, "x");
  put(23, 70, "last   ");
  addfield(mkfield(2, 40, "CUST->CITY", 15, 15, 1));
  addfield(mkfield(4, 0, "M->DEFAULT", 10, 10));
  addfield(mkfield(7, 79, "CUST->FLAG", 1, 1));
  // Box corners are given column first, but written row first: 3, 2, 40, 10 becomes 02, 03 TO 10,
  // 40. A last argument of 1 adds DOUBLE.
  th_addbox(3, 2, 40, 10, 0);
  th_addbox(0, 0, 79, 23, 1);
  EXPECT_EQ(screenfmt(),
            "@ 01, 04 SAY \"Say \"hi\"  to   all\"\n"
            "@ 02, 40 SAY CUST->CITY \n"
            "@ 04, 00 GET M->DEFAULT \n"
            "@ 05, 00 SAY \"x\"\n"
            "@ 07, 79 GET CUST->FLAG \n"
            "@ 23, 70 SAY \"last\"\n"
            "@ 02, 03 TO 10, 40 \n"
            "@ 00, 00 TO 23, 79 DOUBLE\n");
}

TEST(FmtGen, FieldsAfterLastTextRowAndTwoOnOneRow) {
  th_reset();
  put(0, 0, "A     B");
  // This field covers columns 2 to 4, in the blanks between A and B, so the text is cut into two
  // SAY lines, with B at column 6.
  addfield(mkfield(0, 2, "CUST->X", 3, 3));
  addfield(mkfield(0, 10, "CUST->Y", 5, 5));
  addfield(mkfield(12, 3, "CUST->Z", 5, 5));
  EXPECT_EQ(screenfmt(),
            "@ 00, 00 SAY \"A\"\n"
            "@ 00, 02 GET CUST->X \n"
            "@ 00, 06 SAY \"B\"\n"
            "@ 00, 10 GET CUST->Y \n"
            "@ 12, 03 GET CUST->Z \n");
}

TEST(FmtGen, PagesAreSeparatedByRead) {
  th_reset();
  put(0, 0, "one");
  EXPECT_EQ(screenfmt(), "@ 00, 00 SAY \"one\"\n");

  // From here the first page has to come from its stored form, since the canvas now belongs to a
  // later page. READ stands between pages and not after the last, and a box stays with its own
  // page.
  newpage();
  addfield(mkfield(1, 1, "CUST->A", 2, 2));
  newpage();
  put(2, 2, "three");
  th_addbox(1, 1, 5, 5, 0);
  EXPECT_EQ(screenfmt(),
            "@ 00, 00 SAY \"one\"\n"
            "READ\n"
            "@ 01, 01 GET CUST->A \n"
            "READ\n"
            "@ 02, 02 SAY \"three\"\n"
            "@ 01, 01 TO 05, 05 \n");
}

// With aliasopt 0 the flags decide: 1 keeps M->, 2 keeps a database alias, and 4 puts the given
// alias before either kind, so 7 with SALES turns M->VAR into SALES->VAR. The other values ignore
// the flags: 1 writes the name as it is, 2 drops the alias, 3 forces M->.
TEST(FmtGen, AliasRules) {
  th_reset();
  struct {
    int aliasopt, genflags;
    const char *alias, *name, *written;
  } cases[] = {
      {0, 0, "", "CUST->NAME", "NAME"},
      {0, 1, "", "CUST->NAME", "NAME"},
      {0, 2, "", "CUST->NAME", "CUST->NAME"},
      {0, 1, "", "M->VAR", "M->VAR"},
      {0, 2, "", "M->VAR", "VAR"},
      {0, 3, "", "m->VAR", "M->VAR"},
      {0, 4, "SALES", "CUST->NAME", "SALES->NAME"},
      {0, 7, "SALES", "M->VAR", "SALES->VAR"},
      {0, 4, "", "CUST->NAME", "->NAME"},
      {1, 0, "", "M->VAR", "M->VAR"},
      {1, 4, "SALES", "CUST->NAME", "CUST->NAME"},
      {2, 7, "SALES", "CUST->NAME", "NAME"},
      {3, 0, "", "CUST->NAME", "M->NAME"},
      {3, 4, "SALES", "M->VAR", "M->VAR"},
  };
  for (auto &c : cases) {
    fldinfo *f = mkfield(1, 2, c.name, 5, 5, 0, c.aliasopt);
    EXPECT_EQ(fieldfmt(f, c.genflags, c.alias),
              std::string("@ 01, 02 GET ") + c.written + " \n")
        << "aliasopt " << c.aliasopt << " genflags " << c.genflags << " "
        << c.name;
    s_freefield(f);
  }
}

TEST(FmtGen, Clauses) {
  th_reset();
  // ContinuationLines expects 80 again after its own th_reset, so the reset has to undo this when
  // both run in one process.
  u_def.fmtwidth = 250; /* no continuation in these cases */
  struct {
    int displen;
    std::vector<std::string> opts;
    const char *clauses;
  } cases[] = {
      {5, {}, "FUNCTION \"S5\""},
      {10, {"", "!"}, "FUNCTION ! "},
      {5, {"", "!"}, "FUNCTION !+\"S5\" "},
      {5, {"\"@!\""}, "PICTURE \"@!\" FUNCTION \"S5\" "},
      {5, {"", "\"!\""}, "FUNCTION \"!\"+\"S5\" "},
      /* R shows the template's literals between the value's ten
      ** positions: fourteen cells, and a scroll width only when fewer */
      {14, {"\"@R (###) ###-####\""}, "PICTURE \"@R (###) ###-####\" "},
      {10, {"\"@R (###) ###-####\""}, "PICTURE \"@R (###) ###-####\" FUNCTION \"S10\" "},
      {14, {"\"(###) ###-####\"", "R"}, "PICTURE \"(###) ###-####\" FUNCTION R "},
      {10, {"", "", "1"}, "RANGE 1 "},
      {10, {"", "", "", "9"}, "RANGE ,9 "},
      {10, {"", "", "1", "9"}, "RANGE 1 ,9 "},
      {10,
       {"", "", "", "", "X>0", "'bad'", ".T.", "5", "'msg'", "COLOR W/B", "",
        "LOCK"},
       "VALID X>0 ERROR 'bad' WHEN .T. DEFAULT 5 MESSAGE 'msg'  COLOR W/B  "
       "LOCK "},
  };
  // Options go by position: picture, function, lower and upper range, VALID, ERROR, WHEN, DEFAULT,
  // MESSAGE, then texts written without a keyword. An upper bound alone still gets its comma.
  for (auto &c : cases) {
    // Action 1 and aliasopt 2 keep the start of the line at SAY NAME in each case. The value is 10
    // long, so a display length of 5 brings in S5.
    fldinfo *f = mkfield(1, 2, "CUST->NAME", 10, c.displen, 1, 2,
                         c.opts.empty() ? nullptr : th_mkopts(c.opts));
    EXPECT_EQ(fieldfmt(f, 0, ""), std::string("@ 01, 02 SAY NAME ") +
                                      c.clauses + "\n")
        << c.clauses;
    s_freefield(f);
  }
}

TEST(FmtGen, ContinuationLines) {
  th_reset();
  ASSERT_EQ(u_def.fmtwidth, 80);
  // The line up to and including "NAME " takes 18 columns. PICTURE with 40 characters and its
  // blank brings it to 67; the VALID clause needs 25 more, which makes 92 and forces the break.
  std::string p40(40, 'X'), p45(45, 'X'), m100(100, 'M');
  struct {
    std::vector<std::string> opts;
    std::string written;
  } cases[] = {
      /* the clause that would pass 80 goes onto a continuation line */
      {{p40, "", "", "", "LEN(TRIM(NAME)) > 0"},
       "@ 01, 02 GET NAME PICTURE " + p40 + "  ;\n    VALID LEN(TRIM(NAME)) > 0 \n"},
      /* a break before an empty string, and nothing after it */
      {{p45}, "@ 01, 02 GET NAME PICTURE " + p45 + "  ;\n    \n"},
      /* an option longer than the line still passes it, whole */
      {{"", "", "", "", "", "", "", "", m100},
       "@ 01, 02 GET NAME  ;\n    MESSAGE " + m100 + "  ;\n    \n"},
  };
  for (auto &c : cases) {
    fldinfo *f = mkfield(1, 2, "CUST->NAME", 10, 10, 0, 2, th_mkopts(c.opts));
    EXPECT_EQ(fieldfmt(f, 0, ""), c.written);
    s_freefield(f);
  }
}

TEST(FmtGen, GenFmtWritesAndReplacesScreenFile) {
  th_reset();
  // Longer than the new output, so any old tail left behind would fail the comparison.
  th_writefile("NONAME.FMT", std::string(500, 'z'));
  put(4, 6, "Hello");
  // No key is queued, so a normal return also shows that an existing file is replaced without a
  // question.
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 04, 06 SAY \"Hello\"\n");
  EXPECT_EQ(u_changed, 0);
}

TEST(FmtGen, GenFmtAllWritesEveryScreen) {
  th_reset();
  put(0, 0, "first");
  // The first screen must be stored before the pointers move to the second, whose text then stays
  // on the canvas. The command has to write one from storage and the other from the canvas.
  s_compressscreen();
  scrinfo *second = &u_screens[1];
  s_initscr(second, "SECOND", "");
  u_scrsdefined = 2;
  u_scrptr = second;
  u_pageptr = &second->pages[0];
  s_blankscreencpy();
  put(1, 1, "second");
  th_addbox(2, 2, 4, 4, 1);
  EXPECT_EQ(th_run(f_genfmtall), TH_RETURNED);
  EXPECT_EQ(th_readfile("NONAME.FMT"), "@ 00, 00 SAY \"first\"\n");
  EXPECT_EQ(th_readfile("SECOND.FMT"),
            "@ 01, 01 SAY \"second\"\n@ 02, 02 TO 04, 04 DOUBLE\n");
  /* the status line says how many files were written */
  EXPECT_TRUE(th_screenhas("2 FMT files written.")) << th_screen();
  /* one file says what it holds */
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  EXPECT_TRUE(th_screenhas("SECOND.FMT: 1 page, 0 fields, 1 box")) << th_screen();
}

TEST(FmtGen, ALinkToADeviceIsNotWritten) {
  th_reset();
  // This device can be opened but fails when written, so the message expected below shows that the
  // refusal comes at opening.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(symlink("/dev/full", "NONAME.FMT"), 0);
  put(4, 6, "Hello");
  /* the message box waits for a key: the script ends there */
  EXPECT_EQ(th_run(f_genfmt), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Unable to open file."), std::string::npos)
      << th_screen();
  struct stat st;
  // lstat looks at the link itself. Had the name been replaced by a new file, the link test would
  // fail.
  ASSERT_EQ(lstat("NONAME.FMT", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
  EXPECT_EQ(u_changed, 0);
}

TEST(FmtGen, GenOptionsFormStoresAnswers) {
  th_reset();
  // Flags start as 1 + 2. Answering No to the first question removes 1 and Yes to the third adds
  // 4, which gives 6.
  ASSERT_EQ(u_scrptr->genflags, 3);
  /* memory alias Yes -> No, override No -> Yes, alias SALES */
  th_keys({K_DOWN, K_TAB, K_TAB, K_DOWN, K_TAB});
  th_type("SALES");
  /* Enter passes the dialect, the encoding and the size; the index key
  ** is the last entry, where it ends the form */
  th_keys({K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  // The blanks around the key are typed on purpose: the stored key must come without them.
  th_type("  UPPER(NAME) ");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run(f_setgenopts), TH_RETURNED);
  EXPECT_EQ(u_scrptr->genflags, 6);
  EXPECT_STREQ(u_scrptr->alias, "SALES");
  EXPECT_EQ(u_scrptr->dialect, F_DBASE);
  EXPECT_STREQ(u_scrptr->appkey, "UPPER(NAME)");
  EXPECT_EQ(u_changed, 1);
  /* the key is part of the screen's options: one undo takes it back */
  s_undo();
  EXPECT_STREQ(u_scrptr->appkey, "");
  EXPECT_STREQ(u_scrptr->alias, "");
  s_redo();
  EXPECT_STREQ(u_scrptr->appkey, "UPPER(NAME)");

  /* the fifth entry switches the screen to Harbour and back */
  th_reset();
  // Four Tabs reach the dialect and Down changes it; five Enters then pass dialect, encoding, rows
  // and columns and end the form at the index key.
  th_keys({K_TAB, K_TAB, K_TAB, K_TAB, K_DOWN, K_ENTER, K_ENTER, K_ENTER, K_ENTER, K_ENTER});
  EXPECT_EQ(th_run(f_setgenopts), TH_RETURNED);
  EXPECT_EQ(u_scrptr->dialect, F_HARBOUR);
  EXPECT_EQ(u_scrptr->fmtutf8, 0);
  EXPECT_EQ(u_scrptr->genflags, 3);
  // With no keys left the form stops while still on the screen, so the stored dialect can be read
  // from it.
  EXPECT_EQ(th_run(f_setgenopts), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(19, 15, 28), "Dialect of FMT file: Harbour") << th_screen();
}

TEST(FmtGen, GenOptionsFormLayoutAndEsc) {
  th_reset();
  snprintf(u_scrptr->alias, sizeof u_scrptr->alias, "OLD");
  EXPECT_EQ(th_run(f_setgenopts), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_line(9).find("Enter Gen Options"), std::string::npos) << th_screen();
  EXPECT_EQ(th_text(16, 9, 1), "╔");
  EXPECT_EQ(th_text(63, 20, 1), "╝");
  EXPECT_EQ(th_text(19, 17, 15), "Screen rows: 24");
  EXPECT_EQ(th_text(19, 18, 18), "Screen columns: 80");
  EXPECT_EQ(th_text(19, 19, 11), "Index key: ");
  EXPECT_EQ(th_text(19, 11, 39), "Generate alias for memory fields ?  Yes");
  EXPECT_EQ(th_text(19, 12, 40), "Generate alias for database fields ? Yes");
  EXPECT_EQ(th_text(19, 13, 35), "Override all fields with alias ? No");
  EXPECT_EQ(th_text(19, 14, 18), "Specify Alias: OLD");

  th_reset();
  // Both alias answers are switched to No before Esc, so flags still at 3 show that the edits were
  // dropped.
  th_keys({K_DOWN, K_TAB, K_DOWN, K_ESC});
  EXPECT_EQ(th_run(f_setgenopts), TH_RETURNED);
  EXPECT_EQ(u_scrptr->genflags, 3);
  EXPECT_EQ(u_changed, 0);
}
