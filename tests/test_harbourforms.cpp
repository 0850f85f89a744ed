/* test_harbourforms.cpp: Harbour forms used as a user uses them.  Each
** form is generated, compiled with a real Harbour at -w3 -es2 inside a
** small program and run at 80 x 25 in tmux, where keys are typed into it;
** the program then reads its table back and writes each value to a file
** of its own, which the test compares.  Where no Harbour is found
** (TELARION_HARBOUR, or ../shared/harbour beside the repository) the test
** reports itself skipped. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/control.h"
#include "design/model.h"
#include "files/fmtgen.h"
#include "tests/harbour_corpus.h"
#include "tests/harness.h"

namespace {

int shell(const std::string &cmd, std::string *out = nullptr) {
  FILE *p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    if (out) out->append(buf, n);
  return pclose(p);
}

/* the letters of the dBASE function set, and which of them Harbour's GET
** defines */
const char *const letters[] = {"A", "B", "C", "D", "E", "I", "J", "L", "M A,B,C",
                               "R", "S5", "T", "X", "Z", "!", "^", "$", "("};
bool harbours(const char *l) { return strchr("ABCDERSXZ!(", l[0]) != nullptr; }

const int nletters = (int)(sizeof letters / sizeof letters[0]);

/* A form of today's controls: a check box, radio buttons and a drop-down
** list in two columns, a code looked up in a table, Save and Cancel
** buttons; the GETs read down the first column before the second. */
void controls(const char *name) {
  using corpus::text;
  corpus::screen(name);
  text(1, 1, "Married:");
  fldinfo *f = th_addfield(10, 1, 1, "ITEM->MARRIED", 1);
  f->type = 'L';
  th_setctl(f, S_CTLCHECK, "", "&Married");
  fldinfo *size = th_addfield(10, 3, 1, "ITEM->SIZE", 1);
  th_setctl(size, S_CTLRADIO, "S=&Small;M=M&edium;L=&Large", "Size");
  text(1, 40, "State:");
  f = th_addfield(47, 1, 2, "ITEM->STATE", 2);
  fldctl *c = th_setctl(f, S_CTLGET);
  snprintf(c->lktable, sizeof c->lktable, "STATES");
  snprintf(c->lkkey, sizeof c->lkkey, "CODE");
  snprintf(c->lkshow, sizeof c->lkshow, "NAME");
  c->lkwidth = 20;
  text(3, 40, "Colour:");
  f = th_addfield(48, 3, 5, "ITEM->COLOR", 5);
  th_setctl(f, S_CTLDROP, "R=Red;G=Green;B=Blue");
  f = th_addfield(40, 10, 1, "ITEM->COUNT", 1);
  f->type = 'N';
  th_setctl(f, S_CTLRADIO, "1=One;2=Two;3=Three", "Count");
  /* a drop-down list of the lookup table */
  text(16, 34, "Home:");
  f = th_addfield(40, 16, 2, "ITEM->HOME", 2);
  c = th_setctl(f, S_CTLDROP);
  snprintf(c->lktable, sizeof c->lktable, "STATES");
  snprintf(c->lkkey, sizeof c->lkkey, "CODE");
  snprintf(c->lkshow, sizeof c->lkshow, "NAME");
  c->lkwidth = 20;
  f = th_addfield(10, 20, 1, "M->SAVE", 1);
  f->type = 'L';
  th_setctl(f, S_CTLBUTTON, "", " &Save ")->action = S_BTNSAVE;
  f = th_addfield(20, 20, 1, "M->CANCEL", 1);
  f->type = 'L';
  th_setctl(f, S_CTLBUTTON, "", " &Cancel ")->action = S_BTNLEAVE;
  s_orderset(u_pageptr, size, 2);
}

/* the forms: MEMO, LETTERS, PAGES, CHECKS, CONTROLS */
void designs() {
  using corpus::text;
  corpus::screen("MEMO");
  text(1, 1, "Name:");
  fldinfo *f = th_addfield(7, 1, 10, "ITEM->NAME", 10);
  text(2, 1, "Notes:");
  f = th_addfield(8, 2, 10, "ITEM->NOTES", 10);
  f->type = 'M';

  corpus::screen("LETTERS");
  for (int i = 0; i < nletters; i++) {
    char name[16], label[16];
    snprintf(name, sizeof name, "ITEM->F%02d", i + 1);
    snprintf(label, sizeof label, "%.6s", letters[i]);
    text(i, 0, label);
    f = th_addfield(8, i, 10, name, 10);
    f->opts = th_mkopts({"", std::string("\"") + letters[i] + "\""});
  }

  corpus::screen("PAGES");
  text(1, 1, "first page");
  th_addfield(1, 2, 10, "ITEM->NAME", 10);
  corpus::page();
  text(1, 1, "second page, no GET");
  corpus::page();
  text(1, 1, "third page");
  f = th_addfield(1, 3, 3, "ITEM->AGE", 3);
  f->type = 'N';

  corpus::screen("KEPT");
  text(1, 1, "base page");
  th_addfield(1, 2, 10, "ITEM->NAME", 10);
  corpus::page();
  text(5, 1, "drawn over it");
  f = th_addfield(1, 6, 3, "ITEM->AGE", 3);
  f->type = 'N';
  u_scrptr->pages[1].keep = 1;
  corpus::page();
  text(1, 1, "third page");

  /* a form that reads nothing */
  corpus::screen("PLAIN");
  text(1, 1, "only text here");

  controls("CONTROLS");
  controls("CONTROLU");
  u_scrptr->fmtutf8 = 1;

  corpus::screen("CHECKS");
  text(1, 1, "Age:");
  f = th_addfield(6, 1, 3, "ITEM->AGE", 3);
  f->type = 'N';
  f->opts = th_mkopts({"", "", "1", "10"});
  text(2, 1, "Num:");
  f = th_addfield(6, 2, 5, "ITEM->NUM", 5);
  f->type = 'N';
  f->opts = th_mkopts({"\"9999999999\""});
  s_compressscreen();
}

const char *const program = R"(
#include "inkey.ch"
REQUEST HB_CODEPAGE_UTF8EX
MEMVAR SAVE, CANCEL

PROCEDURE Main( cForm, cSetup )
   LOCAL nKey, i, aStruct := { { "NAME", "C", 10, 0 }, { "NOTES", "M", 10, 0 }, ;
      { "AGE", "N", 3, 0 }, { "NUM", "N", 5, 0 } }
   FOR i := 1 TO 18
      AAdd( aStruct, { "F" + StrZero( i, 2 ), "C", 10, 0 } )
   NEXT
   AAdd( aStruct, { "MARRIED", "L", 1, 0 } )
   AAdd( aStruct, { "SIZE", "C", 1, 0 } )
   AAdd( aStruct, { "STATE", "C", 2, 0 } )
   AAdd( aStruct, { "COLOR", "C", 5, 0 } )
   AAdd( aStruct, { "COUNT", "N", 1, 0 } )
   AAdd( aStruct, { "HOME", "C", 2, 0 } )
   dbCreate( "STATES", { { "CODE", "C", 2, 0 }, { "NAME", "C", 20, 0 } } )
   USE STATES NEW EXCLUSIVE
   AEval( { { "CA", "California" }, { "NY", "New York" }, { "TX", "Texas" } }, ;
      {| a | dbAppend(), STATES->CODE := a[ 1 ], STATES->NAME := a[ 2 ] } )
   dbCloseArea()
   dbCreate( "ITEM", aStruct )
   USE ITEM NEW EXCLUSIVE
   APPEND BLANK
   ITEM->SIZE := "M"
   ITEM->STATE := "TX"
   ITEM->COLOR := "G"
   ITEM->COUNT := 1
   ITEM->HOME := "CA"
   IF cSetup == "INDEXED"
      /* the program's own table with an order on its key that leaves NY
      ** out, in its natural order: a scan finds NY, a seek in that order
      ** does not */
      USE STATES NEW
      ordCondSet( "CODE != 'NY'", {|| STATES->CODE != "NY" } )
      ordCreate( "STCODE", NIL, "CODE", {|| STATES->CODE } )
      ordSetFocus( 0 )
      dbSelectArea( "ITEM" )
   ENDIF
   DO CASE
   CASE cSetup == "FILLED"
      ITEM->NOTES := Replicate( "x", 30 )
   CASE cSetup == "LINES"
      ITEM->NOTES := "line one" + Chr( 13 ) + Chr( 10 ) + "line two"
   CASE cSetup == "TRAIL"
      ITEM->NOTES := "abc   "
   ENDCASE
   ITEM->AGE := 50
   DO CASE
   CASE cForm == "MEMO"
      MemoForm()
   CASE cForm == "LETTERS"
      LettersForm()
   CASE cForm == "PAGES"
      PagesForm()
   CASE cForm == "CHECKS"
      ChecksForm()
   CASE cForm == "KEPT"
      KeptForm()
   CASE cForm == "PLAIN"
      PlainForm()
   CASE cForm == "CONTROLS"
      ControlsForm()
   CASE cForm == "CONTROLU"
      ControluForm()
   ENDCASE
   nKey := LastKey()
   dbCommit()
   dbCloseAll()
   /* the table read back */
   USE ITEM NEW
   hb_MemoWrit( "LASTKEY.OUT", hb_ntos( nKey ) )
   hb_MemoWrit( "SCORE.OUT", iif( Set( _SET_SCOREBOARD ), "on", "off" ) )
   hb_MemoWrit( "NAME.OUT", ITEM->NAME )
   hb_MemoWrit( "NOTES.OUT", ITEM->NOTES )
   hb_MemoWrit( "AGE.OUT", hb_ntos( ITEM->AGE ) )
   hb_MemoWrit( "NUM.OUT", hb_ntos( ITEM->NUM ) )
   FOR i := 1 TO 18
      hb_MemoWrit( "F" + StrZero( i, 2 ) + ".OUT", FieldGet( FieldPos( "F" + StrZero( i, 2 ) ) ) )
   NEXT
   hb_MemoWrit( "CONTROLS.OUT", hb_ValToExp( { ITEM->MARRIED, ITEM->SIZE, ITEM->STATE, ;
      ITEM->COLOR, ITEM->COUNT, ITEM->HOME } ) )
   dbCloseAll()
   RETURN

PROCEDURE ControlsForm()
   LOCAL GetList := {}
   PRIVATE SAVE := .F., CANCEL := .F.
#include "CONTROLS.FMT"
   hb_MemoWrit( "AREAS.OUT", hb_ntos( Select( "STATES" ) ) )
   RETURN

/* the same form in a UTF-8 file */
PROCEDURE ControluForm()
   LOCAL GetList := {}
   PRIVATE SAVE := .F., CANCEL := .F.
   hb_cdpSelect( "UTF8EX" )
   hb_SetTermCP( "UTF8EX" )
#include "CONTROLU.FMT"
   hb_cdpSelect( "EN" )
   hb_MemoWrit( "AREAS.OUT", hb_ntos( Select( "STATES" ) ) )
   RETURN

PROCEDURE MemoForm()
   LOCAL GetList := {}
#include "MEMO.FMT"
   RETURN

PROCEDURE LettersForm()
   LOCAL GetList := {}
#include "LETTERS.FMT"
   RETURN

PROCEDURE PagesForm()
   LOCAL GetList := {}
#include "PAGES.FMT"
   RETURN

PROCEDURE KeptForm()
   LOCAL GetList := {}
#include "KEPT.FMT"
   RETURN

PROCEDURE PlainForm()
   LOCAL GetList := {}
#include "PLAIN.FMT"
   RETURN

PROCEDURE ChecksForm()
   LOCAL GetList := {}
#include "CHECKS.FMT"
   RETURN
)";

struct Forms : ::testing::Test {
  static std::string hb, dir, broken;
  std::string sock;

  /* a program that does not build fails every test: a failure here would
  ** only skip them */
  static void SetUpTestSuite() {
    hb = th_harbourdir();
    if (hb.empty() || system("tmux -V >/dev/null 2>&1") != 0) return;
    th_reset();
    designs();
    for (int i = 0; i < u_scrsdefined; i++) {
      std::string file = std::string(u_screens[i].name) + ".FMT";
      FILE *fp = fopen(file.c_str(), "w");
      if (!fp) {
        broken = "cannot write " + file;
        return;
      }
      f_fmtscreenas(fp, &u_screens[i], F_HARBOUR, nullptr);
      fclose(fp);
    }
    th_writefile("forms.prg", program);
    std::string out;
    int rc = shell("'" + hb + "/bin/hbmk2' -q -w3 -es2 -gttrm forms.prg", &out);
    if (rc != 0 || out.find("Warning") != std::string::npos) {
      broken = "hbmk2 -w3 -es2: " + out;
      return;
    }
    char cwd[1024];
    if (!getcwd(cwd, sizeof cwd)) return;
    dir = cwd;
  }

  void SetUp() override {
    if (hb.empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    ASSERT_TRUE(broken.empty()) << broken;
    ASSERT_FALSE(dir.empty()) << "the program was not built";
    sock = "telforms" + std::to_string(getpid());
  }
  void TearDown() override {
    if (!sock.empty()) shell(tmux("kill-server"));
  }

  std::string tmux(const std::string &args) { return "tmux -L " + sock + " " + args; }

  /* the program with FORM and SETUP, from a fresh table */
  void start(const std::string &form, const std::string &setup) {
    shell("cd '" + dir + "' && rm -f *.OUT item.dbf item.dbt ITEM.dbf ITEM.dbt STCODE.ntx");
    shell(tmux("kill-server"));
    std::string cmd = tmux("-f /dev/null new-session -d -s hb -x 80 -y 25 \"cd '" + dir +
                           "' && LANG=C.UTF-8 TERM=xterm ./forms " + form + " " + setup +
                           "; echo ended \\$?; sleep 60\"");
    int started = -1;
    for (int i = 0; i < 3 && started != 0; i++) started = shell(cmd);
    ASSERT_EQ(started, 0);
  }
  void keys(const std::string &k) { shell(tmux("send-keys -t hb " + k)); }
  void type(const std::string &t) { shell(tmux("send-keys -t hb -l '" + t + "'")); }
  std::vector<std::string> screen() {
    std::string s;
    shell(tmux("capture-pane -p -t hb"), &s);
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < s.size() && rows.size() < 25) {
      size_t nl = s.find('\n', at);
      if (nl == std::string::npos) nl = s.size();
      std::string r = s.substr(at, nl - at);
      while (!r.empty() && r.back() == ' ') r.pop_back();
      rows.push_back(r);
      at = nl + 1;
    }
    while (rows.size() < 25) rows.push_back("");
    return rows;
  }
  std::string shown() {
    std::string s;
    auto rows = screen();
    for (size_t i = 0; i < rows.size(); i++) s += std::to_string(i) + "|" + rows[i] + "\n";
    return s;
  }
  /* waits until row holds text (row -1: any row) */
  bool waitfor(int row, const std::string &text, int seconds = 20) {
    time_t end = time(nullptr) + seconds;
    for (;;) {
      auto rows = screen();
      for (int r = 0; r < 25; r++)
        if ((row < 0 || r == row) && rows[(size_t)r].find(text) != std::string::npos) return true;
      if (time(nullptr) > end) return false;
      usleep(50 * 1000);
    }
  }
  /* the program ended with status 0 and wrote its files */
  void ended() {
    ASSERT_TRUE(waitfor(-1, "ended ")) << shown();
    EXPECT_TRUE(waitfor(-1, "ended 0", 1)) << shown();
  }
  std::string out(const std::string &name) { return th_readfile(dir + "/" + name + ".OUT"); }
};

std::string Forms::hb, Forms::dir, Forms::broken;

}  // namespace

TEST_F(Forms, AMemoIsTypedIntoAndGrows) {
  /* an empty record: the memo's cells take what is typed, and more */
  start("MEMO", "EMPTY");
  ASSERT_TRUE(waitfor(1, "Name:")) << shown();
  keys("Enter");
  std::string typed = "typed into an empty memo, longer than its ten cells";
  type(typed);
  ASSERT_TRUE(waitfor(2, "cells")) << shown();
  keys("Enter");
  ended();
  EXPECT_EQ(out("NOTES"), typed);
  EXPECT_EQ(out("LASTKEY"), "13");
  EXPECT_EQ(out("SCORE"), "on") << "the scoreboard is put back";

  /* a filled one: End, then more text after it */
  start("MEMO", "FILLED");
  ASSERT_TRUE(waitfor(2, "Notes: xxxxxxxxxx")) << shown();
  keys("Enter");
  keys("End");
  type(" and more");
  ASSERT_TRUE(waitfor(2, "more")) << shown();
  keys("Enter");
  ended();
  EXPECT_EQ(out("NOTES"), std::string(30, 'x') + " and more");

  /* a memo takes four thousand characters more than it had */
  start("MEMO", "FILLED");
  ASSERT_TRUE(waitfor(2, "Notes: xxxxxxxxxx")) << shown();
  keys("Enter");
  keys("End");
  std::string many;
  for (int i = 0; i < 4000; i++) many += (char)('a' + i % 26);
  type(many);
  /* the copy is full: the read goes on past it, and ends */
  ended();
  EXPECT_EQ(out("NOTES"), std::string(30, 'x') + many);

  /* a memo not changed is not written back: its trailing blanks stay */
  start("MEMO", "TRAIL");
  ASSERT_TRUE(waitfor(2, "Notes: abc")) << shown();
  keys("Enter");
  keys("Enter");
  ended();
  EXPECT_EQ(out("NOTES"), "abc   ");

  /* a memo of lines opens its window; Ctrl-W keeps what was typed, its
  ** lines ending in CR LF, and goes back to the form, on the memo */
  start("MEMO", "LINES");
  ASSERT_TRUE(waitfor(1, "Name:")) << shown();
  keys("Enter");
  ASSERT_TRUE(waitfor(4, "line two")) << shown();
  type("New ");
  keys("C-PageDown Enter");
  type("three");
  keys("C-w");
  ASSERT_TRUE(waitfor(2, "Notes: New  one")) << shown();
  EXPECT_FALSE(waitfor(4, "line two", 0)) << "the window is closed: " << shown();
  EXPECT_FALSE(waitfor(-1, "ended", 0)) << shown();
  /* the first line is edited in the GET, the others kept */
  keys("End");
  type(" more");
  keys("Enter");
  ended();
  EXPECT_EQ(out("LASTKEY"), "13");
  EXPECT_EQ(out("NOTES"), "New  one more\r\nline two\r\nthree");

  /* Esc drops the window's edit and goes back to the form, where Esc
  ** still leaves it as Esc does */
  start("MEMO", "LINES");
  ASSERT_TRUE(waitfor(1, "Name:")) << shown();
  keys("Enter");
  ASSERT_TRUE(waitfor(4, "line two")) << shown();
  type("dropped ");
  keys("Escape");
  ASSERT_TRUE(waitfor(2, "Notes: line one")) << shown();
  EXPECT_FALSE(waitfor(-1, "ended", 0)) << shown();
  keys("Up");
  type("Bob");
  keys("Escape");
  ended();
  EXPECT_EQ(out("LASTKEY"), "27");
  EXPECT_EQ(out("NOTES"), "line one\r\nline two");

  /* Ctrl-PgDn opens the window on an empty memo, where lines are typed */
  start("MEMO", "EMPTY");
  ASSERT_TRUE(waitfor(1, "Name:")) << shown();
  keys("Enter");
  keys("C-PageDown");
  type("first");
  ASSERT_TRUE(waitfor(3, "first")) << "typed into the window: " << shown();
  keys("Enter");
  type("second");
  /* a line longer than the window wraps there, but is stored as typed */
  const std::string longline =
      "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";
  keys("Enter");
  type(longline);
  keys("C-w");
  ASSERT_TRUE(waitfor(2, "Notes: first")) << shown();
  keys("Enter");
  ended();
  EXPECT_EQ(out("NOTES"), "first\r\nsecond\r\n" + longline);
}

TEST_F(Forms, AFormWithoutAGetCompilesCleanAndWaitsForAKey) {
  /* (the program was built at -w3 -es2 without a warning) */
  start("PLAIN", "EMPTY");
  ASSERT_TRUE(waitfor(1, "only text here")) << shown();
  keys("Space");
  ended();
  EXPECT_EQ(out("LASTKEY"), "32");
}

TEST_F(Forms, EveryFunctionLetter) {
  start("LETTERS", "EMPTY");
  ASSERT_TRUE(waitfor(17, "(")) << shown();
  for (int i = 0; i < nletters; i++) {
    type("ab1");
    keys("Enter");
  }
  ended();
  for (int i = 0; i < nletters; i++) {
    char name[8];
    snprintf(name, sizeof name, "F%02d", i + 1);
    std::string v = out(name);
    /* a letter Harbour lacks changes nothing of what is typed */
    if (!harbours(letters[i])) {
      EXPECT_EQ(v, "ab1       ") << letters[i];
    }
    EXPECT_EQ(v.size(), 10u) << letters[i];
  }
  /* and those it has do what they say */
  EXPECT_EQ(out("F15"), "AB1       ");
}

TEST_F(Forms, APageFormIsPagedAndLeft) {
  /* forward, back, PgUp staying on the first page, and Esc from the last */
  start("PAGES", "EMPTY");
  ASSERT_TRUE(waitfor(1, "first page")) << shown();
  type("Bob");
  keys("PgUp");
  ASSERT_TRUE(waitfor(1, "first page")) << shown();
  keys("PgDn");
  ASSERT_TRUE(waitfor(1, "second page, no GET")) << shown();
  keys("PgUp");
  ASSERT_TRUE(waitfor(1, "first page")) << shown();
  EXPECT_TRUE(waitfor(2, "Bob")) << "values typed stay: " << shown();
  keys("PgDn");
  ASSERT_TRUE(waitfor(1, "second page")) << shown();
  keys("PgDn");
  ASSERT_TRUE(waitfor(1, "third page")) << shown();
  EXPECT_FALSE(waitfor(1, "second page", 0)) << "each page on a cleared screen";
  keys("Escape");
  ended();
  EXPECT_EQ(out("LASTKEY"), "27");
  EXPECT_EQ(out("NAME"), "Bob       ") << "accepted on an earlier page, kept after Esc";
  EXPECT_EQ(out("SCORE"), "on");

  /* Ctrl-W leaves it from any page, as accepted */
  start("PAGES", "EMPTY");
  ASSERT_TRUE(waitfor(1, "first page")) << shown();
  keys("PgDn");
  ASSERT_TRUE(waitfor(1, "second page")) << shown();
  keys("C-w");
  ended();
  EXPECT_EQ(out("LASTKEY"), "23");

  /* leaving the last field of each page goes on; of the last, ends it */
  start("PAGES", "EMPTY");
  ASSERT_TRUE(waitfor(1, "first page")) << shown();
  keys("Enter");
  ASSERT_TRUE(waitfor(1, "second page")) << shown();
  keys("Space");
  ASSERT_TRUE(waitfor(1, "third page")) << shown();
  keys("Enter");
  ended();
  EXPECT_EQ(out("LASTKEY"), "13");
}

TEST_F(Forms, ARangeRefusedSaysWhyAndAPictureLongerThanItsFieldStores) {
  start("CHECKS", "EMPTY");
  ASSERT_TRUE(waitfor(1, "Age:  50")) << shown();
  keys("Enter");
  ASSERT_TRUE(waitfor(24, "Range: 1 to 10")) << shown();
  keys("Home C-y 5 Enter");
  /* accepted: the message goes */
  time_t end = time(nullptr) + 20;
  while (screen()[24].find("Range:") != std::string::npos && time(nullptr) < end)
    usleep(50 * 1000);
  EXPECT_EQ(screen()[24].find("Range:"), std::string::npos) << shown();
  /* N 5 with a picture of ten places: five are typed and stored */
  keys("Home C-y");
  type("12345");
  keys("Enter");
  ended();
  EXPECT_EQ(out("AGE"), "5");
  EXPECT_EQ(out("NUM"), "12345");
}

TEST_F(Forms, APageThatKeepsTheScreenShowsOverThePageBefore) {
  start("KEPT", "EMPTY");
  ASSERT_TRUE(waitfor(1, "base page")) << shown();
  keys("PgDn");
  ASSERT_TRUE(waitfor(5, "drawn over it")) << shown();
  EXPECT_TRUE(waitfor(1, "base page", 0)) << shown();
  keys("PgDn");
  ASSERT_TRUE(waitfor(1, "third page")) << shown();
  EXPECT_FALSE(waitfor(5, "drawn over it", 0)) << shown();
  /* back: the kept page over the screen it was drawn on */
  keys("PgUp");
  ASSERT_TRUE(waitfor(5, "drawn over it")) << shown();
  EXPECT_TRUE(waitfor(1, "base page", 0)) << shown();
  EXPECT_FALSE(waitfor(1, "third page", 0)) << shown();
  keys("Escape");
  ended();
  EXPECT_EQ(out("LASTKEY"), "27");
}

TEST_F(Forms, TodaysControlsWorkByKeyboardInTheUsersOrder) {
  for (const char *form : {"CONTROLS", "CONTROLU"}) {
    start(form, "EMPTY");
    ASSERT_TRUE(waitfor(1, "[ ] Married")) << form << shown();
    /* the field the lookup shows, for the value the form starts with */
    EXPECT_TRUE(waitfor(1, "TX Texas", 2)) << shown();
    EXPECT_TRUE(waitfor(5, "(*) Medium", 0)) << shown();
    EXPECT_TRUE(waitfor(3, "Green")) << shown();
    EXPECT_TRUE(waitfor(20, "< Save >  < Cancel >", 0)) << shown();
    /* Space ticks the box; Tab goes down the first column: the radio
    ** buttons, where Down chooses the next */
    keys("Space");
    ASSERT_TRUE(waitfor(1, "[\u221a] Married")) << form << shown();
    keys("Tab");
    keys("Down");
    ASSERT_TRUE(waitfor(6, "(*) Large")) << shown();
    /* then the second column: a code not in the table (typed to the end
    ** of the GET, which leaves it) opens its pick list */
    keys("Tab");
    type("ZZ");
    ASSERT_TRUE(waitfor(-1, "New York")) << shown();
    ASSERT_TRUE(waitfor(-1, "CODE")) << "the pick list: " << shown();
    keys("Down");
    keys("Enter");
    ASSERT_TRUE(waitfor(1, "NY New York")) << shown();
    EXPECT_FALSE(waitfor(-1, "CODE", 0)) << "the pick list is gone: " << shown();
    /* Space opens the drop-down list, Down and Enter take a value */
    keys("Space");
    ASSERT_TRUE(waitfor(7, "Blue")) << shown();
    keys("Down");
    keys("Enter");
    ASSERT_TRUE(waitfor(3, "Blue")) << shown();
    for (time_t end = time(nullptr) + 20; waitfor(7, "Blue", 0) && time(nullptr) < end;)
      usleep(50 * 1000);
    ASSERT_FALSE(waitfor(7, "Blue", 0)) << "the list is closed: " << shown();
    /* Enter took the value and went on, as in any GET: to a numeric group,
    ** which stores the button's number */
    keys("Down");
    ASSERT_TRUE(waitfor(12, "(*) Two")) << shown();
    /* a drop-down list of a lookup table lists its names */
    keys("Tab");
    keys("Space");
    ASSERT_TRUE(waitfor(19, "New York")) << shown();
    EXPECT_TRUE(waitfor(20, "Texas", 0)) << shown();
    keys("Down");
    keys("Enter");
    ASSERT_TRUE(waitfor(16, "Home: New York")) << shown();
    /* Enter went on to Save, which ends the form as Ctrl-W does */
    keys("Enter");
    ended();
    EXPECT_EQ(out("LASTKEY"), "23") << form;
    EXPECT_EQ(out("CONTROLS"), "{.T., \"L\", \"NY\", \"B    \", 2, \"NY\"}") << form;
    EXPECT_EQ(out("AREAS"), "0") << "the table the form opened is closed";
  }
  /* Cancel leaves it as Esc does */
  start("CONTROLS", "EMPTY");
  ASSERT_TRUE(waitfor(20, "< Cancel >")) << shown();
  for (int i = 0; i < 7; i++) keys("Tab");
  keys("Enter");
  ended();
  EXPECT_EQ(out("LASTKEY"), "27");
  /* a code found is taken as typed, its name shown */
  start("CONTROLS", "EMPTY");
  ASSERT_TRUE(waitfor(1, "TX Texas")) << shown();
  keys("Tab Tab");
  type("CA");
  ASSERT_TRUE(waitfor(1, "CA California")) << shown();
  keys("C-w");
  ended();
  EXPECT_EQ(out("CONTROLS"), "{.F., \"M\", \"CA\", \"G    \", 1, \"CA\"}");
  /* a table open with an order on its key is sought through it (the
  ** order leaves NY out, which a scan finds), and stays open after the
  ** form */
  start("CONTROLS", "INDEXED");
  ASSERT_TRUE(waitfor(1, "TX Texas")) << shown();
  keys("Tab Tab");
  type("NY");
  ASSERT_TRUE(waitfor(-1, "CODE")) << "not found: the pick list " << shown();
  EXPECT_TRUE(waitfor(-1, "California", 0)) << shown();
  EXPECT_FALSE(waitfor(-1, "New York", 0)) << "the list is in that order: " << shown();
  /* Esc there: the value stays refused, the GET stays */
  keys("Escape");
  ASSERT_TRUE(waitfor(1, "NY")) << shown();
  for (time_t end = time(nullptr) + 20; waitfor(-1, "CODE", 0) && time(nullptr) < end;)
    usleep(50 * 1000);
  keys("Home");
  type("TX");
  ASSERT_TRUE(waitfor(1, "TX Texas")) << shown();
  keys("C-w");
  ended();
  EXPECT_EQ(out("CONTROLS"), "{.F., \"M\", \"TX\", \"G    \", 1, \"CA\"}");
  EXPECT_NE(out("AREAS"), "0");
}
