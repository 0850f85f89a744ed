/* test_fmtimport.cpp: reading, parsing and importing format files */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "design/field.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

/* CUST with four fields as the current database; memory variable TOTAL */
void setdbf() {
  static const dbffield defs[] = {{"NAME", 'C', 20, 0},
                                  {"CITY", 'C', 15, 0},
                                  {"AMOUNT", 'N', 8, 0},
                                  {"DESCRIPTIO", 'C', 30, 0}};
  const char *path = "CUST.DBF";
  int n = 4;
  // One block holds the field table and, right behind it, the path. Since fldtab points to the
  // start of the block and path into it, path cannot be freed on its own.
  char *block = (char *)m_malloc(n * sizeof(dbffield) + strlen(path) + 2);
  memcpy(block, defs, sizeof defs);
  char *p = block + n * sizeof(dbffield);
  strcpy(p, path);
  dbfinfo *d = &u_dbfiles[1];
  snprintf(d->name, sizeof d->name, "CUST");
  d->path = p;
  d->nfields = (short)n;
  d->nextfield = 0;
  d->fldtab = (dbffield *)block;
  u_dbfsdefined = 2;
  u_currdbfile = 1;
  u_memvars[1] = dbffield{"TOTAL", 'N', 8, 0};
  // Entry 0 of u_dbfiles stands for the memory variables. Its count of 2 takes in slot 0, which is
  // not filled here, and TOTAL in slot 1.
  u_dbfiles[0].nfields = 2;
}

/* types the file name, then the given keys, and runs the command */
int runimport(const char *name, std::initializer_list<int> keys) {
  // The keys are queued in the order the command asks for them: name, Enter, then the answers. The
  // last answer closes the final wait. With an empty list the run ends at the first wait after the
  // name and returns P_EXIT_SCRIPTEND, with the window still on the screen.
  th_type(name);
  th_keys({K_ENTER});
  th_keys(keys);
  return th_run(f_importfmt);
}

// The length is the width of the current screen, which an import can change, so compare it with a
// string from at() built after the import.
std::string canvasrow(int row) { return std::string(canvas[row], s_cols()); }

/* a canvas row holding text at col */
std::string at(int col, const std::string &text) {
  // The row has the width of the current screen at the time of the call. Text that runs past this
  // width makes the result longer than a row, so it would match no canvas row.
  std::string r(s_cols(), ' ');
  r.replace((size_t)col, text.size(), text);
  return r;
}

// Lists the fields in the order of the page's list, so a comparison checks the sorting as well.
// "C15/5" is type C, length 15, shown in 5 columns; "a" is the alias option.
std::string fields(const pageinfo *page) {
  std::string s;
  char buf[80];
  for (const fldinfo *f = page->fields; f; f = f->next) {
    snprintf(buf, sizeof buf, "%s %c%d/%d %s %d,%d a%d;", f->name, f->type,
             f->len, f->displen, f->action ? "SAY" : "GET", f->row, f->col,
             f->aliasopt);
    s += buf;
  }
  return s;
}

// The column comes before the row here, the other way round from the file: "@ 2, 2 TO 8, 20" is
// listed as "2,2-20,8 S;".
std::string boxes(const pageinfo *page) {
  std::string s;
  char buf[40];
  for (const boxinfo *b = page->boxes; b; b = b->next) {
    snprintf(buf, sizeof buf, "%d,%d-%d,%d %s;", b->left, b->top, b->right,
             b->bottom, b->style ? "D" : "S");
    s += buf;
  }
  return s;
}

// Reads the stored rows, not the canvas, so text still being edited does not appear until
// s_compressscreen or the import has stored it. Rows are expanded to S_DEFCOLS, and the expected
// rows must have that width too.
std::string texts(const pageinfo *page) {
  std::string s;
  char buf[S_MAXCOLS + 1];
  for (const txtline *t = page->texts; t; t = t->next) {
    s_expandline(buf, t->text, S_DEFCOLS);
    s += std::to_string(t->row) + ":" + buf + ";";
  }
  return s;
}

// Gives row, column, width and colour. A run without a colour of its own ends in a bare blank, as
// in "0,30+11 ;".
std::string spans(const pageinfo *page) {
  std::string s;
  for (const colspan *c = page->spans; c; c = c->next)
    s += std::to_string(c->row) + "," + std::to_string(c->col) + "+" + std::to_string(c->width) +
         " " + c->color + ";";
  return s;
}

/* the reader of the tests, on no file */
f_fmtreader rd;

/* the log f_parsestmt writes for one statement, and its level */
std::string parse(const std::string &stmt, int line, int *level) {
  // Puts the statement straight into the reader, without f_readstmt, so a case needs no file. The
  // reader and the current screen are not reset here: counts, fields and pages add up from call to
  // call until freshreader and th_reset are called.
  char *buf = nullptr;
  size_t size = 0;
  FILE *log = open_memstream(&buf, &size);
  rd.log = log;
  snprintf(rd.stmt, sizeof rd.stmt, "%s", stmt.c_str());
  rd.first = line;
  *level = f_parsestmt(&rd);
  // The buffer and its size are sure to be up to date only after a flush or a close, so the stream
  // is closed before they are read. The log pointer is cleared next because it would name a closed
  // stream.
  fclose(log);
  rd.log = nullptr;
  std::string s(buf, size);
  free(buf);
  return s;
}

/* a fresh reader for parse */
void freshreader() { f_fmtbegin(&rd, nullptr, nullptr, nullptr); }

}  // namespace

// The result is the number of lines skipped before the statement, or -1 when the file ends without
// one. So first is the result plus 1, and nlines counts the lines the statement covers. In the tab
// case the tab stands in column 12 counted from 0, and 4 blanks take it to column 16.
TEST(FmtImport, ReadStatement) {
  struct {
    std::string file;
    int passed, first, nlines;
    const char *stmt;
  } cases[] = {
      {"@ 1,2 SAY \"x\"\n", 0, 1, 1, "@ 1,2 SAY \"x\""},
      {"\n  \t\n* note\n ; note\n   @ 1,2 GET A\n", 4, 5, 1, "@ 1,2 GET A"},
      /* a continuation: the break and the next line's leading blanks are
      ** one blank, what follows the ';' on its line is dropped */
      {"@ 1,2 SAY ;dropped\n  \"x\" ; \nGET A\n", 0, 1, 3, "@ 1,2 SAY \"x\" GET A"},
      {"@ 1,2 SAY;\n\"x\"\n", 0, 1, 2, "@ 1,2 SAY \"x\""},
      {"@ 1, 2 GET m = \"S\" .OR. m = ;\n      \"N\"\n", 0, 1, 2, "@ 1, 2 GET m = \"S\" .OR. m = \"N\""},
      /* inside a string ';', '//' and '&&' are text */
      {"@ 1,2 SAY \"a;b // c && d\"\nc\n", 0, 1, 1, "@ 1,2 SAY \"a;b // c && d\""},
      {"@ 1,2 SAY [a;b] + 'c;d'\n", 0, 1, 1, "@ 1,2 SAY [a;b] + 'c;d'"},
      /* comments: to the end of the line, and between the markers */
      {"// c\n&& c\n@ 1,2 SAY \"x\" // c\n", 2, 3, 1, "@ 1,2 SAY \"x\" "},
      {"@ 1,2 SAY \"x\"   && c ; \n", 0, 1, 1, "@ 1,2 SAY \"x\"   "},
      {"/* a\nb */ @ 1,2 /* c\n */ SAY \"x\"\n", 1, 2, 2, "@ 1,2   SAY \"x\""},
      {"@ 1,2 SAY a[1] + [b]\n", 0, 1, 1, "@ 1,2 SAY a[1] + [b]"},
      {"\r\n* c\r\n@ 1,2 SAY \"x\"\r\nREAD\r\n", 2, 3, 1, "@ 1,2 SAY \"x\""},
      /* a tab goes to the next multiple of 8 columns */
      {"@ 1,2 SAY \"a\tb\"\n", 0, 1, 1, "@ 1,2 SAY \"a    b\""},
      {"READ", 0, 1, 1, "READ"},
      {"* only a comment", -1, 0, 0, ""},
      {"/* never closed\n@ 1,1 SAY \"x\"\n", -1, 0, 0, ""},
      {"\n\n \n", -1, 0, 0, ""},
      {"", -1, 0, 0, ""},
  };
  for (auto &c : cases) {
    FILE *fp = fmemopen((void *)c.file.data(), c.file.size(), "r");
    f_fmtreader r;
    f_fmtbegin(&r, fp, nullptr, nullptr);
    EXPECT_EQ(f_readstmt(&r), c.passed) << c.file;
    // At the end of the file there is no statement, so the other members are not compared.
    if (c.passed >= 0) {
      EXPECT_EQ(r.first, c.first) << c.file;
      EXPECT_EQ(r.nlines, c.nlines) << c.file;
      EXPECT_STREQ(r.stmt, c.stmt) << c.file;
    }
    fclose(fp);
  }
}

// 1038 characters pass and 1039 do not. In the tab case the tab stands in column 11 and becomes 5
// blanks, so the stored statement has 1042 characters and is still accepted.
TEST(FmtImport, ReadStatementLengthLimit) {
  /* the limit counts what was read: a tab is one character of it */
  for (int len : {1038, 1039}) {
    for (const char *fill : {"x", "\t"}) {
      std::string body = "@ 1,1 SAY \"" + std::string(1, fill[0]) + "\"";
      // Blanks after the closing quote bring the statement to the exact length without changing
      // what it says.
      body += std::string((size_t)len - body.size(), ' ');
      std::string file = "\n\n" + body + "\nREAD\n";
      FILE *fp = fmemopen((void *)file.data(), file.size(), "r");
      f_fmtreader r;
      f_fmtbegin(&r, fp, nullptr, nullptr);
      int got = f_readstmt(&r);
      if (len == 1038) {
        // Two empty lines were skipped before the statement. The next call returns 0 because READ
        // follows directly, which shows that the whole long line was consumed.
        EXPECT_EQ(got, 2) << fill;
        EXPECT_EQ(f_readstmt(&r), 0);
        EXPECT_STREQ(r.stmt, "READ");
      } else {
        // A statement that is too long gives -2, apart from the -1 of the file's end, and toolong
        // holds the line it starts on.
        EXPECT_EQ(got, -2) << fill;
        EXPECT_EQ(r.toolong, 3);
      }
      fclose(fp);
    }
  }
}

TEST(FmtImport, ParseStatements) {
  th_reset();
  freshreader();
  struct {
    const char *stmt;
    int level;
    const char *log;
  } cases[] = {
      /* what is no part of a design is left out, and the import goes on */
      {"SET COLOR TO (cColor)", 1, "Statement on line 7 was left out.\n"},
      {"CLEAR ALL", 1, "Statement on line 7 was left out.\n"},
      {"READEXIT( .T. )", 1, "Statement on line 7 was left out.\n"},
      {"WAIT", 1, "Statement on line 7 was left out.\n"},
      {"@ 1 2 SAY \"x\"", 1, "Statement on line 7 was left out.\n@ 1 2 SAY \"x\"\n    ?\n"},
      {"@ 1234567,2 SAY \"x\"", 1,
       "Statement on line 7 was left out.\n@ 1234567,2 SAY \"x\"\n        ?\n"},
      {"@ ,2 SAY \"x\"", 1, "Statement on line 7 was left out.\n@ ,2 SAY \"x\"\n  ?\n"},
      {"@ 1,2 BOX \"\"", 1, "Statement on line 7 was left out.\n"},
      {"@ 1,2 CLEAR TO 5,5", 1, "Statement on line 7 was left out.\n"},
      {"@ 1,2 TO 3 4", 1, "Statement on line 7 was left out.\n@ 1,2 TO 3 4\n           ?\n"},
      {"@ 1,2 SAY   ", 1, "Statement on line 7 was left out.\n@ 1,2 SAY   \n         ?\n"},
      {"@ 1,2 SAY Date()", 1, "Statement on line 7 was left out.\n@ 1,2 SAY Date()\n          ?\n"},
      {"@ 1,2 SAY \"x\" + cName", 1, "Statement on line 7 was left out.\n"},
      {"@ 1,2 GET aList[ 1 ]", 1, "Statement on line 7 was left out.\n@ 1,2 GET aList[ 1 ]\n          ?\n"},
      {"@ 3,4 SAYNAME PICTURE \"@!\"", 1, "Statement on line 7 was left out.\n"},
      {"@ 4,4 TO 4,4", 1, "Statement on line 7 was left out.\n"},
      /* only an unclosed string stops the import */
      {"@ 9,9 SAY \"open", 2,
       "**** Error: Unclosed string in statement starting at line 7:\n@ 9,9 SAY \"open\n          ?\n"},
      {"@ 9,9 GET CUST->NAME PICTURE 'X", 2,
       "**** Error: Unclosed string in statement starting at line 7:\n"
       "@ 9,9 GET CUST->NAME PICTURE 'X\n                             ?\n"},
      /* keywords: case-blind whole words, four letters abbreviate */
      {"@1,2 say\"lower\" ", 0, ""},
      {"@ 5,6 GET CUST->NAME PICTURE \"@!\" VALID .T.", 0, ""},
      {"@ 10 , 10 TO 12 , 12 doub", 0, ""},
      {"@ 6,1 SAY \"a\" COLOR 'W/B' PICTURE \"@!\"", 1,
       "Clause 'PICTURE \"@!\"' of the text on line 7 cannot be kept.\n"},
      {"@ 7,1 SAY \"b\" COLOR cCol", 1, "The colour 'COLOR cCol' of the text on line 7 cannot be kept.\n"},
      {"@ 8,1 TO 9,9 COLOR \"R/W\" PANEL", 1, "Clause 'PANEL' of the box on line 7 cannot be kept.\n"},
      {"READ SAVE", 0, ""},
  };
  setdbf();
  for (auto &c : cases) {
    int level = -1;
    EXPECT_EQ(parse(c.stmt, 7, &level), c.log) << c.stmt;
    EXPECT_EQ(level, c.level) << c.stmt;
  }
  EXPECT_EQ(rd.leftout, 16);
  EXPECT_EQ(texts(&u_scrptr->pages[0]), "1:" + at(2, "lower") + ";6:" + at(1, "a") + ";7:" + at(1, "b") + ";");
  EXPECT_EQ(fields(&u_scrptr->pages[0]), "CUST->NAME C20/20 GET 5,6 a0;");
  EXPECT_EQ(boxes(&u_scrptr->pages[0]), "10,10-12,12 D;1,8-9,9 S;");
  EXPECT_EQ(u_scrptr->pagecount, 2);
}

TEST(FmtImport, RunMarkerBytesInTextBecomeBlanks) {
  /* 0xFF marks a run of spaces in stored rows, so text cannot hold it */
  th_reset();
  freshreader();
  int level = -1;
  // The literal is split before the b because b is a hex digit, and "\xffb" would be read as one
  // escape.
  EXPECT_EQ(parse("@ 2,1 SAY \"a\xff\xff" "b\xff\"", 1, &level), "");
  EXPECT_EQ(level, 0);
  EXPECT_EQ(canvasrow(2), at(1, "a  b "));
  // No import ran here to store the canvas, so it is stored by hand before texts() looks at the
  // page.
  s_compressscreen();
  EXPECT_EQ(texts(u_pageptr), "2:" + at(1, "a  b") + ";");
}

TEST(FmtImport, NoMemoryForARecordIsAnError) {
  for (const char *stmt : {"@ 1,1 GET CUST->NAME", "@ 1,1 TO 3,3"}) {
    th_reset();
    freshreader();
    setdbf();
    int level = -1;
    std::string log;
    // Set after setdbf, which allocates memory itself, so that the failure hits the record of the
    // field or box.
    p_allocfailat(1);
    th_keys({K_ENTER}); /* closes the message of error 200 */
    EXPECT_EQ(th_run([&] { log = parse(stmt, 3, &level); }), TH_RETURNED);
    p_allocfailat(0);
    EXPECT_EQ(level, 2) << stmt;
    // The lack of memory is told in a message box and not in the log, which is why a key is queued
    // and the log stays empty.
    EXPECT_EQ(log, "") << stmt;
    EXPECT_EQ(fields(u_pageptr) + boxes(u_pageptr), "") << stmt;
  }
}

// The name is typed in lower case: the file is found all the same, and the screen and the log take
// the name as typed. A GET after a SAY starts one blank behind the text, so "Name:" at column 10
// puts the field at 10 + 5 + 1 = 16. DESCRIPTION is cut to the ten characters of a database field
// name and so finds DESCRIPTIO.
TEST(FmtImport, FieldsAndNames) {
  th_reset();
  setdbf();
  u_def.defaliasopt = 2;
  th_writefile("NAMES.FMT",
               "@ 5, 10 SAY \"Name:\" GET CUST->NAME\n"
               "@ 6, 0 GET city\n"
               "@ 7, 0 GET m->total\n"
               "@ 8, 0 SAY CUST->AMOUNT\n"
               "@ 9, 0 GET SALES->AMOUNT\n"
               "@ 10, 0 GET VERYLONGALIAS->FIELDNAMETOOLONG\n"
               "@ 11, 0 GET CUST->DESCRIPTION\n"
               "@ 12, 0 SAY CUST->NAME GET CUST->CITY\n"
               "@ 13, 70 GET CUST->NAME\n");
  EXPECT_EQ(runimport("names", {K_ENTER}), TH_RETURNED);
  EXPECT_STREQ(u_scrptr->name, "names");
  EXPECT_EQ(canvasrow(5), at(10, "Name:"));
  EXPECT_EQ(fields(u_pageptr),
            /* the configured "no alias" where the file wrote none; the
            ** field's own alias where it wrote one */
            "CUST->NAME C20/20 GET 5,16 a1;"
            "CUST->city C15/15 GET 6,0 a2;"
            "m->total N8/8 GET 7,0 a1;"
            "CUST->AMOUNT N8/8 SAY 8,0 a1;"
            "SALES->AMOUNT C10/10 GET 9,0 a1;"
            "CUST->DESCRIPTIO C30/30 GET 11,0 a1;"
            "CUST->NAME C20/20 SAY 12,0 a1;"
            "CUST->NAME C20/20 GET 13,70 a1;");
  /* the field past column 79 makes the screen wider */
  EXPECT_EQ(u_scrptr->cols, 90);
  EXPECT_EQ(th_readfile("names.ERR"),
            "Warning: Database 'SALES' is undefined.\n"
            "No definition found for field 'SALES->AMOUNT', using default "
            "values.\n"
            "Warning: Database 'VERYLONGALIAS' is undefined.\n"
            "Discarding field 'VERYLONGALIAS->FIELDNAMETOOLONG' with an alias "
            "longer than 8 characters on line 6.\n"
            "Discarding field 'CUST->CITY' with illegal coordinates on line 8.\n");
}

TEST(FmtImport, AliasLongerThanADatabaseNameIsNotCutToOne) {
  th_reset();
  setdbf();
  // The name has the full 8 characters, so CUSTOMERS cut to 8 would match it exactly.
  snprintf(u_dbfiles[1].name, sizeof u_dbfiles[1].name, "CUSTOMER");
  th_writefile("LONGA.FMT",
               "@ 1, 0 GET CUSTOMERS->NAME\n"
               "@ 2, 0 GET customer->NAME\n");
  EXPECT_EQ(runimport("longa", {K_ENTER}), TH_RETURNED);
  /* cut to fit, the alias would name CUSTOMER: the field is discarded */
  EXPECT_EQ(fields(u_pageptr), "customer->NAME C20/20 GET 2,0 a0;");
  EXPECT_EQ(th_readfile("longa.ERR"),
            "Warning: Database 'CUSTOMERS' is undefined.\n"
            "Discarding field 'CUSTOMERS->NAME' with an alias longer than 8 "
            "characters on line 1.\n");
}

TEST(FmtImport, DiscardedFieldsWarnAndGoOn) {
  th_reset();
  setdbf();
  th_writefile("DISC.FMT",
               "@ 2, 2 TO 8, 20\n"
               "@ 2, 10 GET CUST->NAME\n"
               "@ 4, 30 GET CUST->NAME\n"
               "@ 4, 35 GET CUST->CITY\n"
               "@ 4, 25 GET CUST->CITY\n"
               "@ 100, 0 GET CUST->CITY\n"
               "@ 0, 250 GET NOSUCH\n"
               "@ 130, 0 SAY \"gone\"\n"
               "@ 5, 245 SAY \"cut off\"\n"
               "@ 6, 5 SAY \"after\"\n");
  EXPECT_EQ(runimport("DISC", {K_ENTER}), TH_RETURNED);
  EXPECT_EQ(fields(u_pageptr),
            "CUST->CITY C15/5 GET 4,25 a0;CUST->NAME C20/20 GET 4,30 a0;");
  EXPECT_EQ(boxes(u_pageptr), "2,2-20,8 S;");
  /* what lies beyond the largest screen is cut */
  EXPECT_EQ(u_scrptr->cols, 250);
  // From column 245 there are 5 cells left of the 250, so "cut off" loses its last two letters.
  EXPECT_EQ(canvasrow(5), at(245, "cut o"));
  EXPECT_EQ(canvasrow(6), at(5, "after"));
  EXPECT_EQ(th_readfile("DISC.ERR"),
            "Discarding field 'CUST->NAME' with illegal coordinates on line 2.\n"
            "Discarding field 'CUST->CITY' with illegal coordinates on line 4.\n"
            "Discarding field 'CUST->CITY' with illegal coordinates on line 6.\n"
            "No definition found for field 'NOSUCH', using default values.\n"
            "Discarding field 'NOSUCH' with illegal coordinates on line 7.\n"
            "Discarding text with illegal coordinates on line 8.\n"
            "Truncating text outside screen limits on line 9.\n");
}

TEST(FmtImport, LineNumbersCountContinuationsAndComments) {
  th_reset();
  setdbf();
  th_writefile("LINES.FMT",
               "* comment\n"
               "; another comment\n"
               "\n"
               "@ 1, 2 SAY \"abc\" ;\n"
               "   GET ;\n"
               "NOPE\n"
               "@ 130, 0 SAY \"x\"\n"
               "  @ 2, 0 GET CUST->MISSING\n"
               "SET BELL OFF\n"
               "@ 5, 5 SAY \"after\" /* a\n"
               "comment */\n"
               "@ 6, 6 SAY Date()\n");
  EXPECT_EQ(runimport("LINES", {K_ENTER}), TH_RETURNED);
  EXPECT_EQ(canvasrow(1), at(2, "abc"));
  EXPECT_EQ(canvasrow(5), at(5, "after"));
  EXPECT_EQ(fields(u_pageptr),
            "CUST->NOPE C10/10 GET 1,6 a2;CUST->MISSING C10/10 GET 2,0 a0;");
  EXPECT_EQ(th_readfile("LINES.ERR"),
            "No definition found for field 'NOPE', using default values.\n"
            "Discarding text with illegal coordinates on line 7.\n"
            "No definition found for field 'CUST->MISSING', using default "
            "values.\n"
            "Statement on line 9 was left out.\n"
            "Statement on line 12 was left out.\n"
            "@ 6, 6 SAY Date()\n"
            "           ?\n");
}

TEST(FmtImport, StatusWindowShowsErrors) {
  th_reset();
  th_writefile("BAD.FMT", "@ 1, 2 SAY \"abc\n");
  /* the script ends at the final wait, with the window still shown */
  EXPECT_EQ(runimport("BAD", {}), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_line(2).find(" Read FMT File Status "), std::string::npos)
      << th_screen();
  /* the statement up to its opening quote, the quote marked */
  EXPECT_EQ(th_text(17, 3, 19), "starting at line 1:") << th_screen();
  EXPECT_EQ(th_text(17, 4, 12), "@ 1, 2 SAY \"");
  // The text starts at column 17 and the quote is its twelfth character, so the quote stands in
  // column 28. The cell before it must keep the normal colour.
  EXPECT_EQ(th_attr(28, 4), u_def.errattr);
  EXPECT_EQ(th_attr(27, 4), u_def.infoattr);
  EXPECT_EQ(th_text(17, 5, 25), "The screen is incomplete.");
  EXPECT_EQ(th_text(17, 6, 35), "Done. See 'BAD.ERR' for warnings...");

  /* what was left out is counted */
  th_reset();
  th_writefile("EOL.FMT", "@ 1,2 GET   \nSET BELL OFF\n");
  EXPECT_EQ(runimport("EOL", {}), P_EXIT_SCRIPTEND);
  EXPECT_EQ(th_text(17, 4, 26), "2 statements were left out") << th_screen();

  /* the final wait takes any key, F1 too, and shows no help */
  th_reset();
  th_writefile("OK.FMT", "@ 1, 2 SAY \"x\"\n");
  EXPECT_EQ(runimport("OK", {K_F1}), TH_RETURNED) << th_screen();
}

TEST(FmtImport, StopsOnTooLongStatement) {
  th_reset();
  std::string file = "@ 0, 0 SAY \"kept\"\n* c\n" + std::string(1039, 'x') +
                     "\n@ 1, 0 SAY \"never\"\n";
  th_writefile("LONG.FMT", file);
  EXPECT_EQ(runimport("LONG", {}), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Statement starting at line 3 is too long."),
            std::string::npos)
      << th_screen();

  th_reset();
  th_writefile("LONG.FMT", file);
  // One key closes the message and the other the final wait. What was read before the stop is
  // kept, and the statement after it is not read.
  EXPECT_EQ(runimport("LONG", {K_ENTER, K_ENTER}), TH_RETURNED);
  EXPECT_EQ(canvasrow(0), at(0, "kept"));
  EXPECT_EQ(canvasrow(1), std::string(s_cols(), ' '));
  EXPECT_TRUE(th_exists("LONG.ERR"));
}

TEST(FmtImport, TenthReadIsRefused) {
  /* the file starts on page 0 and every READ adds a page while fewer than
  ** 10 exist: READs 1 to 9 make pages 1 to 9, READ 10 would make an
  ** eleventh page and is the first refused.  READ k stands on line 2k. */
  th_reset();
  std::string file;
  for (int i = 0; i < 11; i++) file += "@ 0, 0 SAY \"p" + std::to_string(i) + "\"\nREAD\n";
  th_writefile("PAGES.FMT", file);
  EXPECT_EQ(runimport("PAGES", {K_ENTER}), TH_RETURNED);
  EXPECT_EQ(u_scrptr->pagecount, 10);
  EXPECT_EQ(u_scrptr->curpage, 9);
  EXPECT_EQ(u_pageptr, &u_scrptr->pages[9]);
  // The last page is still on the canvas, while the earlier ones can be read only from their
  // stored rows.
  EXPECT_EQ(canvasrow(0), at(0, "p9"));
  EXPECT_EQ(texts(&u_scrptr->pages[3]), "0:" + at(0, "p3") + ";");
  EXPECT_EQ(th_readfile("PAGES.ERR"),
            "**** Error: Maximum screen page count exceeded on line 20.\n"
            "The screen is incomplete: the import stopped early.\n");

  /* the status window shows the error too (wrapped at its right edge) */
  th_reset();
  th_writefile("PAGES.FMT", file);
  EXPECT_EQ(runimport("PAGES", {}), P_EXIT_SCRIPTEND);
  // The message has 58 characters and the window 46 columns, 17 to 62, so 12 characters go onto
  // the next line.
  EXPECT_EQ(th_text(17, 3, 46) + th_text(17, 4, 12),
            "**** Error: Maximum screen page count exceeded on line 20.")
      << th_screen();
}

// The corners of a box may come in any order: 10, 40 TO 0, 4 is stored with its smaller ones
// first. A box of one row or one column becomes a run of line characters on the canvas, 6 of them
// for columns 7 to 2. One of a single cell is left out, and one reaching row 100 is discarded.
TEST(FmtImport, LinesAreTheirCharactersAndFramesHideEarlierText) {
  th_reset();
  th_writefile("VBOX.FMT",
               "CLEAR\n"
               "@ 0, 30 SAY \"hidden\"\n"
               "@ 10, 40 TO 0, 4 DOUBLE\n"
               "@ 0, 10 SAY \" Title \"\n"
               "@ 1, 5 TO 10, 5\n"
               "@ 3, 3 SAY \"after\"\n"
               "@ 12, 7 TO 12, 2 DOUBLE\n"
               "@ 13, 1 TO 13, 1\n"
               "@ 0, 0 TO 100, 79 DOUBLE\n");
  EXPECT_EQ(runimport("VBOX", {K_ENTER}), TH_RETURNED);
  EXPECT_EQ(boxes(u_pageptr), "4,0-40,10 D;");
  /* text that came before the frame keeps the frame's characters where
  ** the frame's line covers it; text after it shows over the line */
  std::string top = at(10, " Title ");
  // "hidden" covers columns 30 to 35 of the frame's top line, which runs from 4 to 40, so these 6
  // cells hold the double line character instead of letters.
  top.replace(30, 6, std::string(6, '\xcd'));
  EXPECT_EQ(canvasrow(0), top);
  EXPECT_EQ(canvasrow(1), at(5, "\xb3"));
  EXPECT_EQ(canvasrow(3), at(3, "after"));
  EXPECT_EQ(canvasrow(10), at(5, "\xb3"));
  EXPECT_EQ(canvasrow(12), at(2, "\xcd\xcd\xcd\xcd\xcd\xcd"));
  EXPECT_EQ(canvasrow(13), std::string(s_cols(), ' '));
  EXPECT_EQ(th_readfile("VBOX.ERR"),
            "Statement on line 8 was left out.\n"
            "Discarding box with illegal coordinates on line 9.\n");
}

TEST(FmtImport, CommentsOnlyGiveEmptyScreenAndNoLog) {
  th_reset();
  th_writefile("EMPTY.FMT", "* one\r\n; two\r\n\r\n   * three");
  EXPECT_EQ(runimport("EMPTY", {K_ENTER}), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_scrptr, &u_screens[1]);
  EXPECT_STREQ(u_scrptr->name, "EMPTY");
  EXPECT_EQ(std::string(u_scrptr->comment).substr(0, 12), "Imported on ");
  // The 12 characters of "Imported on " are followed by 24 more that differ from run to run, so
  // only their number is checked.
  EXPECT_EQ(strlen(u_scrptr->comment), 36u);
  EXPECT_EQ(u_scrptr->pagecount, 1);
  EXPECT_EQ(fields(u_pageptr) + boxes(u_pageptr) + texts(u_pageptr), "");
  // With nothing to report, no log file is left behind.
  EXPECT_FALSE(th_exists("EMPTY.ERR"));
  EXPECT_EQ(u_changed, 1);
}

TEST(FmtImport, CrLfAndLfGiveTheSameScreen) {
  std::string lf =
      "@ 1, 1 SAY \"Hello\" ;\n  GET CUST->NAME\n@ 0, 0 TO 5, 50\nREAD\n"
      "@ 2, 2 SAY \"two\"\n";
  std::string crlf;
  // Each line feed gets a carriage return before it and nothing else changes, so a difference
  // between the two results can come only from the line ends.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string first;
  for (const std::string &file : {lf, crlf}) {
    th_reset();
    setdbf();
    th_writefile("ENDS.FMT", file);
    EXPECT_EQ(runimport("ENDS", {K_ENTER}), TH_RETURNED);
    std::string got;
    for (int p = 0; p < u_scrptr->pagecount; p++)
      got += fields(&u_scrptr->pages[p]) + boxes(&u_scrptr->pages[p]) +
             texts(&u_scrptr->pages[p]) + "|";
    // The LF file runs first and is checked against the written-out result; the CRLF file is then
    // compared with what the LF file gave.
    if (first.empty()) {
      first = got;
      EXPECT_EQ(got, "CUST->NAME C20/20 GET 1,7 a0;0,0-50,5 S;1:" +
                         at(1, "Hello") + ";|2:" + at(2, "two") + ";|");
    } else {
      EXPECT_EQ(got, first);
    }
    EXPECT_FALSE(th_exists("ENDS.ERR"));
  }
}

TEST(FmtImport, CtrlZEndsAFileFromADosEditor) {
  th_reset();
  // The closing Ctrl-Z must not count as a statement, or it would be reported as left out and a
  // log would appear.
  th_writefile("DOSED.FMT", "@ 1, 1 SAY \"dos\"\r\n@ 2, 2 SAY \"file\"\r\n\x1a");
  EXPECT_EQ(runimport("DOSED", {K_ENTER}), TH_RETURNED);
  EXPECT_EQ(texts(u_pageptr), "1:" + at(1, "dos") + ";2:" + at(2, "file") + ";");
  EXPECT_FALSE(th_exists("DOSED.ERR")) << th_readfile("DOSED.ERR");
}

TEST(FmtImport, ReplacesExistingScreenAfterQuestion) {
  /* a second screen FORM with a box, the current screen NONAME */
  auto setup = [] {
    th_reset();
    setdbf();
    s_initscr(&u_screens[1], "FORM", "old");
    u_scrsdefined = 2;
    boxinfo *b = (boxinfo *)m_malloc(sizeof(boxinfo));
    *b = boxinfo{1, 1, 9, 9, 0, nullptr, ""};
    u_screens[1].pages[0].boxes = b;
    th_writefile("form.fmt", "@ 3, 3 SAY \"new\"\n");
  };
  setup();

  /* No keeps everything */
  EXPECT_EQ(runimport("FORM", {K_LEFT, K_ENTER}), TH_RETURNED);
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  EXPECT_STREQ(u_screens[1].comment, "old");
  EXPECT_EQ(boxes(&u_screens[1].pages[0]), "1,1-9,9 S;");

  /* the question was asked, and Yes (preselected) replaces */
  EXPECT_EQ(runimport("FORM", {}), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Screen exists. Overwrite?"), std::string::npos);
  setup();
  EXPECT_EQ(runimport("form", {K_ENTER, K_ENTER}), TH_RETURNED);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_scrptr, &u_screens[1]);
  EXPECT_STREQ(u_scrptr->name, "form");
  EXPECT_EQ(std::string(u_scrptr->comment).substr(0, 12), "Imported on ");
  EXPECT_EQ(boxes(u_pageptr), "");
  EXPECT_EQ(texts(u_pageptr), "3:" + at(3, "new") + ";");

  /* importing over the current screen replaces its contents */
  th_writefile("NONAME.FMT", "@ 4, 4 SAY \"mine\"\n");
  u_scrptr = &u_screens[0];
  u_pageptr = &u_screens[0].pages[0];
  s_expandscreen();
  memcpy(canvas[0], "unsaved", 7);
  u_canvasdirty = 1;
  EXPECT_EQ(runimport("NONAME", {K_ENTER, K_ENTER}), TH_RETURNED);
  EXPECT_EQ(u_scrptr, &u_screens[0]);
  EXPECT_EQ(texts(u_pageptr), "4:" + at(4, "mine") + ";");
}

TEST(FmtImport, ADirectoryIsNoFormatFile) {
  th_reset();
  ASSERT_EQ(mkdir("FORMS.FMT", 0755), 0);
  for (const char *name : {"FORMS", "."}) {
    th_type(name);
    th_keys({K_ENTER});
    EXPECT_EQ(th_run(f_importfmt), P_EXIT_SCRIPTEND) << name;
    EXPECT_NE(th_screen().find("Unable to open file."), std::string::npos)
        << name << "\n" << th_screen();
    // One key is enough, as the command ends after the message without a final wait. No screen may
    // be created for a file that did not open.
    EXPECT_EQ(runimport(name, {K_ENTER}), TH_RETURNED) << name;
    EXPECT_EQ(u_scrsdefined, 1) << "no screen for " << name;
  }
}

TEST(FmtImport, RemembersNameAndRefusesTwentySixthScreen) {
  th_reset();
  th_writefile("ONE.FMT", "");
  EXPECT_EQ(runimport("ONE", {K_ENTER}), TH_RETURNED);
  /* Enter alone takes the previous name: the question shows it exists */
  th_keys({K_ENTER});
  // The run stops at the question, which proves that Enter alone took the name ONE: a screen of
  // that name exists from the first import.
  EXPECT_EQ(th_run(f_importfmt), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Screen exists. Overwrite?"), std::string::npos);

  /* a reset forgets the name: Enter alone now looks for .FMT */
  th_reset();
  th_keys({K_ENTER});
  EXPECT_EQ(th_run(f_importfmt), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("File does not exist."), std::string::npos);
  EXPECT_EQ(u_scrsdefined, 1); /* no screen for a file that did not open */

  th_reset();
  // Screen 0 is there after the reset, so the loop starts at 1 to fill the table.
  for (int i = 1; i < S_MAXSCREENS; i++) {
    char name[9];
    snprintf(name, sizeof name, "S%d", i);
    s_initscr(&u_screens[i], name, "");
  }
  u_scrsdefined = S_MAXSCREENS;
  th_writefile("NEW.FMT", "@ 1, 1 SAY \"x\"\n");
  EXPECT_EQ(runimport("NEW", {}), P_EXIT_SCRIPTEND);
  EXPECT_NE(th_screen().find("Maximum number of screens have already been defined."),
            std::string::npos)
      << th_screen();
  EXPECT_EQ(u_scrsdefined, S_MAXSCREENS);
}

TEST(FmtImport, GenerateThenImportGivesTheSameScreen) {
  th_reset();
  setdbf();
  u_scrptr->genflags = 3;
  /* page 0: text, fields of both kinds, a box of each style */
  memcpy(canvas[0] + 5, "Customer  entry", 15);
  memcpy(canvas[3] + 1, "Name:", 5);
  memcpy(canvas[23] + 60, "end", 3);
  u_canvasdirty = 1;
  const struct {
    int row, col;
    const char *name;
    char type;
    int len, action;
  } defs[] = {{3, 7, "CUST->NAME", 'C', 20, 0},
              {3, 30, "CUST->CITY", 'C', 15, 1},
              {10, 5, "M->TOTAL", 'N', 8, 0}};
  for (auto &d : defs) {
    fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
    memset(f, 0, sizeof *f);
    snprintf(f->name, sizeof f->name, "%s", d.name);
    f->type = d.type;
    f->row = (unsigned char)d.row;
    f->col = (unsigned char)d.col;
    f->len = f->displen = (unsigned char)d.len;
    f->action = (unsigned char)d.action;
    s_insertfield(&u_pageptr->fields, f);
  }
  boxinfo *b1 = (boxinfo *)m_malloc(sizeof(boxinfo));
  boxinfo *b2 = (boxinfo *)m_malloc(sizeof(boxinfo));
  *b2 = boxinfo{2, 12, 40, 20, 1, nullptr, ""};
  *b1 = boxinfo{0, 2, 79, 22, 0, b2, ""};
  u_pageptr->boxes = b1;
  /* pages 1 and 2 */
  for (int p = 1; p < 3; p++) {
    s_compressscreen();
    u_scrptr->pages[p] = pageinfo{};
    u_scrptr->pagecount = (unsigned char)(p + 1);
    u_scrptr->curpage = (unsigned char)p;
    u_pageptr = &u_scrptr->pages[p];
    s_blankscreencpy();
  }
  memcpy(canvas[12] + 12, "page three", 10);
  EXPECT_EQ(th_run(f_genfmt), TH_RETURNED);
  ASSERT_EQ(rename("NONAME.FMT", "COPY.FMT"), 0);

  EXPECT_EQ(runimport("COPY", {K_ENTER}), TH_RETURNED);
  scrinfo *orig = &u_screens[0], *copy = &u_screens[1];
  ASSERT_EQ(u_scrptr, copy);
  ASSERT_EQ(copy->pagecount, 3);
  for (int p = 0; p < 3; p++) {
    EXPECT_EQ(fields(&copy->pages[p]), fields(&orig->pages[p])) << p;
    EXPECT_EQ(boxes(&copy->pages[p]), boxes(&orig->pages[p])) << p;
    EXPECT_EQ(texts(&copy->pages[p]), texts(&orig->pages[p])) << p;
  }
  EXPECT_NE(fields(&copy->pages[0]), "");
  EXPECT_NE(texts(&copy->pages[2]), "");
  EXPECT_FALSE(th_exists("COPY.ERR"));
}


TEST(FmtImport, AnImportThatStopsMarksTheScreenIncomplete) {
  th_reset();
  EXPECT_STREQ(u_scrptr->impfrom, "");
  th_writefile("HAND.FMT",
               "@ 1, 1 SAY \"kept\"\n"
               "@ 2, 1 SAY \"never closed\n"
               "@ 3, 1 SAY \"never read\"\n");
  EXPECT_EQ(runimport("HAND", {}), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("The screen is incomplete.")) << th_screen();

  th_reset();
  th_writefile("HAND.FMT",
               "@ 1, 1 SAY \"kept\"\n"
               "@ 2, 1 SAY 'never closed\n"
               "@ 3, 1 SAY \"never read\"\n");
  EXPECT_EQ(runimport("HAND", {K_ENTER}), TH_RETURNED);
  EXPECT_STREQ(u_scrptr->impfrom, "HAND.FMT");
  EXPECT_EQ(canvasrow(1), at(1, "kept"));
  EXPECT_EQ(canvasrow(3), std::string(s_cols(), ' '));
  EXPECT_EQ(th_readfile("HAND.ERR"),
            "**** Error: Unclosed string in statement starting at line 2:\n"
            "@ 2, 1 SAY 'never closed\n"
            "           ?\n"
            "The screen is incomplete: the import stopped early.\n");

  /* a whole import over it clears the mark; the model reset does too */
  th_writefile("HAND.FMT", "@ 1, 1 SAY \"kept\"\n");
  EXPECT_EQ(runimport("HAND", {K_ENTER, K_ENTER}), TH_RETURNED);
  EXPECT_STREQ(u_scrptr->impfrom, "");
  snprintf(u_screens[0].impfrom, sizeof u_screens[0].impfrom, "X.FMT");
  s_resetmodel();
  EXPECT_STREQ(u_screens[0].impfrom, "");
}

/* A program's screen in the usual styles comes in whole: the clears and
** READs make its pages, CLEAR GETS its SAYs, and what is no part of a
** design is left out with a line each. */
TEST(FmtImport, AProgramsScreenComesInWhole) {
  th_reset();
  setdbf();
  th_writefile("PROG.FMT",
               "CLEAR\n"
               "SET COLOR TO W/B\n"
               "@ 0, 0 TO 22, 79 DOUBLE\n"
               "@ 0, 30 SAY \" Customers \"\n"
               "@ 2, 3 SAY \"PRODUTO: \" COLOR 'GR+/BG'\n"
               "@ 3, 3 SAY \"Name\" GET CUST->NAME\n"
               "@ 4, 3 SAY \"x\" + 'y' + [z]\n"
               "@ 5, 2 TO 5, 41\n"
               "@ 6, 3 GET CUST->CITY VALID CUST->CITY = \"S\" .OR. CUST->CITY = ;\n"
               "      \"N\"\n"
               "CLEA GETS\n"
               "@ 7, 3 GET CUST->AMOUNT   // the total\n"
               "READ\n"
               "@ 8, 3 SAY \"More\" GET M->TOTAL && added to the form\n"
               "? \"done\"\n"
               "READ SAVE\n"
               "CLEAR SCREEN\n"
               "@ 1, 1 SAY \"page three\"\n"
               "READ\n");
  EXPECT_EQ(runimport("PROG", {K_ENTER}), TH_RETURNED);
  scrinfo *s = u_scrptr;
  ASSERT_EQ(s->pagecount, 3);
  EXPECT_STREQ(s->impfrom, "");
  pageinfo *p0 = &s->pages[0], *p1 = &s->pages[1], *p2 = &s->pages[2];
  EXPECT_EQ(boxes(p0), "0,0-79,22 D;");
  EXPECT_EQ(texts(p0), "0:" + at(30, " Customers ") + ";2:" + at(3, "PRODUTO:") + ";3:" +
                           at(3, "Name") + ";4:" + at(3, "xyz") + ";5:" +
                           at(2, std::string(40, '\xc4')) + ";");
  /* drawn after SET COLOR in its colour, the title's blanks over the
  ** frame's line too, but for the text of a colour of its own */
  EXPECT_EQ(spans(p0), "0,30+11 W/B;2,3+9 GR+/BG;3,3+4 W/B;4,3+3 W/B;5,2+40 W/B;");
  EXPECT_STREQ(p0->boxes->color, "W/B");
  /* the GETs before CLEAR GETS are shown, not read */
  EXPECT_EQ(fields(p0),
            "CUST->NAME C20/20 SAY 3,8 a0;CUST->CITY C15/15 SAY 6,3 a0;"
            "CUST->AMOUNT N8/8 GET 7,3 a0;");
  EXPECT_STREQ(s_optstring(p0->fields->next->opts, S_OPTVALID),
               "CUST->CITY = \"S\" .OR. CUST->CITY = \"N\"");
  EXPECT_EQ(p0->keep, 0);
  /* statements after a READ without a clear add to the screen */
  EXPECT_EQ(p1->keep, 1);
  EXPECT_EQ(fields(p1), "M->TOTAL N8/8 GET 8,8 a0;");
  EXPECT_EQ(p2->keep, 0);
  EXPECT_EQ(texts(p2), "1:" + at(1, "page three") + ";");
  EXPECT_EQ(th_readfile("PROG.ERR"), "Statement on line 15 was left out.\n");
}

/* A file is read as UTF-8 only where that is the better reading. */
TEST(FmtImport, Utf8OnlyWhereItIsTheBetterReading) {
  struct {
    const char *what, *bytes, *text;
    const char *log;
  } cases[] = {
      /* CD BB is valid UTF-8, but a character without a glyph */
      {"code page 437 box pieces", "\xcd\xbb", "\xcd\xbb", ""},
      {"UTF-8 box pieces", "\xe2\x95\x90\xe2\x95\x97", "\xcd\xbb", ""},
      /* a three-byte character only UTF-8 gives: the rest is read too */
      {"a euro sign among letters", "M\xc3\xbcller \xe2\x82\xac", "M\x81ller ?",
       "Warning: 1 character without a code page 437 glyph was read as '?'.\n"},
      {"a byte-order mark", "\xcd\xbb", "?",
       "Warning: 1 character without a code page 437 glyph was read as '?'.\n"},
  };
  for (auto &c : cases) {
    th_reset();
    // The case is found by its description, so this string and the one in the table have to change
    // together.
    std::string bom = strcmp(c.what, "a byte-order mark") == 0 ? "\xef\xbb\xbf" : "";
    th_writefile("CP.FMT", bom + "@ 1, 1 SAY \"" + c.bytes + "\"\n");
    EXPECT_EQ(runimport("CP", {K_ENTER}), TH_RETURNED) << c.what;
    EXPECT_EQ(canvasrow(1).substr(1, strlen(c.text)), c.text) << c.what;
    EXPECT_EQ(th_exists("CP.ERR") ? th_readfile("CP.ERR") : "", c.log) << c.what;
  }
}

/* A clause longer than an option holds is left out whole, the field
** kept: cut, it would lose its closing quote. */
TEST(FmtImport, AClauseOverTheLimitIsLeftOutWhole) {
  th_reset();
  setdbf();
  // 200 digits and two quotes make 202 characters, over the limit of 150. The VALID clause behind
  // it has to come in all the same.
  std::string pic = "\"" + std::string(200, '9') + "\"";
  th_writefile("PIC.FMT", "@ 1, 1 GET CUST->AMOUNT PICTURE " + pic + " VALID CUST->AMOUNT > 0\n");
  EXPECT_EQ(runimport("PIC", {K_ENTER}), TH_RETURNED);
  ASSERT_NE(u_pageptr->fields, nullptr);
  EXPECT_STREQ(s_optstring(u_pageptr->fields->opts, S_OPTPICTURE), "");
  EXPECT_STREQ(s_optstring(u_pageptr->fields->opts, S_OPTVALID), "CUST->AMOUNT > 0");
  EXPECT_EQ(th_readfile("PIC.ERR"),
            "A clause of field 'CUST->AMOUNT' on line 1 is longer than 150 characters and was "
            "left out.\n");

  /* tabs make a clause far longer than the statement as read */
  th_writefile("TABS.FMT", "@ 1, 1 GET CUST->NAME VALID x == \"" + std::string(900, '\t') + "\"\n");
  EXPECT_EQ(runimport("TABS", {K_ENTER}), TH_RETURNED);
  ASSERT_NE(u_pageptr->fields, nullptr);
  EXPECT_STREQ(s_optstring(u_pageptr->fields->opts, S_OPTVALID), "");
  EXPECT_NE(th_readfile("TABS.ERR").find("longer than 150 characters"), std::string::npos);
}

/* With each allocation failing in turn, the import ends every time; a
** screen that lost a record is marked incomplete and error 200 is said;
** once no allocation fails, the screen is whole. */
TEST(FmtImport, EachAllocationFailingInTurn) {
  const char *file =
      "CLEAR\n"
      "@ 0, 0 TO 10, 40\n"
      "@ 0, 10 SAY \" Title \"\n"
      "@ 2, 2 SAY \"Name\" GET CUST->NAME PICTURE \"@!\"\n"
      "@ 3, 2 SAY \"x\" COLOR \"W/B\"\n"
      "READ\n"
      "@ 5, 2 GET CUST->CITY\n";
  int n, failures = 0;
  for (n = 1; n < 500; n++) {
    th_reset();
    setdbf();
    th_writefile("MEM.FMT", file);
    th_type("MEM");
    th_keys({K_ENTER});
    // Set after the database and the file are made, so n counts the allocations from here on and
    // not those of the preparation.
    p_allocfailat(n);
    /* the keys that close error 200 and the final wait */
    std::string seen;
    // If the script runs out of keys inside the import, the lambda does not finish and seen stays
    // empty; the screen is then taken from th_screen() below.
    int r = th_run([&] {
      f_importfmt();
      seen = th_screen();
    });
    // Nothing pending means that allocation n was reached and failed. If it is still pending, the
    // import needed fewer than n allocations and the loop is done.
    int failed = p_allocfailpending() == 0;
    p_allocfailat(0);
    ASSERT_TRUE(r == TH_RETURNED || r == P_EXIT_SCRIPTEND) << n;
    if (!failed) break;
    failures++;
    std::string all = th_screen() + seen;
    bool whole = u_scrptr->pagecount == 2 && u_scrptr->pages[0].spans &&
                 fields(&u_scrptr->pages[1]) == "CUST->CITY C15/15 GET 5,2 a0;";
    // The check applies where the new screen is current, has lost something and the run stopped at
    // a wait. Then either the mark in impfrom or the memory message must be there.
    if (!whole && strcmp(u_scrptr->name, "MEM") == 0 && r == P_EXIT_SCRIPTEND) {
      EXPECT_TRUE(u_scrptr->impfrom[0] != '\0' ||
                  all.find("Not enough memory for operation.") != std::string::npos)
          << n << "\n" << all;
    }
  }
  // Reached 500, the loop would have ended without one run free of failures. The count after it
  // makes sure that the failures really took place inside the import.
  EXPECT_LT(n, 500);
  EXPECT_GT(failures, 5);
}

/* A clause keyword may be followed by any run of blanks, or by a
** continuation line: the keyword keeps its value.  Two blanks end a
** clause only once it has its value. */
TEST(FmtImport, AKeywordKeepsItsValueAfterBlanksAndContinuations) {
  struct {
    const char *file;
    int opt;
    const char *value;
    int other; /* the first Other string */
  } cases[] = {
      {"@ 7, 22 GET CUST->NAME WHEN  CUST->CITY = '07'\n", S_OPTWHEN, "CUST->CITY = '07'", 0},
      {"@ 7, 22 GET CUST->NAME WHEN\t\t CUST->CITY = '07'\n", S_OPTWHEN, "CUST->CITY = '07'", 0},
      {"@ 7, 22 GET CUST->NAME ;\n   PICTURE '@!' MESSAGE ;\n   'SOL o DOL'\n", S_OPTMESSAGE,
       "'SOL o DOL'", 0},
      {"@ 7, 22 GET CUST->NAME PICTURE '@!' MESSAGE  ;\n     'SOL o DOL'\n", S_OPTMESSAGE,
       "'SOL o DOL'", 0},
      {"@ 6, 25 SAY CUST->AMOUNT PICTURE ;\n   '999,999.99'\n", S_OPTPICTURE, "'999,999.99'", 0},
      {"@ 6, 25 SAY CUST->AMOUNT PICTURE   '999,999.99'\n", S_OPTPICTURE, "'999,999.99'", 0},
      /* once the clause has its value, two blanks still begin an Other */
      {"@ 7, 22 GET CUST->NAME VALID .T.  LOCK\n", S_OPTVALID, ".T.", 1},
  };
  for (auto &c : cases) {
    th_reset();
    setdbf();
    th_writefile("KW.FMT", c.file);
    EXPECT_EQ(runimport("KW", {K_ENTER}), TH_RETURNED) << c.file;
    const fldinfo *f = u_pageptr->fields;
    ASSERT_NE(f, nullptr) << c.file;
    EXPECT_STREQ(s_optstring(f->opts, c.opt), c.value) << c.file;
    EXPECT_STREQ(s_optstring(f->opts, S_OPTOTHER1), c.other ? "LOCK" : "") << c.file;
    EXPECT_FALSE(th_exists("KW.ERR")) << c.file << th_readfile("KW.ERR");
  }
}

/* A picture sets the cells a field shows in: R inserts its template's
** literals, so the field is as wide as the template, and a scroll width
** S<n>, in PICTURE as in FUNCTION, alone or among other letters, makes
** it narrower.  Written again in either dialect and read back, the
** fields keep their widths. */
TEST(FmtImport, APictureSetsTheDisplayWidth) {
  th_reset();
  setdbf();
  u_memvars[2] = dbffield{"PHONE", 'C', 10, 0};
  u_memvars[3] = dbffield{"CPF", 'C', 11, 0};
  u_memvars[4] = dbffield{"DESC", 'C', 60, 0};
  u_dbfiles[0].nfields = 5;
  th_writefile("PIC.FMT",
               "@ 3, 2 SAY \"Phone:\" GET M->PHONE PICTURE \"@R (###) ###-####\"\n"
               "@ 4, 2 SAY \"CPF:\" GET M->CPF PICTURE '@R 999.999.999-99'\n"
               "@ 5, 25 GET M->DESC PICTURE \"@S47\"\n"
               "@ 6, 25 GET M->DESC PICTURE \"@!S30\"\n"
               "@ 7, 25 GET M->DESC FUNCTION \"!S20\"\n"
               "@ 8, 25 GET M->DESC PICTURE [@S40 XXXXXXXXXX]\n"
               "@ 9, 25 GET M->DESC FUNCTION !S25\n");
  EXPECT_EQ(runimport("PIC", {K_ENTER}), TH_RETURNED);
  EXPECT_FALSE(th_exists("PIC.ERR")) << th_readfile("PIC.ERR");
  const char *want = "M->PHONE C10/14 GET 3,9 a0;M->CPF C11/14 GET 4,7 a0;M->DESC C60/47 GET 5,25 a0;"
                     "M->DESC C60/30 GET 6,25 a0;M->DESC C60/20 GET 7,25 a0;"
                     "M->DESC C60/40 GET 8,25 a0;M->DESC C60/25 GET 9,25 a0;";
  EXPECT_EQ(fields(u_pageptr), want);
  /* the screen is as wide as what shows */
  EXPECT_EQ(u_scrptr->cols, 80);
  std::vector<std::string> pics, funs;
  for (const fldinfo *f = u_pageptr->fields; f; f = f->next) {
    pics.push_back(s_optstring(f->opts, S_OPTPICTURE));
    funs.push_back(s_optstring(f->opts, S_OPTFUNCTION));
  }
  EXPECT_EQ(pics, (std::vector<std::string>{"\"@R (###) ###-####\"", "'@R 999.999.999-99'", "",
                                            "\"@!\"", "", "[XXXXXXXXXX]", ""}));
  EXPECT_EQ(funs, (std::vector<std::string>{"", "", "", "", "\"!\"", "", "!"}));
  scrinfo *s = u_scrptr;
  std::string db = th_capture([&](FILE *fp) { f_fmtscreenas(fp, s, F_DBASE, nullptr); });
  std::string hb = th_capture([&](FILE *fp) { f_fmtscreenas(fp, s, F_HARBOUR, nullptr); });
  for (const char *line : {"@ 03, 09 GET M->PHONE PICTURE \"@R (###) ###-####\" \n",
                           "@ 05, 25 GET M->DESC FUNCTION \"S47\"\n",
                           "@ 06, 25 GET M->DESC PICTURE \"@!\" FUNCTION \"S30\" \n",
                           "@ 07, 25 GET M->DESC FUNCTION \"!\"+\"S20\" \n"})
    EXPECT_NE(db.find(line), std::string::npos) << line << db;
  for (const char *line : {"@ 03, 09 GET M->PHONE PICTURE \"@R (###) ###-####\" \n",
                           "@ 04, 07 GET M->CPF PICTURE '@R 999.999.999-99' \n",
                           "@ 05, 25 GET M->DESC PICTURE \"@S47\" \n",
                           "@ 06, 25 GET M->DESC PICTURE \"@!S30\" \n",
                           "@ 07, 25 GET M->DESC PICTURE \"@!S20\" \n",
                           "@ 08, 25 GET M->DESC PICTURE \"@S40 XXXXXXXXXX\" \n"})
    EXPECT_NE(hb.find(line), std::string::npos) << line << hb;
  for (const std::string &file : {db, hb}) {
    th_writefile("BACK.FMT", file);
    EXPECT_EQ(runimport("BACK", {K_ENTER, K_ENTER}), TH_RETURNED);
    EXPECT_EQ(fields(u_pageptr), want) << file;
  }
}

/* In a program's code, read from a file not named .FMT, a READ followed
** by more statements without a clear does not clear the screen: what
** follows shows over what was read, a page with the keep mark.  In a
** format file a READ is a page of its own.  The name is typed whole,
** extension and all. */
TEST(FmtImport, SuccessiveReadsOfAProgramBuildOneScreen) {
  const char *code =
      "@ 1, 2 SAY \"Code:\" GET M->TOTAL\n"
      "READ\n"
      "@ 3, 2 SAY \"Name:\" GET CUST->NAME\n"
      "READ\n";
  for (const char *file : {"CUSTOMER.PRG", "CUSTOMER.FMT", "custedit.prg"}) {
    th_reset();
    setdbf();
    th_writefile(file, code);
    EXPECT_EQ(runimport(file, {K_ENTER}), TH_RETURNED) << file;
    scrinfo *s = u_scrptr;
    int program = strcasecmp(file + strlen(file) - 4, ".FMT") != 0;
    EXPECT_EQ(strcasecmp(s->name, std::string(file, strcspn(file, ".")).c_str()), 0) << file;
    /* a program's closing READ makes no page; a format file's starts one */
    ASSERT_EQ(s->pagecount, program ? 2 : 3) << file;
    EXPECT_EQ(s->pages[1].keep, program) << file;
    EXPECT_EQ(fields(&s->pages[1]), "CUST->NAME C20/20 GET 3,8 a0;") << file;
  }
}

/* SET COLOR TO and SetColor() give what is drawn after them, up to the
** next one or a clear, their colour: text as colour spans, a box and a
** line as their own.  A COLOR of its own comes first; no colour puts back
** the default; the GET colours of a second part, and a colour only the
** running program knows, leave the statement out. */
TEST(FmtImport, AColourSetForWhatFollows) {
  th_reset();
  setdbf();
  th_writefile("SETC.FMT",
               "CLEAR\n"
               "SET COLOR TO W/B\n"
               "@ 0, 0 TO 10, 60 DOUBLE\n"
               "@ 0, 20 SAY \" Title \"\n"
               "@ 2, 3 SAY \"Name:\" GET CUST->NAME\n"
               "SET COLO TO  GR+/B\n"
               "@ 4, 3 SAY \"Count:\" COLOR \"W+/R\"\n"
               "@ 6, 1 TO 6, 59\n"
               "@ 7, 70 TO 9, 70 DOUBLE\n"
               "SET COLOR TO\n"
               "@ 8, 3 SAY \"plain\"\n"
               "SetColor( 'N/W' )\n"
               "@ 9, 3 SAY \"on white\"\n"
               "@ 12, 2 TO 14, 30 COLOR \"R/W\"\n"
               "SET COLOR TO W/B,N/W\n"
               "@ 16, 3 SAY \"blue again\"\n"
               "SET COLOR TO (cColor)\n"
               "SetColor()\n"
               "@ 17, 3 SAY \"still blue\"\n"
               "CLEAR\n"
               "@ 1, 1 SAY \"after the clear\"\n"
               "@ 2, 2 TO 5, 20\n");
  EXPECT_EQ(runimport("SETC", {K_ENTER}), TH_RETURNED);
  scrinfo *s = u_scrptr;
  ASSERT_EQ(s->pagecount, 2);
  EXPECT_EQ(spans(&s->pages[0]),
            "0,20+7 W/B;2,3+5 W/B;4,3+6 W+/R;6,1+59 GR+/B;7,70+1 GR+/B;8,70+1 GR+/B;"
            "9,3+8 N/W;9,70+1 GR+/B;16,3+10 W/B;17,3+10 W/B;");
  std::string colours;
  for (int p = 0; p < 2; p++)
    for (const boxinfo *b = s->pages[p].boxes; b; b = b->next)
      colours += std::to_string(b->left) + "," +
                 std::to_string(b->top) + " " + b->color + ";";
  EXPECT_EQ(colours, "0,0 W/B;2,12 R/W;2,2 ;");
  EXPECT_EQ(spans(&s->pages[1]), "");
  EXPECT_EQ(th_readfile("SETC.ERR"),
            "Statement on line 15 was left out.\n"
            "Statement on line 17 was left out.\n"
            "Statement on line 18 was left out.\n");
}
