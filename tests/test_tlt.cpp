/* test_tlt.cpp: the text form of the project file: the round trips
** between the two forms, the text as it is written, hand edits and the
** lines that are refused */
#include <dirent.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "bench/benchpage.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/tlt.h"
#include "tests/harness.h"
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
  std::string l = th_capture([&bin](FILE *lp) { f_readproject(bin.fp, lp); });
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

void readdb(const char *file, const char *name) {
  th_writefile(file, fixture(std::string("tests/data/") + file));
  FILE *fp = p_fopen(file, "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, name, file), 0);
  fclose(fp);
}

void defmem(const char *name, char type, int len) {
  memvar &v = u_memvars[u_dbfiles[0].nfields++];
  memset(&v, 0, sizeof v);
  snprintf(v.name, sizeof v.name, "%s", name);
  v.type = type;
  v.len = (unsigned char)len;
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

/* a text row of the current screen from bytes, with its compression */
void addrow(pageinfo *pg, int row, const std::string &bytes) {
  char line[S_MAXCOLS + 1];
  memset(line, ' ', (size_t)s_cols());
  line[s_cols()] = 0;
  memcpy(line, bytes.data(), bytes.size());
  char comp[S_MAXCOLS + 1];
  s_compressline(comp, line);
  size_t n = strlen(comp) + 1;
  txtline *t = (txtline *)m_malloc(sizeof(txtline) + n);
  t->row = (unsigned char)row;
  t->text = (char *)(t + 1);
  memcpy(t->text, comp, n);
  t->next = nullptr;
  txtline **p = &pg->texts;
  while (*p) p = &(*p)->next;
  *p = t;
}

/* A project with every item: a code page other than 437, two databases
** and memory variables, two screens (one large, in Harbour and UTF-8, with
** a comment, an alias, generation flags and its second page current),
** pages with the keep mark, fields with every option, an action, an alias
** option and a length past 255, boxes of both styles, text rows with
** letters of the page, control bytes, a byte without a character,
** quotes and backslashes, spans with and without a colour. */
void everyitem(void) {
  readdb("CUSTOMER.DBF", "CUSTOMER");
  longdbf();
  s_setcodepage(p_cpfind("PL852"));
  defmem("MTOTAL", 'N', 10);
  defmem("MZA\x9D", 'C', 12); /* a name in the page's letters */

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
  addrow(&a->pages[0], 0, "   Za\x9D\xA2\xBE\x8D  g\xA9\xAB l\x88  \\ \"q\" 'x'");
  addrow(&a->pages[0], 2, "\x01\x1F\x7F tab\x09 ff\xFE end");
  addrow(&a->pages[0], 29, std::string(99, 'z') + "!");
  fldinfo *f = th_addfield(6, 2, 25, "CUSTOMER->CUST_NAME", 30);
  f->aliasopt = 1;
  f->opts = th_mkopts({"\"@!\"", "", "1", "2", "!EMPTY(CUST_NAME) .AND. CITY = 'x'", "\"Name\"",
                       ".T.", "\"A\"", "\"Imi\xA9 \"\"", "o1", "a\\b", "Za\xBE\xA2\x88\x86\xFF"});
  f = th_addfield(0, 29, 99, "LONG->NOTE");
  f->len = 300;
  f->action = 1;
  th_addbox(0, 1, 99, 5, 1);
  th_addbox(10, 10, 20, 12, 0);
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

TEST(TextForm, RoundTripsOfAProjectWithEveryItem) {
  th_reset();
  everyitem();
  roundtrips("every item");
}

TEST(TextForm, RoundTripsOfTheExampleTheBenchmarkAndTheFuzzSeeds) {
  th_reset();
  for (const char *n : {"CUSTOMER.DBF", "CUSTOMER.DBT"}) th_writefile(n, fixture(std::string("examples/") + n));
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
