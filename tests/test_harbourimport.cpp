/* test_harbourimport.cpp: format files of both dialects imported back
** without loss: generating, importing and generating again gives the
** same file, and the clauses land in their option strings */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/main.h"
#include "cmd/filemenu.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/fmtimport.h"
#include "files/memvar.h"
#include "tests/harbour_corpus.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

using namespace corpus;

/* a database definition of the corpus's table under the name given */
void defdbf(int slot, const char *name) {
  int n = (int)(sizeof cust / sizeof cust[0]);
  const char *path = "CUST.DBF";
  char *block = (char *)m_malloc(n * sizeof(dbffield) + strlen(path) + 1);
  dbffield *tab = (dbffield *)block;
  for (int i = 0; i < n; i++) {
    memset(&tab[i], 0, sizeof tab[i]);
    snprintf(tab[i].name, sizeof tab[i].name, "%s", cust[i].name);
    tab[i].type = cust[i].type;
    tab[i].len = (unsigned char)cust[i].len;
  }
  char *p = block + n * sizeof(dbffield);
  strcpy(p, path);
  dbfinfo *d = &u_dbfiles[slot];
  snprintf(d->name, sizeof d->name, "%s", name);
  d->path = p;
  d->nfields = (short)n;
  d->nextfield = 0;
  d->fldtab = tab;
}

/* the corpus's databases (CUST current) and memory variables */
void definitions() {
  defdbf(1, "SALES");
  defdbf(2, "CUST");
  u_dbfsdefined = 3;
  u_currdbfile = 2;
  int k = 1;
  for (auto &m : mem) {
    memset(&u_memvars[k], 0, sizeof u_memvars[k]);
    snprintf(u_memvars[k].name, sizeof u_memvars[k].name, "%s", m.name);
    u_memvars[k].type = m.type;
    u_memvars[k].len = (unsigned char)m.len;
    k++;
  }
  u_dbfiles[0].nfields = (short)k;
}

std::string gen(scrinfo *s, int dialect) {
  return th_capture([&](FILE *fp) { f_fmtscreenas(fp, s, dialect, nullptr); });
}

/* imports NAME.FMT through the command, answering its questions */
scrinfo *import(const char *name) {
  int exists = 0;
  for (int i = 0; i < u_scrsdefined; i++)
    if (strcasecmp(u_screens[i].name, name) == 0) exists = 1;
  th_type(name);
  th_keys({K_ENTER});
  if (exists) th_keys({K_ENTER});
  th_keys({K_ENTER});
  EXPECT_EQ(th_run(f_importfmt), TH_RETURNED);
  return u_scrptr;
}

}  // namespace

TEST(HarbourImport, GenerateImportGenerateGivesTheSameFile) {
  for (int dialect : {F_DBASE, F_HARBOUR}) {
    th_reset();
    definitions();
    buildcorpus();
    int n = u_scrsdefined;
    for (int i = 0; i < n; i++) {
      scrinfo *s = &u_screens[i];
      /* dBASE writes an override without alias as ->NAME, which no
      ** xBase reads; there is no alias to give back */
      if (dialect == F_DBASE && strcmp(s->name, "OVERNONE") == 0) continue;
      std::string first = gen(s, dialect);
      th_writefile("BACK.FMT", first);
      scrinfo *back = import("BACK");
      ASSERT_NE(back, s);
      EXPECT_EQ(back->dialect, dialect) << s->name;
      /* the imported screen writes itself in its own dialect */
      EXPECT_EQ(gen(back, back->dialect), first) << s->name << " in " << f_dialects[dialect];
      EXPECT_FALSE(th_exists("BACK.ERR")) << s->name << "\n" << th_readfile("BACK.ERR");
      EXPECT_EQ(back->pagecount, s->pagecount) << s->name;
    }
  }
}

TEST(HarbourImport, APageThatKeepsTheScreenComesBackAsOne) {
  th_reset();
  definitions();
  screen("KEPT");
  text(1, 1, "base page");
  field(2, 1, "CUST->NAME");
  page();
  text(5, 1, "over it");
  field(6, 1, "CUST->AGE");
  u_scrptr->pages[1].keep = 1;
  page();
  text(1, 1, "third");
  s_compressscreen();
  std::string first = gen(u_scrptr, F_HARBOUR);
  /* the screen under it is saved going on and put back by PgUp */
  EXPECT_NE(first.find("RestScreen("), std::string::npos) << first;
  EXPECT_NE(first.find("SaveScreen("), std::string::npos) << first;
  th_writefile("KEPT.FMT", first);
  scrinfo *back = import("KEPT");
  ASSERT_EQ(back->pagecount, 3);
  EXPECT_EQ(back->pages[1].keep, 1);
  EXPECT_EQ(back->pages[2].keep, 0);
  EXPECT_EQ(gen(back, F_HARBOUR), first);
  EXPECT_FALSE(th_exists("KEPT.ERR")) << th_readfile("KEPT.ERR");
}

TEST(HarbourImport, ClausesLandInTheirOptionStrings) {
  /* one file of each dialect for the same field */
  std::vector<std::string> want = {"\"99999\"", "", "1", "9", "M->MCOUNT <> 7", "\"no seven\"",
                                   ".T.", "5", "\"count\"", "COLOR \"W+/B\"", "", ""};
  for (int dialect : {F_DBASE, F_HARBOUR}) {
    th_reset();
    definitions();
    screen("ONE");
    field(2, 3, "M->MCOUNT", 0, 0, want);
    field(3, 3, "CUST->NAME", 0, 8, {"", "\"!\""});
    field(4, 3, "CUST->AGE", 1, 0, {"", "", "", "100", "", "\"e\"", "", "", "", "LOCK"});
    s_compressscreen();
    th_writefile("CL.FMT", gen(u_scrptr, dialect));
    scrinfo *back = import("CL");
    const fldinfo *f = back->pages[0].fields;
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->opts, nullptr);
    for (int i = 0; i < S_NOPTS; i++)
      EXPECT_EQ(s_optstring(f->opts, i), want[(size_t)i]) << f_dialects[dialect] << " " << i;
    /* the scroll width gives back the display length */
    f = f->next;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->displen, 8);
    EXPECT_EQ(f->len, 20);
    EXPECT_STREQ(s_optstring(f->opts, S_OPTFUNCTION), "\"!\"");
    EXPECT_STREQ(s_optstring(f->opts, S_OPTPICTURE), "");
    /* a SAY's clauses that Harbour keeps as comment lines come back too */
    f = f->next;
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(s_optstring(f->opts, S_OPTHIGHRANGE), "100");
    EXPECT_STREQ(s_optstring(f->opts, S_OPTERROR), "\"e\"");
    EXPECT_STREQ(s_optstring(f->opts, S_OPTOTHER1), "LOCK");
  }
}

TEST(HarbourImport, HandWrittenFiles) {
  th_reset();
  definitions();
  th_writefile("HAND.FMT",
               "CLS\n"
               "@ 1, 2 SAY 'Name' GET CUST->NAME PICTURE \"@!\" VALID !Empty( CUST->NAME )\n"
               "@ 2, 2 GET CUST->AGE RANGE 1, 99 COLOR \"W/B\"\n"
               "* a comment of the author, not a clause\n"
               "READ\n"
               "CLS\n"
               "@ 3, 2 SAY [page two]\n"
               "READ\n");
  scrinfo *s = import("HAND");
  EXPECT_EQ(s->dialect, F_HARBOUR);
  /* the closing READ makes no empty page */
  ASSERT_EQ(s->pagecount, 2);
  const fldinfo *f = s->pages[0].fields;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->col, 7);
  EXPECT_STREQ(s_optstring(f->opts, S_OPTFUNCTION), "\"!\"");
  EXPECT_STREQ(s_optstring(f->opts, S_OPTVALID), "!Empty( CUST->NAME )");
  f = f->next;
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(s_optstring(f->opts, S_OPTLOWRANGE), "1");
  EXPECT_STREQ(s_optstring(f->opts, S_OPTHIGHRANGE), "99");
  EXPECT_STREQ(s_optstring(f->opts, S_OPTOTHER1), "COLOR \"W/B\"");
  EXPECT_STREQ(s_optstring(f->opts, S_OPTOTHER2), "");
  ASSERT_NE(s->pages[1].texts, nullptr);
  char row[S_MAXCOLS + 1];
  s_expandline(row, s->pages[1].texts->text, S_DEFCOLS);
  EXPECT_EQ(std::string(row).substr(2, 8), "page two");

  /* in a dBASE file the quote that ends a text is the one before the end,
  ** a GET or a clause */
  th_writefile("QUOTES.FMT",
               "@ 1, 2 SAY \"Say \"hi\" now\"\n"
               "@ 2, 2 SAY \"a\" PICTURE \"X\"\n"
               "@ 3, 2 SAY \"b \"c\"\" GET CUST->AGE\n");
  s = import("QUOTES");
  EXPECT_EQ(s->dialect, F_DBASE);
  std::string rows;
  for (const txtline *t = s->pages[0].texts; t; t = t->next) {
    s_expandline(row, t->text, S_DEFCOLS);
    rows += std::string(row).substr(0, 20) + "|";
  }
  EXPECT_EQ(rows, "  Say \"hi\" now      |  a                 |  b \"c\"             |");
  ASSERT_NE(s->pages[0].fields, nullptr);
  EXPECT_EQ(s->pages[0].fields->col, 8); /* 2 + the text's 5 + 1 */

  /* a fourth Other string has no place: it is reported */
  th_writefile("FOUR.FMT",
               "@ 1, 2 GET CUST->AGE COLOR \"W/B\"  ONE  TWO  THREE\n");
  import("FOUR");
  EXPECT_EQ(th_readfile("FOUR.ERR"),
            "Clause 'THREE' of field 'CUST->AGE' on line 1 cannot be kept.\n");
}

/* The dBASE files of the corpus are those the generator wrote before the
** Harbour dialect existed (kept in tests/data/harbour). */
TEST(Harbour, DbaseFilesOfTheCorpusAreUnchanged) {
  th_reset();
  buildcorpus();
  std::string all;
  for (int i = 0; i < u_scrsdefined; i++) {
    char *buf = nullptr;
    size_t size = 0;
    FILE *fp = open_memstream(&buf, &size);
    fprintf(fp, "==== %s.FMT\n", u_screens[i].name);
    f_fmtscreen(fp, &u_screens[i]);
    fclose(fp);
    all.append(buf, size);
    free(buf);
  }
  std::string golden;
  FILE *fp = fopen((th_srcdir() + "/tests/data/harbour/CORPUS_DBASE.txt").c_str(), "rb");
  ASSERT_NE(fp, nullptr) << "TELARION_SOURCE must name the repository";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, fp)) > 0) golden.append(buf, n);
  fclose(fp);
  EXPECT_EQ(all, golden);
}

/* Coloured text, boxes of a colour of their own, a title on a frame's
** line and a page that keeps the one before come back from a file of
** either dialect as they were written. */
TEST(HarbourImport, ColoursFramesAndKeptPagesComeBack) {
  for (int dialect : {F_DBASE, F_HARBOUR}) {
    th_reset();
    definitions();
    screen("KEPT");
    box(0, 0, 60, 10, 1);
    text(0, 20, " Title ");
    text(2, 3, "PRODUTO: ");
    s_addspan(u_pageptr, 2, 3, 9, "GR+/BG");
    text(3, 3, "Name");
    field(3, 8, "CUST->NAME");
    /* a bar of colour alone, on a row without text */
    s_addspan(u_pageptr, 15, 0, 80, "N/W");
    snprintf(th_addbox(62, 0, 79, 5, 1)->color, sizeof(boxinfo::color), "GR+/B");
    snprintf(th_addbox(62, 7, 79, 9, 0)->color, sizeof(boxinfo::color), "W/R");
    page();
    u_pageptr->keep = 1;
    text(12, 3, "Count");
    s_addspan(u_pageptr, 12, 2, 7, "W+/B");
    field(12, 10, "M->MCOUNT", 0, 0, {"\"99999\""});
    s_compressscreen();
    scrinfo *s = u_scrptr;
    std::string first = gen(s, dialect);
    if (dialect == F_HARBOUR) {
      /* the frame before the text on its line, the kept page not cleared */
      EXPECT_LT(first.find("@ 00, 00 TO 10, 60 DOUBLE"), first.find("Title")) << first;
      EXPECT_EQ(first.find("CLS"), first.rfind("CLS")) << first;
      EXPECT_NE(first.find("@ 02, 03 SAY \"PRODUTO: \" COLOR \"GR+/BG\""), std::string::npos)
          << first;
    } else {
      EXPECT_NE(first.find("@ 12, 02 SAY \" Count \" COLOR \"W+/B\""), std::string::npos) << first;
    }
    EXPECT_NE(first.find("@ 15, 00 SAY \"" + std::string(80, ' ') + "\" COLOR"), std::string::npos)
        << first;
    EXPECT_NE(first.find("@ 00, 62 TO 05, 79 DOUBLE COLOR \"GR+/B\"\n@ 07, 62 TO 09, 79 COLOR \"W/R\"\n"),
              std::string::npos)
        << first;
    /* a box in the standard colour is written as before */
    EXPECT_NE(first.find("@ 00, 00 TO 10, 60 DOUBLE\n"), std::string::npos) << first;
    th_writefile("BACK.FMT", first);
    scrinfo *back = import("BACK");
    EXPECT_EQ(gen(back, dialect), first) << f_dialects[dialect];
    EXPECT_FALSE(th_exists("BACK.ERR")) << th_readfile("BACK.ERR");
    ASSERT_EQ(back->pagecount, 2);
    const colspan *c = back->pages[0].spans;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->row * 1000 + c->col * 10 + c->width, 2039);
    EXPECT_STREQ(c->color, "GR+/BG");
    std::string colours;
    for (const boxinfo *b = back->pages[0].boxes; b; b = b->next) colours += b->color + std::string(";");
    EXPECT_EQ(colours, ";GR+/B;W/R;");
    /* only a program's form keeps a page: a format file's READ is a page
    ** break */
    EXPECT_EQ(back->pages[1].keep, dialect == F_HARBOUR ? 1 : 0);
  }
}
