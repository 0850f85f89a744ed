/* test_hbtry.cpp: trying a screen without a real Harbour: the compiler's
** discovery, the tables a form needs, the program around it, the
** compiler's messages traced back to the design, the private folder,
** and F9 and --check driven with a stand-in hbmk2 */
#include <gtest/gtest.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/main.h"
#include "cmd/filemenu.h"
#include "cmd/trycmd.h"
#include "design/alloc.h"
#include "design/control.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/hbtry.h"
#include "files/memvar.h"
#include "platform/platform.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace {

std::string cwd() {
  // Gives an empty string when getcwd() fails, for instance when the path is longer than the
  // buffer.
  char b[4096];
  return getcwd(b, sizeof b) ? b : "";
}

/* an environment variable set for one test, put back afterwards */
struct envset {
  std::string name, old;
  // Tells a variable that was not set from one set to an empty string, so that the destructor can
  // put back either state.
  bool had;
  envset(const char *n, const char *v) : name(n) {
    const char *o = getenv(n);
    had = o != nullptr;
    // Copied at once, as the pointer from getenv() may no longer hold after setenv() or unsetenv()
    // on the same name.
    if (o) old = o;
    if (v)
      setenv(n, v, 1);
    else
      unsetenv(n);
  }
  // Runs on every way out of the test, also when a failed ASSERT returns early, so later tests see
  // the environment they expect.
  ~envset() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

// Writes a shell script and makes it executable, so that it can be found and started like a real
// program.
void script(const std::string &path, const std::string &body) {
  th_writefile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

/* the example table read as Ctrl-F3 reads it */
void readcustomer() {
  th_writefile("CUSTOMER.DBF", th_readfile(th_srcdir() + "/examples/CUSTOMER.DBF"));
  th_writefile("CUSTOMER.DBT", th_readfile(th_srcdir() + "/examples/CUSTOMER.DBT"));
  FILE *fp = p_fopen("CUSTOMER.DBF", "rb");
  // A failed ASSERT leaves only this helper, not the test that called it, and it needs a function
  // that returns void.
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, "CUSTOMER", "CUSTOMER.DBF"), 0);
  fclose(fp);
}

// Paints text on the canvas without its closing zero. Nothing checks the length, so the text must
// fit in the row from col on. The tests then call s_compressscreen() to take it into the design.
void text(int row, int col, const char *t) {
  memcpy(&canvas[row][col], t, strlen(t));
  u_canvasdirty = 1;
}

// Gives the text of the program written around the current screen, with n tables from t, for a
// form named NONAME.FMT. Nothing is compiled.
std::string prog(const hbtable *t, int n) {
  return th_capture([&](FILE *fp) { f_hbtryprog(fp, u_scrptr, "NONAME.FMT", t, n); });
}

}  // namespace

TEST(TryTables, ALookupsTableIsCopiedWithAllItsRecords) {
  th_reset();
  readcustomer();
  fldinfo *f = th_addfield(10, 2, 2, "M->DEFAULT", 10);
  th_setctl(f, S_CTLGET);
  snprintf(f->ctl->lktable, sizeof f->ctl->lktable, "CUSTOMER");
  snprintf(f->ctl->lkkey, sizeof f->ctl->lkkey, "CUST_NO");
  static hbtable t[F_MAXDBF];
  int n = -1;
  char bad[64];
  ASSERT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBOK);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(t[0].alias, "CUSTOMER");
  EXPECT_EQ(t[0].whole, 1);
  EXPECT_NE(prog(t, n).find("\"tlr1\", \"CUSTOMER\", NIL, .T. )\n"), std::string::npos);
  /* a table of the fields too is whole for its lookup */
  th_addfield(10, 4, 20, "CUSTOMER->NAME", 20);
  ASSERT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBOK);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(t[0].whole, 1);
  /* one that is not defined is refused by its name */
  snprintf(f->ctl->lktable, sizeof f->ctl->lktable, "STATES");
  EXPECT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBUNDEFINED);
  EXPECT_STREQ(bad, "STATES");
}

TEST(TryTables, EveryDatabaseNamedOnceAndAnUndefinedOneRefused) {
  th_reset();
  readcustomer();
  th_addfield(10, 2, 20, "CUSTOMER->NAME", 20);
  th_addfield(10, 4, 10, "M->DEFAULT", 10);
  th_addfield(10, 6, 20, "CUSTOMER->CITY", 20);
  static hbtable t[F_MAXDBF];
  // Starts at a count that cannot be right, so the comparison with 1 shows that the call set it.
  // Two CUSTOMER fields make one table, and the M-> variable makes none.
  int n = -1;
  char bad[64];
  // The second argument asks that the table files exist. With 1 the removed table is refused
  // further down, and with 0 the same screen passes.
  ASSERT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBOK);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(t[0].alias, "CUSTOMER");
  // The table was read by its bare name, yet the entry holds the whole path, which still leads to
  // it when the program runs in another folder.
  EXPECT_EQ(std::string(t[0].path), cwd() + "/CUSTOMER.DBF");
  EXPECT_STREQ(t[0].driver, "DBFNTX");
  EXPECT_STREQ(t[0].memoext, ".DBT");

  /* one alias for every field: the table goes by it */
  u_scrptr->genflags = 4;
  snprintf(u_scrptr->alias, sizeof u_scrptr->alias, "CU");
  ASSERT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBOK);
  EXPECT_STREQ(t[0].alias, "CU");

  /* the table gone: refused when it is needed, named as defined */
  remove("CUSTOMER.DBF");
  EXPECT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBNOFILE);
  EXPECT_STREQ(bad, "CUSTOMER.DBF");
  EXPECT_EQ(f_hbtables(u_scrptr, 0, t, &n, bad, sizeof bad), F_HBOK);

  // No table with this alias was read. That is refused even with 0, because without a definition
  // there are no fields to declare, and bad then holds the alias instead of a file name.
  th_addfield(10, 8, 5, "ORDERS->NO", 5);
  EXPECT_EQ(f_hbtables(u_scrptr, 0, t, &n, bad, sizeof bad), F_HBUNDEFINED);
  EXPECT_STREQ(bad, "ORDERS");
}

TEST(TryTables, MemoDriverFollowsTheMemoFileBesideTheTable) {
  struct {
    const char *memo; /* the file beside T.DBF, or null */
    const char *driver, *ext;
  } cases[] = {
      {"T.DBT", "DBFNTX", ".DBT"},
      {"T.dbt", "DBFNTX", ".dbt"},
      {"T.FPT", "DBFCDX", ".FPT"},
      {"T.fpt", "DBFCDX", ".fpt"},
      {nullptr, "DBFNTX", ""},
  };
  for (auto &c : cases) {
    th_reset();
    // The content is no real table or memo, so the driver can be chosen from the file names alone.
    th_writefile("T.DBF", "x");
    if (c.memo) th_writefile(c.memo, "x");
    // Room for a dot, three letters and the closing zero. The "?" shows that the call writes an
    // empty extension when there is no memo file.
    char ext[5] = "?";
    EXPECT_STREQ(f_hbmemodriver("T.DBF", ext, sizeof ext), c.driver) << (c.memo ? c.memo : "none");
    EXPECT_STREQ(ext, c.ext);
  }
}

TEST(TryProgram, DeclaresFieldsAndVariablesAndListsEachGetOnce) {
  th_reset();
  readcustomer();
  memvar extra[] = {
      {"MCOUNT", 'N', 5, 0}, {"MTOTAL", 'N', 10, 2}, {"MDAY", 'D', 8, 0}, {"MOK", 'L', 1, 0}};
  // Entry 0 of u_dbfiles counts the memory variables, so its nfields is the next free place in
  // u_memvars and, once raised, the new count. DEFAULT is there already, which is why the MEMVAR
  // line expected below begins with it.
  for (auto &v : extra) u_memvars[u_dbfiles[0].nfields++] = v;
  th_addfield(10, 2, 20, "CUSTOMER->NAME", 20);
  th_addfield(40, 2, 20, "CUSTOMER->NAME", 20); /* the same field twice */
  th_addfield(10, 4, 5, "M->MCOUNT", 5);
  // With action 1 the field is a SAY. It must still count for the table and its FIELD line, but
  // not appear in the list of values.
  fldinfo *say = th_addfield(10, 6, 20, "CUSTOMER->CITY", 20);
  say->action = 1;
  static hbtable t[F_MAXDBF];
  int n;
  char bad[64];
  ASSERT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBOK);
  std::string p = prog(t, n);
  // Numbers start as zeros in their full width: MTOTAL, 10 wide with 2 decimals, gets seven zeros,
  // the point and two more, ten characters in all. A date starts empty and a logical as .F.
  for (const char *want : {
           "FIELD CUST_NO, NAME, CITY, SINCE, BALANCE, ACTIVE, NOTES IN CUSTOMER\n",
           "MEMVAR DEFAULT, MCOUNT, MTOTAL, MDAY, MOK\n",
           "PRIVATE DEFAULT := Space( 10 )\n",
           "PRIVATE MCOUNT := Val( \"00000\" )\n",
           "PRIVATE MTOTAL := Val( \"0000000.00\" )\n",
           "PRIVATE MDAY := CToD( \"\" )\n",
           "PRIVATE MOK := .F.\n",
           "#include \"NONAME.FMT\"\n",
           "TLR_Copy( \"" /* the user's table by its whole path */,
           "/CUSTOMER.DBF\", \"DBFNTX\", \".DBT\", \"tlr1\", \"CUSTOMER\", NIL )\n",
           /* opened shared and read-only */
           "dbUseArea( .T., cDriver, cFrom, \"TLR_FROM\", .T., .T., cPage )",
       })
    EXPECT_NE(p.find(want), std::string::npos) << want << "\n" << p;
  /* the GETs by the names the form gives them, each once; no SAY */
  EXPECT_NE(p.find("AAdd( aValues, { \"CUSTOMER->NAME\", {|| CUSTOMER->NAME } } )"),
            std::string::npos)
      << p;
  EXPECT_NE(p.find("{|| M->MCOUNT }"), std::string::npos) << p;
  // First and last place being the same means that the block occurs once, though two GETs use the
  // field. The check above has made sure that it occurs at all, since two failed searches would be
  // equal too.
  EXPECT_EQ(p.find("CUSTOMER->NAME }"), p.rfind("CUSTOMER->NAME }"));
  EXPECT_EQ(p.find("{|| CUSTOMER->CITY }"), std::string::npos);
  /* in the project's own page 437 no code page is selected */
  EXPECT_EQ(p.find("hb_cdpSelect"), std::string::npos) << p;
  /* the user's table is never opened for writing: the only exclusive
  ** open is of the copy */
  EXPECT_EQ(p.find("dbUseArea( .T., cDriver, cFrom, \"TLR_FROM\", .F."), std::string::npos);
}

TEST(TryProgram, TheFilesCodePageIsSelectedAndTheTablesKeepTheProjects) {
  th_reset();
  readcustomer();
  th_addfield(10, 2, 20, "CUSTOMER->NAME", 20);
  static hbtable t[F_MAXDBF];
  int n;
  char bad[64];
  ASSERT_EQ(f_hbtables(u_scrptr, 1, t, &n, bad, sizeof bad), F_HBOK);
  int pl = p_cpfind("PL852");
  ASSERT_GE(pl, 0);
  // A form in UTF-8 makes the program select UTF8EX, so the copy of the table must be told the
  // project's own page, PL852 or EN. A form in the project's page needs one selection for both,
  // and the copy gets NIL. For EN no REQUEST line may appear.
  struct {
    int utf8, page;
    std::vector<std::string> want, not_;
  } cases[] = {
      {1, pl,
       {"REQUEST HB_CODEPAGE_UTF8EX\n", "REQUEST HB_CODEPAGE_PL852\n",
        "   hb_cdpSelect( \"UTF8EX\" )\n", "\"tlr1\", \"CUSTOMER\", \"PL852\" )\n"},
       {}},
      {1, 0,
       {"REQUEST HB_CODEPAGE_UTF8EX\n", "   hb_cdpSelect( \"UTF8EX\" )\n",
        "\"tlr1\", \"CUSTOMER\", \"EN\" )\n"},
       {"REQUEST HB_CODEPAGE_EN"}},
      {0, pl,
       {"REQUEST HB_CODEPAGE_PL852\n", "   hb_cdpSelect( \"PL852\" )\n",
        "\"tlr1\", \"CUSTOMER\", NIL )\n"},
       {"UTF8EX"}},
  };
  // The table list is found once and used for all cases. The two settings changed here are read
  // when the program is written.
  for (auto &c : cases) {
    u_scrptr->fmtutf8 = (unsigned char)c.utf8;
    u_codepage = (short)c.page;
    std::string p = prog(t, n);
    for (auto &w : c.want) EXPECT_NE(p.find(w), std::string::npos) << w << "\n" << p;
    for (auto &w : c.not_) EXPECT_EQ(p.find(w), std::string::npos) << w << "\n" << p;
  }
}

TEST(TryProgram, APathWithQuotesStaysOneLiteral) {
  th_reset();
  hbtable t = {};
  t.dbf = 0;
  snprintf(t.alias, sizeof t.alias, "A");
  // The path holds both kinds of quote, so neither can enclose it, and the literal has to use
  // square brackets. The entry is filled by hand, and no such file is needed to write the program.
  snprintf(t.path, sizeof t.path, "/x/it's \"new\"/A.DBF");
  t.driver = "DBFNTX";
  std::string p = prog(&t, 1);
  EXPECT_NE(p.find("TLR_Copy( [/x/it's \"new\"/A.DBF], "), std::string::npos) << p;
}

TEST(TryMessages, CompilerLinesWithPlacesFirstThenTheRest) {
  struct {
    const char *log;
    std::vector<std::string> want; /* file|line|text */
  } cases[] = {
      {"Harbour 3.2.1dev (r1)\nCopyright (c) 1999-2025, x\n\rCUSTEDIT.FMT(7) Error E0030  "
       "Syntax error \"syntax error at ')'\"\n\r1 error\n\nNo code generated.\nhbmk2: Error: "
       "Running Harbour compiler (built-in). 1\n",
       {"CUSTEDIT.FMT|7|Error E0030  Syntax error \"syntax error at ')'\""}},
      {"\r/tmp/x/tlrtry.prg(41) Warning W0032  Variable 'N' is assigned but not used\r\n",
       {"tlrtry.prg|41|Warning W0032  Variable 'N' is assigned but not used"}},
      {"Harbour 3.2.1dev (r1)\n/usr/bin/ld: x.o: in function `HB_FUN_MAIN':\n"
       "x.c:(.text+0x1): undefined reference to `HB_FUN_MYCHECK'\ncollect2: error: ld "
       "returned 1 exit status\n",
       {"|0|x.c:(.text+0x1): undefined reference to `HB_FUN_MYCHECK'",
        "|0|collect2: error: ld returned 1 exit status"}},
      {"Harbour 3.2.1dev (r1)\nsomething else\n", {"|0|something else"}},
      {"", {}},
  };
  for (auto &c : cases) {
    th_reset();
    th_writefile("hbmk2.log", c.log);
    hbmsg m[8];
    int n = f_hbmessages("hbmk2.log", m, 8);
    std::vector<std::string> got;
    for (int i = 0; i < n; i++)
      got.push_back(std::string(m[i].file) + "|" + std::to_string(m[i].line) + "|" + m[i].text);
    EXPECT_EQ(got, c.want) << c.log;
  }
}

TEST(TryWhere, EachGeneratedLineLeadsBackToItsItem) {
  th_reset();
  u_def.fmtwidth = 60; /* so that the field's clauses continue on more lines */
  text(2, 3, "Name:");
  // Options go by their position, so the empty strings hold the places of the ones not used.
  th_addfield(9, 2, 10, "M->DEFAULT", 10)->opts =
      th_mkopts({"", "", "", "", "DEFAULT <> \"x\" .AND. Len( DEFAULT ) > 0", "\"no\"",
                 "", "", "\"Type a name\""});
  // Done before the page is switched, so that the text belongs to page 00, as its expected place
  // says.
  s_compressscreen();
  scrinfo *s = u_scrptr;
  s->pagecount = 2;
  // The box goes on the page u_pageptr points to, so the pointer moves to the second page for this
  // one call and back again.
  u_pageptr = &s->pages[1];
  th_addbox(4, 5, 30, 9, 1);
  u_pageptr = &s->pages[0];
  std::string fmt = th_capture([&](FILE *fp) { f_fmtscreenas(fp, s, F_HARBOUR, nullptr); });
  th_writefile("NONAME.FMT", fmt);
  /* the lines, from 1 */
  std::vector<std::string> lines(1);
  // Splits the form into lines behind an empty entry 0, so that an index equals the compiler's
  // line number. A last line without a newline is taken too.
  for (size_t a = 0, b; a < fmt.size(); a = b + 1) {
    b = fmt.find('\n', a);
    if (b == std::string::npos) b = fmt.size();
    lines.push_back(fmt.substr(a, b - a));
  }
  // Zero stands for not found, which works because real lines start at 1. cont is the first
  // indented line after the GET, and other is the first line that is neither a statement with @
  // nor indented.
  int field = 0, cont = 0, txt = 0, box = 0, other = 0;
  for (int i = 1; i < (int)lines.size(); i++) {
    const std::string &l = lines[i];
    if (l.rfind("@ 02, 09 GET", 0) == 0) field = i;
    else if (field && !cont && l.rfind("    ", 0) == 0) cont = i;
    else if (l.rfind("@ 02, 03 SAY", 0) == 0) txt = i;
    else if (l.rfind("@ 05, 04 TO", 0) == 0) box = i;
    else if (!other && l.rfind("@", 0) != 0 && l.rfind("    ", 0) != 0) other = i;
  }
  ASSERT_TRUE(field && cont && txt && box && other) << fmt;
  struct {
    int line;
    const char *where;
  } cases[] = {
      {field, "field M->DEFAULT at page 00, row 02, column 09"},
      {cont, "field M->DEFAULT at page 00, row 02, column 09"},
      {txt, "text \"Name:\" at page 00, row 02, column 03"},
      {box, "box at page 01, row 05, column 04"},
      {other, ""},
  };
  for (auto &c : cases) {
    char stmt[256], where[128];
    // The answer is 1 also for a line that no item made, such as other. Then only the place is
    // empty, and the statement is still given.
    ASSERT_EQ(f_hbwhere("NONAME.FMT", c.line, s, stmt, sizeof stmt, where, sizeof where), 1);
    std::string want = lines[c.line];
    if (c.line == cont)
      for (int i = cont - 1; i >= field; i--) want = lines[i] + "\n" + want;
    EXPECT_EQ(std::string(stmt), want);
    EXPECT_STREQ(where, c.where) << "line " << c.line << ": " << lines[c.line];
  }
  char stmt[256], where[128];
  // Entry 0 is no real line, so the last one is size() - 1 and this number lies past the end. Such
  // a line gives 0, and so does a missing file.
  EXPECT_EQ(f_hbwhere("NONAME.FMT", (int)lines.size() + 3, s, stmt, sizeof stmt, where,
                      sizeof where),
            0);
  EXPECT_EQ(f_hbwhere("MISSING.FMT", 1, s, stmt, sizeof stmt, where, sizeof where), 0);
}

/* The generated file is read whole through the model's allocator, so
** that memory running out is a status like any other, and only up to
** what a screen can write: a larger file is said to be too large, never
** read in part. */
TEST(TryWhere, TheFileIsReadThroughTheAllocatorAndBounded) {
  th_reset();
  std::string fmt;
  while (fmt.size() < 200000) fmt += "@ 01, 02 SAY \"text\"\n";
  fmt += "@ 02, 09 GET M->DEFAULT\n";
  int last = (int)std::count(fmt.begin(), fmt.end(), '\n');
  th_writefile("BIG.FMT", fmt);
  char stmt[256], where[128];
  int n = 1;
  for (;; n++) {
    ASSERT_LT(n, 100);
    p_allocfailat(n);
    int r = f_hbwhere("BIG.FMT", last, u_scrptr, stmt, sizeof stmt, where, sizeof where);
    bool whole = p_allocfailpending() > 0;
    p_allocfailat(0);
    EXPECT_EQ(m_nomemtake(), !whole);
    if (whole) {
      EXPECT_EQ(r, 1);
      EXPECT_STREQ(stmt, "@ 02, 09 GET M->DEFAULT");
      break;
    }
    EXPECT_EQ(r, M_NOMEM) << "allocation " << n;
  }
  EXPECT_GT(n, 2) << "the buffer grows";
  /* the largest file read, and one byte more */
  std::string at(F_HBMAXFMT, ' ');
  memcpy(&at[0], "@ 02, 09 GET M->DEFAULT\n", 24);
  th_writefile("MAX.FMT", at);
  EXPECT_EQ(f_hbwhere("MAX.FMT", 1, u_scrptr, stmt, sizeof stmt, where, sizeof where), 1);
  th_writefile("MAX.FMT", at + " ");
  EXPECT_EQ(f_hbwhere("MAX.FMT", 1, u_scrptr, stmt, sizeof stmt, where, sizeof where), F_HBTOOBIG);
  EXPECT_STREQ(stmt, "");
}

TEST(TryFind, HarbourFromItsVariableOrPathButNeverTheWorkingFolder) {
  th_reset();
  std::string here = cwd();
  mkdir("hb", 0755);
  mkdir("hb/bin", 0755);
  script("hb/bin/hbmk2", "exit 0\n");
  mkdir("sys", 0755);
  script("sys/hbmk2", "exit 0\n");
  script("hbmk2", "exit 0\n"); /* one that came with the project */
  // The variable may name the Harbour folder or hbmk2 itself, also by a relative path, and the
  // result is absolute. If it leads nowhere, PATH is searched. There, entries that are empty or
  // relative are passed over, even sys, which does hold an hbmk2, and so is the working folder
  // when spelled in full or as hb/..
  struct {
    const char *harbour; /* TELARION_HARBOUR, or null */
    std::string path;     /* PATH */
    std::string want;     /* "" for none */
  } cases[] = {
      {"hb", "/nonexistent", here + "/hb/bin/hbmk2"},
      {"hb/", "/nonexistent", here + "/hb/bin/hbmk2"},
      {"hb/bin/hbmk2", "/nonexistent", here + "/hb/bin/hbmk2"},
      {"nowhere", here + "/sys", here + "/sys/hbmk2"},
      {nullptr, here + "/sys", here + "/sys/hbmk2"},
      {nullptr, ".:" + here + "/sys", here + "/sys/hbmk2"},
      {nullptr, "", ""},
      {nullptr, ".", ""},
      {nullptr, "::sys", ""},
      {nullptr, here, ""},
      {nullptr, here + "/hb/..", ""},
  };
  for (auto &c : cases) {
    // Both variables are put back at the end of each round, so no case sees the settings of the
    // one before.
    envset h("TELARION_HARBOUR", c.harbour);
    envset p("PATH", c.path.c_str());
    char out[F_HBPATH] = "";
    int found = f_hbfind(out, sizeof out);
    EXPECT_EQ(found ? std::string(out) : "", c.want)
        << (c.harbour ? c.harbour : "-") << " PATH=" << c.path;
  }
}

TEST(TryRun, ProgramsRunWithoutAShellAndTheFolderGoesWhole) {
  th_reset();
  char dir[F_HBPATH];
  // TMPDIR decides where the private folder is made, so here it lands inside the test's own
  // folder.
  envset t("TMPDIR", cwd().c_str());
  ASSERT_TRUE(p_maketempdir(nullptr, "telarion-try", dir, sizeof dir));
  struct stat st;
  ASSERT_EQ(stat(dir, &st), 0);
  // The mask leaves just the permission bits: the folder is open to its owner and to nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(std::string(dir).rfind(cwd() + "/telarion-try-", 0), 0u) << dir;

  /* arguments are passed as they are: no shell reads them */
  std::string out = std::string(dir) + "/out";
  const char *echo[] = {"/bin/echo", "$HOME;", "*", nullptr};
  EXPECT_EQ(p_run(echo, dir, out.c_str()), 0);
  // A shell would have replaced $HOME, ended the command at the semicolon and turned the star into
  // file names.
  EXPECT_EQ(th_readfile(out), "$HOME; *\n");
  /* it runs in the folder, and its status comes back */
  script(std::string(dir) + "/where", "pwd; exit 3\n");
  std::string where = std::string(dir) + "/where";
  const char *pwd[] = {where.c_str(), nullptr};
  EXPECT_EQ(p_run(pwd, dir, out.c_str()), 3);
  EXPECT_EQ(th_readfile(out), std::string(dir) + "\n");
  const char *none[] = {"/nonexistent/hbmk2", nullptr};
  // A program that cannot be started gives -1, which no exit status can be, so the caller can tell
  // it from a compiler that ran and failed.
  EXPECT_EQ(p_run(none, dir, out.c_str()), -1);

  /* removal takes folders inside and links, never what a link names */
  th_writefile("keep.txt", "mine");
  std::string sub = std::string(dir) + "/sub";
  mkdir(sub.c_str(), 0700);
  th_writefile(sub + "/x", "x");
  ASSERT_EQ(symlink((cwd() + "/keep.txt").c_str(), (sub + "/link").c_str()), 0);
  // This link leads to the folder that holds dir itself. A removal that followed it would take
  // keep.txt and the rest of the test's files.
  ASSERT_EQ(symlink(cwd().c_str(), (std::string(dir) + "/up").c_str()), 0);
  EXPECT_EQ(p_removetree(dir), 0);
  EXPECT_FALSE(th_exists(dir));
  EXPECT_EQ(th_readfile("keep.txt"), "mine");
}

/* ---- F9 with a stand-in compiler --------------------------------------- */

namespace {

/* a stand-in hbmk2 in folder fake/: it reports an error on the line of
** the first GET of the format file in the folder it runs in, after
** noting where that was and how the folder was protected */
void fakehbmk2() {
  mkdir("fake", 0755);
  // The path of the file "ran" is fixed when the script is written, because the script itself runs
  // in the temporary folder. The GET's line number is looked up in the form, so the reported error
  // always falls on a line that leads back to a field.
  script("fake/hbmk2",
         "echo \"$PWD $(stat -c %a .) $*\" > \"" + cwd() + "/ran\"\n"
         "n=$(grep -n ' GET ' NONAME.FMT | head -1 | cut -d: -f1)\n"
         "printf 'Harbour 3.2.1dev\\n\\rNONAME.FMT(%s) Error E0030  Syntax error \"syntax error "
         "at )\"\\n' \"$n\"\n"
         "exit 1\n");
}

}  // namespace

TEST(TryScreen, WithoutHarbourItSaysSoAndHowToGetIt) {
  th_reset();
  // A null value unsets the variable, and PATH names a folder that is not there, so a Harbour
  // installed on the machine cannot be found.
  envset h("TELARION_HARBOUR", nullptr);
  envset p("PATH", "/nonexistent");
  th_run([] { f_tryscreen(); });
  EXPECT_TRUE(th_screenhas("No Harbour compiler (hbmk2) was found.")) << th_screen();
  EXPECT_TRUE(th_screenhas("TELARION_HARBOUR to the Harbour folder (with")) << th_screen();
}

TEST(TryScreen, AnUndefinedDatabaseIsRefusedByName) {
  th_reset();
  fakehbmk2();
  envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
  th_addfield(10, 2, 5, "ORDERS->NO", 5);
  th_run([] { f_tryscreen(); });
  EXPECT_TRUE(th_screenhas("The screen names the database ORDERS,")) << th_screen();
  EXPECT_FALSE(th_exists("ran")); /* nothing was compiled */
}

TEST(TryScreen, ACompileErrorOpensAWindowWithTheLineAndItsField) {
  th_reset();
  fakehbmk2();
  envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
  mkdir("tmp", 0700);
  envset t("TMPDIR", (cwd() + "/tmp").c_str());
  text(2, 3, "Name:");
  th_addfield(9, 2, 10, "M->DEFAULT", 10)->opts = th_mkopts({"", "", "", "", "DEFAULT >"});
  s_compressscreen();
  // Building the design may have marked it as changed. Cleared here, the flag shows at the end
  // whether trying the screen touched it.
  u_changed = 0;
  int rc = th_run([] { f_tryscreen(); });
  // No keys were queued, so the run stops at the first wait for one. This code tells that from
  // TH_RETURNED, where the command came to its own end.
  EXPECT_EQ(rc, P_EXIT_SCRIPTEND); /* waiting in the window */
  EXPECT_TRUE(th_screenhas("Harbour: NONAME")) << th_screen();
  EXPECT_TRUE(th_screenhas("Compiled at -w3 -es2 with /")) << th_screen();
  EXPECT_TRUE(th_screenhas("NONAME.FMT line ")) << th_screen();
  EXPECT_TRUE(th_screenhas(": Error E0030  Syntax error \"syntax error at )\"")) << th_screen();
  EXPECT_TRUE(th_screenhas("@ 02, 09 GET M->DEFAULT")) << th_screen();
  EXPECT_TRUE(th_screenhas("from the field M->DEFAULT at page 00, row 02, column 09"))
      << th_screen();
  /* compiled at -w3 -es2 in a private folder of its own */
  std::string ran = th_readfile("ran");
  EXPECT_EQ(ran.rfind(cwd() + "/tmp/telarion-try-", 0), 0u) << ran;
  // The 700 is the folder's mode as the script saw it, between the folder's path and the arguments
  // it was given.
  EXPECT_NE(ran.find(" 700 -q -w3 -es2 -gttrm tlrtry.prg"), std::string::npos) << ran;
  EXPECT_EQ(u_changed, 0);
}

TEST(TryScreen, AGeneratedFileTooLargeToReadIsSaidSo) {
  th_reset();
  mkdir("fake", 0755);
  /* a compiler that makes the file larger than a screen writes */
  script("fake/hbmk2", "head -c " + std::to_string(F_HBMAXFMT) +
                           " /dev/zero >> NONAME.FMT\n"
                           "echo 'NONAME.FMT(1) Error E0030  Syntax error'; exit 1\n");
  envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
  mkdir("tmp", 0700);
  envset t("TMPDIR", (cwd() + "/tmp").c_str());
  text(2, 3, "Name:");
  s_compressscreen();
  EXPECT_EQ(th_run([] { f_tryscreen(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("NONAME.FMT line 1: Error E0030  Syntax error")) << th_screen();
  EXPECT_TRUE(th_screenhas("(NONAME.FMT: too large to read)")) << th_screen();
}

TEST(TryScreen, TheWindowScrollsAndClosesAndTheFolderIsGone) {
  th_reset();
  mkdir("fake", 0755);
  /* sixty messages: more than the window holds */
  script("fake/hbmk2",
         "i=1; while [ $i -le 60 ]; do echo \"NONAME.FMT($i) Warning W0001  number $i\"; "
         "i=$((i+1)); done; exit 1\n");
  envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
  mkdir("tmp", 0700);
  envset t("TMPDIR", (cwd() + "/tmp").c_str());
  text(2, 3, "Name:");
  s_compressscreen();
  // The status line is brought up to date before the picture is taken, since the whole screen is
  // compared after the window closes.
  w_updatestatus(W_STALL);
  std::string before = th_screen();
  const std::string first = "NONAME.FMT line 1: Warning W0001  number 1";
  const std::string last = "NONAME.FMT line 60: Warning W0001  number 60";
  /* Esc closes it: the screen as it was, no folder left */
  th_keys({K_PGDN, K_ESC});
  // TH_RETURNED shows that Esc closed the window, and that the run did not end for want of keys.
  EXPECT_EQ(th_run([] { f_tryscreen(); }), TH_RETURNED);
  EXPECT_EQ(th_screen(), before);
  EXPECT_EQ(system("test -z \"$(ls -A tmp)\""), 0) << "a temporary folder was left";
  /* these runs end while the window waits for a key */
  th_run([] { f_tryscreen(); });
  EXPECT_TRUE(th_screenhas(first)) << th_screen();
  EXPECT_FALSE(th_screenhas(last)) << th_screen();
  th_keys({K_END});
  th_run([] { f_tryscreen(); });
  EXPECT_TRUE(th_screenhas(last)) << th_screen();
  EXPECT_FALSE(th_screenhas(first)) << th_screen();
  // End comes first so that Home has somewhere to return from. Home alone would pass even if it
  // did nothing.
  th_keys({K_END, K_HOME});
  th_run([] { f_tryscreen(); });
  EXPECT_TRUE(th_screenhas(first)) << th_screen();
}

TEST(TryCheck, ArgumentsAndAMissingHarbourEndWithTwo) {
  th_reset();
  envset h("TELARION_HARBOUR", nullptr);
  envset p("PATH", "/nonexistent");
  // Harbour is out of reach in every case, yet the first four give their own messages, so the
  // arguments are checked before Harbour is looked for. A --dir without a value counts as an
  // unexpected argument.
  struct {
    std::vector<std::string> args;
    const char *err;
  } cases[] = {
      {{"--check"}, "--check needs a project"},
      {{"--check", "P", "--dir"}, "unexpected argument '--dir'"},
      {{"--check", "P", "--dir", "nodir"}, "nodir: no such directory"},
      {{"--check", "P", "Q"}, "unexpected argument 'Q'"},
      {{"--check", "P"}, "no Harbour compiler (hbmk2) found"},
  };
  for (auto &c : cases) {
    th_batchresult r = th_batch(c.args);
    // 2 means that the check could not begin. A project that cannot be read or a screen that does
    // not compile ends with 1.
    EXPECT_EQ(r.rc, 2) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out.size(), 0u);
  }
}

/* ---- Ctrl-F9 with a stand-in compiler and application --------------------- */

/* The application is compiled in a private folder with the format files
** and says how it ended: by itself, with an error it wrote, or with an
** exit code; the folder goes afterwards. */
TEST(TryApp, ItSaysHowTheApplicationEnded) {
  struct {
    const char *app; /* what the stand-in application does */
    const char *said;
    int waits; /* a message box waits for a key */
  } cases[] = {
      {"exit 0", "The application ended.", 0},
      {"echo 'The application stopped: BASE/1003  Variable does not exist: X' > tlrapp.why; exit 3",
       "The application stopped: BASE/1003  Variable does not exist: X", 1},
      {"exit 5", "The application ended with code 5.", 1},
  };
  for (auto &c : cases) {
    th_reset();
    readcustomer();
    text(2, 3, "Name:");
    th_addfield(9, 2, 20, "CUSTOMER->NAME", 20);
    s_compressscreen();
    mkdir("fake", 0755);
    script("app.sh", std::string(c.app) + "\n");
    script("fake/hbmk2", "echo \"$PWD $* $(ls | tr '\\n' ' ')\" > \"" + cwd() + "/ran\"\n"
                         "cp \"" + cwd() + "/app.sh\" tlrapp\nexit 0\n");
    envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
    mkdir("tmp", 0700);
    envset t("TMPDIR", (cwd() + "/tmp").c_str());
    std::string tables = th_readfile("CUSTOMER.DBF") + th_readfile("CUSTOMER.DBT");
    int rc = th_run([] { f_tryapp(); });
    EXPECT_EQ(rc, c.waits ? P_EXIT_SCRIPTEND : TH_RETURNED) << c.app;
    EXPECT_TRUE(th_screenhas(c.said)) << th_screen();
    std::string ran = th_readfile("ran");
    EXPECT_EQ(ran.rfind(cwd() + "/tmp/telarion-app-", 0), 0u) << ran;
    EXPECT_NE(ran.find(" -q -w3 -es2 -gttrm tlrapp.prg NONAME.FMT hbmk2.log tlrapp.prg \n"),
              std::string::npos)
        << ran;
    EXPECT_EQ(system("test -z \"$(ls -A tmp)\""), 0) << "a temporary folder was left";
    EXPECT_EQ(th_readfile("CUSTOMER.DBF") + th_readfile("CUSTOMER.DBT"), tables);
  }
}

TEST(TryApp, EveryTableMustBeThereToBeCopied) {
  th_reset();
  readcustomer();
  fakehbmk2();
  envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
  th_addfield(9, 2, 20, "CUSTOMER->NAME", 20);
  remove("CUSTOMER.DBF");
  th_run([] { f_tryapp(); });
  EXPECT_TRUE(th_screenhas("The table is not there:")) << th_screen();
  EXPECT_FALSE(th_exists("ran")); /* nothing was compiled */
}

namespace {

/* what a stand-in compiler does, as the lines of its script (it runs in
** the private folder, where the program is to be made) */
const char *const MAKESNOTHING = "exit 0\n";
const char *const MAKESPROGRAM = "printf '#!/bin/sh\\nexit 0\\n' > tlrtry; chmod 755 tlrtry; exit 0\n";
const char *const MAKESFAILING = "printf '#!/bin/sh\\nexit 3\\n' > tlrtry; chmod 755 tlrtry; exit 0\n";
const char *const MAKESGARBAGE = "printf 'garbage' > tlrtry; chmod 755 tlrtry; exit 0\n";

/* fake/hbmk2 doing that; a body of null makes it a file of garbage bytes */
void compiler(const char *body) {
  mkdir("fake", 0755);
  if (body) {
    script("fake/hbmk2", body);
  } else {
    th_writefile("fake/hbmk2", std::string("\x7f\x01garbage\xff", 11));
    chmod("fake/hbmk2", 0755);
  }
}

}  // namespace

/* --check says ok only when the compiler made the program, and a
** failure says what failed and why */
TEST(TryCheck, OkOnlyWhenTheProgramWasMadeAndFailuresSayWhy) {
  th_reset();
  std::string here = cwd();
  th_writefile("P.TLF", th_writeproject());
  envset h("TELARION_HARBOUR", (here + "/fake/hbmk2").c_str());
  struct {
    const char *name;
    const char *compiler;
    int rc;
    std::string out;
  } cases[] = {
      {"made", MAKESPROGRAM, 0, "NONAME: ok\n"},
      {"ended well, made nothing", MAKESNOTHING, 1,
       "NONAME: hbmk2 ended with status 0 but made no program\n"},
      {"not a program", nullptr, 1,
       "NONAME: " + here + "/fake/hbmk2 could not be started: " + strerror(ENOEXEC) + "\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    compiler(c.compiler);
    th_batchresult r = th_batch({"--check", "P", "--dir", "."});
    EXPECT_EQ(r.rc, c.rc) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  /* a program made for one screen is no proof for the next: the stand-in
  ** makes one only for the first screen compiled by itself */
  s_initscr(&u_screens[1], "SECOND", "");
  u_scrsdefined = 2;
  th_writefile("P.TLF", th_writeproject());
  compiler((std::string("[ -e NONAME.FMT ] && [ ! -e tlrmain.prg ] || exit 0; ") + MAKESPROGRAM).c_str());
  th_batchresult r = th_batch({"--check", "P", "--dir", "."});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "NONAME: ok\nSECOND: hbmk2 ended with status 0 but made no program\n");
  /* a folder where none can be made: which, and why */
  errno = 0;
  ASSERT_NE(mkdir("/proc/telarion-probe", 0700), 0);
  std::string why = strerror(errno);
  r = th_batch({"--check", "P", "--dir", "/proc"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("telarion: no temporary folder could be made in /proc: " + why + "\n"),
            std::string::npos)
      << r.err;
}

/* Try Screen runs the form only when the compiler made it, says ok only
** when it ran, and says what failed and why */
TEST(TryScreen, TheFormIsTriedOnlyWhenMadeAndFailuresSayWhy) {
  struct {
    const char *name;
    const char *compiler;
    const char *tmpdir; /* TMPDIR, or null for a folder of the test */
    std::vector<std::string> shown;
  } cases[] = {
      {"made and ran", MAKESPROGRAM, nullptr, {"Tried with "}},
      {"ended well, made nothing", MAKESNOTHING, nullptr,
       {"Harbour: NONAME", "It ended with status 0 but made no program.", "It said nothing."}},
      {"the compiler not a program", nullptr, nullptr,
       {"This Harbour compiler could not be started:", strerror(ENOEXEC)}},
      {"the form failed", MAKESFAILING, nullptr,
       {"The compiled form failed:", "It ended with status 3."}},
      {"the form not a program", MAKESGARBAGE, nullptr,
       {"The compiled form could not be started:", strerror(ENOEXEC)}},
      {"no folder", MAKESPROGRAM, "/proc",
       {"No temporary folder could be made in:", "/proc", strerror(ENOENT)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    th_reset();
    compiler(c.compiler);
    envset h("TELARION_HARBOUR", (cwd() + "/fake/hbmk2").c_str());
    mkdir("tmp", 0700);
    envset t("TMPDIR", c.tmpdir ? c.tmpdir : (cwd() + "/tmp").c_str());
    text(2, 3, "Name:");
    s_compressscreen();
    th_run([] { f_tryscreen(); });
    for (const auto &s : c.shown) EXPECT_TRUE(th_screenhas(s)) << s << "\n" << th_screen();
    if (c.shown[0] != "Tried with ") {
      EXPECT_FALSE(th_screenhas("Tried with")) << th_screen();
    }
  }
}
