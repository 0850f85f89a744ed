/* test_tlt.cpp: the text form of the project file: the round trips
** between the two forms, the text as it is written, hand edits and the
** lines that are refused */
#include <dirent.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "bench/benchpage.h"
#include "cmd/filemenu.h"
#include "cmd/pickread.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/memvar.h"
#include "files/pick.h"
#include "files/project.h"
#include "files/tlt.h"
#include "tests/harness.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

std::string writetlt(void) {
  return th_capture([](FILE *fp) { EXPECT_EQ(f_tltwrite(fp), 0); });
}

/* Reads a text into the model as Read does (the text checked first, then
** the project emptied and the binary form read); the result of the
** check, with *bad and the read's log */
int readtlt(const std::string &text, f_tltbad *bad = nullptr, std::string *log = nullptr) {
  f_tltbad b;
  if (!bad) bad = &b;
  FILE *fp = fmemopen((void *)text.data(), text.size(), "rb");
  if (text.empty()) fp = fopen("/dev/null", "rb");
  f_tltbin bin;
  int st = f_tltparse(fp, &bin, bad);
  fclose(fp);
  if (st != F_TLTOK) return st;
  f_deldefs();
  std::string l = th_capture([&bin](FILE *lp) { f_loadproject(bin.fp, lp, nullptr); });
  f_tltclose(&bin);
  if (log) *log = l;
  return st;
}

void readtlf(const std::string &bytes) {
  f_deldefs();
  th_readprojectlog(bytes);
}

/* The round trips from the model as it stands: .TLF -> .TLT -> .TLF gives
** the same bytes, .TLT -> .TLF -> .TLT the same text. */
void roundtrips(const char *what) {
  SCOPED_TRACE(what);
  std::string tlf = th_writeproject(), tlt = writetlt();
  /* the text read, written in both forms */
  f_tltbad bad;
  ASSERT_EQ(readtlt(tlt, &bad), F_TLTOK) << "line " << bad.line << ": " << bad.why << "\n" << tlt;
  EXPECT_EQ(th_writeproject(), tlf);
  EXPECT_EQ(writetlt(), tlt);
  /* the binary form read, written as text */
  readtlf(tlf);
  EXPECT_EQ(writetlt(), tlt);
  EXPECT_EQ(th_writeproject(), tlf);
}

std::string fixture(const std::string &path) {
  std::string b = th_readfile(th_srcdir() + "/" + path);
  EXPECT_FALSE(b.empty()) << "missing " << path;
  return b;
}

/* LONG.DBF: one character field NOTE of 300 */
void longdbf(void) {
  std::string h(32 + 32 + 1, '\0');
  h[0] = 0x03;
  h[1] = 124;
  h[2] = 1;
  h[3] = 2;
  h[8] = (char)h.size();
  memcpy(&h[32], "NOTE", 4);
  h[32 + 11] = 'C';
  h[32 + 16] = (char)(300 & 0xFF);
  h[32 + 17] = (char)(300 >> 8);
  h[64] = 0x0D;
  th_writefile("LONG.DBF", h);
  FILE *fp = p_fopen("LONG.DBF", "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, "LONG", "LONG.DBF"), 0);
  fclose(fp);
}

/* A project with every item: a code page other than 437, two databases
** and memory variables, two screens (one large, in Harbour and UTF-8, with
** a comment, an alias, generation flags and its second page current),
** pages with the keep mark, fields with every option, an action, an alias
** option and a length past 255, boxes of both styles (one coloured), text rows with
** letters of the page, control bytes, a byte without a character,
** quotes and backslashes, spans with and without a colour. */
void everyitem(void) {
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  longdbf();
  s_setcodepage(p_cpfind("PL852"));
  th_defmem("MTOTAL", 'N', 10);
  th_defmem("MZA\x9D", 'C', 12); /* a name in the page's letters */

  scrinfo *a = &u_screens[0];
  s_initscr(a, "MAIN", "Klient \"A\" \\ 'B'");
  snprintf(a->alias, sizeof a->alias, "CUST");
  a->genflags = 7;
  a->dialect = 1;
  a->fmtutf8 = 1;
  a->rows = 30;
  a->cols = 100;
  a->pagecount = 2;
  a->curpage = 1;
  u_scrptr = a;
  u_pageptr = &a->pages[0];
  th_addtext(&a->pages[0], 0, 0, "   Za\x9D\xA2\xBE\x8D  g\xA9\xAB l\x88  \\ \"q\" 'x'");
  th_addtext(&a->pages[0], 2, 0, "\x01\x1F\x7F tab\x09 ff\xFE end");
  th_addtext(&a->pages[0], 29, 0, std::string(99, 'z') + "!");
  fldinfo *f = th_addfield(6, 2, 25, "CUSTOMER->CUST_NAME", 30);
  f->aliasopt = 1;
  f->opts = th_mkopts({"\"@!\"", "", "1", "2", "!EMPTY(CUST_NAME) .AND. CITY = 'x'", "\"Name\"",
                       ".T.", "\"A\"", "\"Imi\xA9 \"\"", "o1", "a\\b", "Za\xBE\xA2\x88\x86\xFF"});
  f = th_addfield(0, 29, 99, "LONG->NOTE");
  f->len = 300;
  f->action = 1;
  th_addbox(0, 1, 99, 5, 1);
  snprintf(th_addbox(10, 10, 20, 12, 0)->color, sizeof(boxinfo::color), "W+/R");
  s_addspanin(&a->pages[0], 30, 100, 0, 3, 10, "GR+/BG");
  s_addspanin(&a->pages[0], 30, 100, 0, 20, 4, "");
  s_addspanin(&a->pages[0], 30, 100, 3, 0, 100, "W/N*");
  a->pages[1].keep = 1;
  u_pageptr = &a->pages[1];
  f = th_addfield(4, 7, 10, "M->MTOTAL");
  f->type = 'N';
  f->aliasopt = 3;
  th_addfield(30, 7, 12, "m->MZA\x9D", 12)->aliasopt = 2;

  scrinfo *b = &u_screens[1];
  s_initscr(b, "ORDERS", "");
  b->genflags = 0;
  b->pagecount = 1;
  u_scrsdefined = 2;
  u_scrptr = b;
  u_pageptr = &b->pages[0];
  th_addfield(70, 23, 5, "CUSTOMER->ZIP", 5);
  th_addbox(0, 0, 79, 23, 0);
  u_scrptr = a;
  u_pageptr = &a->pages[a->curpage];
}

}  // namespace

/* the text of everyitem(): what each item is written as */
const char *const everytext = R"tlt(TELAR V2.00 TLT
codepage PL852
database CUSTOMER path=CUSTOMER.DBF
database LONG path=LONG.DBF
memvar MTOTAL type=N len=10
memvar MZAŁ type=C len=12

screen MAIN page=1 genflags=7 dialect=harbour encoding=utf8 size=30x100 alias=CUST comment="Klient \"A\" \\ 'B'"

page 0
text  0 |   ZaŁóżŹ  gęź lł  \\ "q" 'x'
text  2 |\x01\x1F\x7F tab\x09 ff■ end
text 29 |zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz!
field CUSTOMER->CUST_NAME type=C row=2 col=6 len=30 width=25 alias=true picture='"@!"' lowrange=1 highrange=2 valid="!EMPTY(CUST_NAME) .AND. CITY = 'x'" error='"Name"' when=.T. default='"A"' message='"Imię ""' other1=o1 other2="a\\b" other3="Zażółć\xFF"
field LONG->NOTE type=C row=29 col=0 len=300 width=99 action=say
box top=1 left=0 bottom=5 right=99 style=double
box top=10 left=10 bottom=12 right=20 color=W+/R
span row=0 col=3 width=10 color=GR+/BG
span row=0 col=20 width=4 color=""
span row=3 col=0 width=100 color=W/N*

page 1 keep=yes
field M->MTOTAL type=N row=7 col=4 len=10 width=10 alias=m
field m->MZAŁ type=C row=7 col=30 len=12 width=12 alias=none

screen ORDERS genflags=0

page 0
field CUSTOMER->ZIP type=C row=23 col=70 len=5 width=5
box top=0 left=0 bottom=23 right=79
)tlt";

TEST(TextForm, RoundTripsOfAProjectWithEveryItem) {
  th_reset();
  everyitem();
  EXPECT_EQ(writetlt(), everytext);
  roundtrips("every item");
}

TEST(TextForm, RoundTripsOfTheExampleTheBenchmarkAndTheFuzzSeeds) {
  th_reset();
  for (const char *n : {"CUSTOMER.DBF", "CUSTOMER.DBT"})
    th_writefile(n, fixture(std::string("examples/") + n));
  readtlf(fixture("examples/CUSTEDIT.TLF"));
  ASSERT_EQ(u_dbfsdefined, 2);
  roundtrips("examples/CUSTEDIT.TLF");

  th_reset();
  ASSERT_EQ(bench_bigproject(), 0);
  roundtrips("the benchmark project");

  std::string dir = th_srcdir() + "/tests/fuzz/corpus/tlf";
  DIR *d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  int n = 0;
  while (struct dirent *e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    th_reset();
    readtlf(th_readfile(dir + "/" + e->d_name));
    roundtrips(e->d_name);
    n++;
  }
  closedir(d);
  EXPECT_GT(n, 3);
}

namespace {

/* a small project as one writes it by hand, one line a record; line 2 is
** a comment and line 6 blank */
const std::vector<std::string> handlines = {
    "TELAR V2.00 TLT",
    "# the customer screen",
    "codepage EN",
    "database CUSTOMER path=CUSTOMER.DBF",
    "memvar MTOTAL type=N len=10",
    "",
    "screen MAIN genflags=3",
    "",
    "page 0",
    "text  1 |Name:",
    "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30",
    "box top=0 left=0 bottom=5 right=79",
    "span row=1 col=0 width=5 color=W+/B",
};

std::string joined(const std::vector<std::string> &lines, const char *end = "\n") {
  std::string s;
  for (auto &l : lines) s += l + end;
  return s;
}

/* the binary form of a text, as f_tltparse makes it, read and written
** again: "" when the text is refused */
std::string asbinary(const std::string &text) {
  f_tltbad bad;
  if (readtlt(text, &bad) != F_TLTOK) {
    ADD_FAILURE() << "line " << bad.line << ": " << bad.why;
    return "";
  }
  return th_writeproject();
}

}  // namespace

/* What a hand may write otherwise than the writer does reads the same:
** line ends CR LF, a byte-order mark, comments and blank lines anywhere,
** blanks and tabs, attributes in any order, quotes where none are
** needed, defaults spelled out, \xNN for a character, a trailing blank
** row of text. */
TEST(TextForm, HandWrittenVariationsReadAsTheWrittenForm) {
  th_reset();
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  std::string base = asbinary(joined(handlines));
  ASSERT_FALSE(base.empty());
  EXPECT_NE(base.find("MTOTAL"), std::string::npos);
  EXPECT_EQ(asbinary(joined(handlines, "\r\n")), base);
  EXPECT_EQ(asbinary("\xEF\xBB\xBF" + joined(handlines)), base);
  std::vector<std::string> v = {
      "TELAR V2.00 TLT  ",
      "codepage EN",
      "  # comments anywhere",
      "database \"CUSTOMER\"   path='CUSTOMER.DBF'",
      "memvar MTOTAL\tlen=10 type=N",
      "screen MAIN genflags=3",
      "page 0 keep=no",
      "# between the records of a page",
      "field CUSTOMER->CUST_NAME width=30 len=30 col=6 row=1 type=C action=get alias=default",
      "   box left=0 top=0 right=79 bottom=5 style=single",
      "text 1 |Na\\x6De:",
      "span color=\"W+/B\" width=5 col=0 row=1",
      "text  7 |        ",
  };
  EXPECT_EQ(asbinary(joined(v)), base);
  /* a file ending without its line end */
  std::string cut = joined(handlines);
  cut.pop_back();
  EXPECT_EQ(asbinary(cut), base);
}

/* A line that cannot be read stops the read with its number and what is
** wrong; the model is left as it was. */
TEST(TextForm, ABadLineIsRefusedWithItsNumber) {
  struct {
    int line; /* the line replaced, or appended past the end */
    std::string text;
    const char *why;
    int at = 0; /* the line reported, when not the line replaced */
  } cases[] = {
      {1, "TELAR V2.00 TLF", "the file does not start with the line TELAR V2.00 TLT."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=80 len=30 width=30",
       "a field's column must be between 0 and 79."},
      {11, "field CUSTOMER->CUST_NAME type=C row=24 col=6 len=30 width=30",
       "a field's row must be between 0 and 23."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1x col=6 len=30 width=30",
       "a field's row must be between 0 and 23."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=60 len=30 width=30",
       "a field's width must be between 1 and 20."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=0",
       "a field's width must be between 1 and 30."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 width=30", "a field needs len=."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 col=7 len=30 width=30",
       "col= is given twice."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 colour=red",
       "a field has no attribute 'colour'."},
      {11, "field CUSTOMER->CUST_NAME type=C Row=1 col=6 len=30 width=30",
       "a field line goes on with key=value, in small letters."},
      {11, "field type=C row=1 col=6 len=30 width=30", "a field line needs its name first."},
      {11, "field CUSTOMER->CUST_NAME type=CN row=1 col=6 len=30 width=30",
       "a field's type is one character."},
      {11, "field CUSTOMER->CUST_NAME_TOO_LONG type=C row=1 col=6 len=30 width=30",
       "a field's name must be at most 20 characters."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 action=maybe",
       "a field's action must be get or say or a number up to 255."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 picture=\"@!",
       "a value in quotes has no closing quote."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 picture=\"a\\qb\"",
       "a backslash starts \\\\, \\\", \\' or \\xNN."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 picture=a\"b\"",
       "a value with a blank, quote, backslash or = is written in quotes."},
      {11, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 picture=\"a\"b",
       "a value goes on after its closing quote."},
      {11,
       "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30 valid=" +
           std::string(151, 'x'),
       "a field's valid must be at most 150 characters."},
      {12, "box top=3 left=0 bottom=2 right=79", "a box's bottom row must be between 3 and 23."},
      {12, "box top=0 left=0 bottom=5 right=80", "a box's right column must be between 0 and 79."},
      {12, "box top=0 left=0 bottom=5 right=79 style=triple",
       "a box's style must be single or double."},
      {13, "span row=1 col=78 width=3 color=W+/B", "a span's width must be between 1 and 2."},
      {14, "span row=1 col=4 width=2 color=N/W", "the span covers cells of a span above it."},
      {13, "span row=1 col=0 width=5 color=\"W+\\x00\"", "a span's color can not hold \\x00."},
      {10, "text 24 |Name:", "a text row must be between 0 and 23."},
      {10, "text  1 |" + std::string(81, 'x'), "a text row holds at most 80 characters."},
      {10, "text  1 Name:", "a text line is written text ROW |TEXT."},
      {10, "text  1 |Price: 5 \xE2\x82\xAC", "U+20AC is not a character of code page 437."},
      {10, "text  1 |a\tb", "a control character is written \\x09."},
      {10, "text  1 |a\\xFFb", "a text row can not hold \\xFF."},
      {10, "text  1 |a\xC3(b", "the line is not UTF-8."},
      {9, "field CUSTOMER->CUST_NAME type=C row=1 col=6 len=30 width=30",
       "a field comes after the line of its page."},
      {14, "page 2", "the pages of a screen are numbered from 0: this one is page 1."},
      {5, "memvar MTOTAL type=X len=10", "a memory variable's type must be C, N, F, D or L."},
      {5, "memvar MTOTAL type=N len=81", "a memory variable's len must be between 1 and 80."},
      {5, "memvar default", "DEFAULT is in every project: it is not defined again."},
      {14, "memvar MORE", "the memvar lines come before the screens."},
      {14, "database ORDERS path=ORDERS.DBF",
       "the database lines come before the memory variables and screens."},
      {4, "codepage EN", "the codepage line comes first, once."},
      {3, "codepage XX850", "the code page is not one Telarion knows (EN, PL852, RU866, ...)."},
      {7, "screen A.B genflags=3", "a screen's name must be 1 to 8 characters of a file name."},
      {7, "screen MAIN size=10x80", "a screen's size is ROWSxCOLUMNS, 24x80 to 100x250."},
      {14, "screen main", "a screen of that name is above."},
      {7, "screen MAIN page=1", "the screen's page=1 is not one of its pages, 0 to 0."},
      {14, "fields X", "no record is named 'fields'."},
      {14, "=x", "a line starts with the word of its record (field, box, ...) or #."},
      {14, std::string(40000, 'x'), "the line is longer than 32768 bytes."},
  };
  th_reset();
  th_readdb("CUSTOMER.DBF", "CUSTOMER");
  std::string base = asbinary(joined(handlines));
  ASSERT_FALSE(base.empty());
  for (auto &c : cases) {
    std::vector<std::string> lines = handlines;
    if (c.line <= (int)lines.size())
      lines[(size_t)c.line - 1] = c.text;
    else
      lines.push_back(c.text);
    f_tltbad bad;
    SCOPED_TRACE(c.text.substr(0, 80));
    ASSERT_EQ(readtlt(joined(lines), &bad), F_TLTLINE);
    EXPECT_EQ(bad.line, c.at ? c.at : c.line);
    EXPECT_STREQ(bad.why, c.why);
    EXPECT_EQ(th_writeproject(), base) << "the model is as it was";
  }
}

namespace {

/* the hand-written project read into the model, named PROJ and kept in
** the text form, as after Read; CUSTOMER.DBF in the directory */
void handproject(void) {
  th_reset();
  th_writefile("CUSTOMER.DBF", fixture("tests/data/CUSTOMER.DBF"));
  ASSERT_EQ(readtlt(joined(handlines)), F_TLTOK);
  snprintf(u_tlrfname, sizeof u_tlrfname, "PROJ");
  u_tlrtext = 1;
  s_expandscreen();
}

/* the hand-written project with line n replaced */
std::string handwith(int n, const std::string &line) {
  std::vector<std::string> v = handlines;
  v[(size_t)n - 1] = line;
  return joined(v);
}

const char *const badcol = "field CUSTOMER->CUST_NAME type=C row=1 col=80 len=30 width=30";

}  // namespace

/* Write As takes the form from the name's extension, and without one
** keeps the project's; F2 writes the form the project was read or last
** written in. */
TEST(TextFormCommands, TheFormFollowsTheNameAndStays) {
  handproject();
  snprintf(u_tlrfname, sizeof u_tlrfname, "NONAME");
  u_tlrtext = 0;
  std::string tlt = writetlt(), tlf = th_writeproject();
  u_changed = 1;
  th_type("proj.tlt");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("proj.TLT"), tlt);
  EXPECT_FALSE(th_exists("proj.TLF"));
  EXPECT_EQ(u_tlrtext, 1);
  EXPECT_EQ(u_changed, 0);
  /* F2: the text form again */
  th_defmem("MORE", 'C', 3);
  u_changed = 1;
  ASSERT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_NE(th_readfile("proj.TLT").find("\nmemvar MORE type=C len=3\n"), std::string::npos);
  EXPECT_FALSE(th_exists("proj.TLF"));
  /* a name without an extension keeps the form; .TLF changes it */
  th_type("COPY");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
  EXPECT_TRUE(th_exists("COPY.TLT"));
  th_type("COPY.TLF");
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { f_writetlras(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("COPY.TLF").substr(0, 15), "TELAR V2.00 TLF");
  EXPECT_EQ(u_tlrtext, 0);
  /* the prompt offers the name with .TLT while the project is text */
  u_tlrtext = 1;
  EXPECT_EQ(th_run([] { f_writetlras(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("COPY.TLT")) << th_screen();
}

/* Read takes a name ending in .TLT; a text with a line that cannot be
** read is refused with the line and why, and the project in memory stays
** as it was. */
TEST(TextFormCommands, ReadTakesTheTextFormAndRefusesABadLine) {
  handproject();
  std::string tlf = th_writeproject();
  th_writefile("PROJ.TLT", writetlt());
  f_deldefs();
  th_type("PROJ.TLT");
  th_keys({K_ENTER, K_ENTER});
  ASSERT_EQ(th_run([] { f_readtlr(); }), TH_RETURNED);
  EXPECT_EQ(th_writeproject(), tlf);
  EXPECT_STREQ(u_tlrfname, "PROJ");
  EXPECT_EQ(u_tlrtext, 1);
  EXPECT_EQ(u_changed, 0);
  EXPECT_FALSE(th_exists("PROJ.ERR"));
  EXPECT_EQ(u_currx, 6) << "on the first field";

  th_writefile("BAD.TLT", handwith(11, badcol));
  u_changed = 1;
  th_keys({K_RIGHT, K_ENTER}); /* Yes, discard */
  th_type("BAD.TLT");
  th_keys({K_ENTER});
  EXPECT_EQ(th_run([] { f_readtlr(); }), P_EXIT_SCRIPTEND);
  EXPECT_TRUE(th_screenhas("BAD.TLT line 11: a field's column must be between 0 and 79."))
      << th_screen();
  EXPECT_EQ(th_writeproject(), tlf);
  EXPECT_STREQ(u_tlrfname, "PROJ");
  EXPECT_EQ(u_changed, 1);
  EXPECT_FALSE(th_exists("BAD.ERR"));
}

/* The pick file names the text form with its extension; a text refused at
** start-up leaves the empty project under its name, and saving it asks
** before the file is replaced. */
TEST(TextFormCommands, ThePickFileRemembersTheForm) {
  handproject();
  u_curry = 1;
  u_currx = 8;
  th_writefile("PROJ.TLT", writetlt());
  std::string tlf = th_writeproject();
  f_writepickfile();
  EXPECT_EQ(th_readfile("TELAR.PIK"), "PROJ.TLT MAIN 0 1 8\n");
  u_resetall();
  FILE *fp = fopen("TELAR.PIK", "rt");
  ASSERT_EQ(th_run([&] { f_readpickfile(fp); }), TH_RETURNED);
  fclose(fp);
  EXPECT_EQ(th_writeproject(), tlf);
  EXPECT_EQ(u_tlrtext, 1);
  EXPECT_EQ(u_currx, 8);

  std::string bad = handwith(11, badcol);
  th_writefile("PROJ.TLT", bad);
  u_resetall();
  fp = fopen("TELAR.PIK", "rt");
  EXPECT_EQ(th_run([&] { f_readpickfile(fp); }), P_EXIT_SCRIPTEND);
  fclose(fp);
  EXPECT_TRUE(th_screenhas("PROJ.TLT line 11: a field's column must be between 0 and 79."))
      << th_screen();
  EXPECT_STREQ(u_tlrfname, "PROJ");
  EXPECT_EQ(u_tlrtext, 1);
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_EQ(u_dbfsdefined, 1);
  th_keys({K_LEFT, K_ENTER}); /* No */
  EXPECT_EQ(th_run([] { f_writetlr(); }), TH_RETURNED);
  EXPECT_EQ(th_readfile("PROJ.TLT"), bad) << "asked before, and declined";
}

/* --gen and --convert take either form; --convert writes the form of
** its target and nothing when the source is refused or incomplete. */
TEST(TextFormBatch, GenAndConvert) {
  handproject();
  std::string tlf = th_writeproject(), tlt = writetlt();
  th_writefile("PROJ.TLF", tlf);
  th_batchresult r = th_batch({"--convert", "PROJ.TLF", "OUT.TLT"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "OUT.TLT: 1 screen, 1 page, 1 field\n");
  EXPECT_EQ(th_readfile("OUT.TLT"), tlt);
  r = th_batch({"--convert", "OUT.TLT", "back.tlf"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(th_readfile("back.tlf"), tlf);

  r = th_batch({"--gen", "PROJ.TLF"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string fmt = th_readfile("MAIN.FMT");
  ASSERT_FALSE(fmt.empty());
  p_remove("MAIN.FMT");
  r = th_batch({"--gen", "OUT.TLT"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(th_readfile("MAIN.FMT"), fmt);

  th_writefile("BAD.TLT", handwith(11, badcol));
  r = th_batch({"--gen", "BAD.TLT"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "telarion: BAD.TLT line 11: a field's column must be between 0 and 79.\n");
  r = th_batch({"--convert", "BAD.TLT", "BAD.TLF"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_FALSE(th_exists("BAD.TLF"));

  for (auto args : std::vector<std::vector<std::string>>{{"--convert", "PROJ.TLF"},
                                                         {"--convert", "PROJ.TLF", "OUT.TXT"},
                                                         {"--convert", "PROJ", "OUT.TLT"}}) {
    r = th_batch(args);
    EXPECT_EQ(r.rc, 2) << args.back();
  }
  /* a list that comes twice, of which the second is not read */
  th_writefile("TWICE.TLF", fixture("tests/fuzz/corpus/tlf/lists-twice"));
  r = th_batch({"--convert", "TWICE.TLF", "TWICE.TLT"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("a list of the file comes twice; nothing written"), std::string::npos)
      << r.err;
  EXPECT_FALSE(th_exists("TWICE.TLT"));
  /* a database that cannot be read would be missing from the file written */
  p_remove("CUSTOMER.DBF");
  r = th_batch({"--convert", "PROJ.TLF", "LOST.TLT"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("1 database could not be read; nothing written"), std::string::npos)
      << r.err;
  EXPECT_FALSE(th_exists("LOST.TLT"));
}
