/* test_examples.cpp: the example project of examples/, which the start
** script puts into a new work folder.  The project file is the design
** built here, written by the project writer; with TELARION_WRITE_EXAMPLES=1
** in the environment this test writes examples/CUSTEDIT.TLF and
** examples/TELAR.PIK instead of comparing them (the table comes from
** examples/mkcustomer.py).  A newcomer's first steps work on it: the pick
** file opens the design, F3 places a field, Read DBF reads the table, Gen
** FMT writes the format file. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "cmd/dbfmenu.h"
#include "cmd/fieldcmd.h"
#include "cmd/filemenu.h"
#include "cmd/pagescr.h"
#include "cmd/pickread.h"
#include "design/field.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/screen.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/pick.h"
#include "files/project.h"
#include "tests/harness.h"
#include "ui/canvas.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

std::string example(const std::string &name) {
  return th_srcdir() + "/examples/" + name;
}

void copyexamples(void) {
  for (const char *n : {"CUSTOMER.DBF", "CUSTOMER.DBT", "CUSTEDIT.TLF", "TELAR.PIK"}) {
    std::string b = th_readfile(example(n));
    ASSERT_FALSE(b.empty()) << n;
    th_writefile(n, b);
  }
}

void text(int row, int col, const char *s) { memcpy(&canvas[row][col], s, strlen(s)); }

/* a field of the table on the current page, with its options (the
** twelve strings in block order; missing ones empty) */
void field(const char *name, int col, int row, int action,
           std::vector<const char *> opts = {}) {
  const dbfinfo *db = &u_dbfiles[u_currdbfile];
  const dbffield *def = nullptr;
  for (int i = 0; i < db->nfields; i++)
    if (strcmp(db->fldtab[i].name, name) == 0) def = &db->fldtab[i];
  ASSERT_NE(def, nullptr) << name;
  fldinfo *f = (fldinfo *)m_malloc(sizeof(fldinfo));
  memset(f, 0, sizeof *f);
  snprintf(f->name, sizeof f->name, "%s->%s", db->name, name);
  f->type = def->type;
  f->len = def->len;
  f->displen = def->len;
  f->col = (unsigned char)col;
  f->row = (unsigned char)row;
  f->action = (unsigned char)action;
  if (!opts.empty()) {
    std::string block;
    for (int i = 0; i < S_NOPTS; i++) {
      if (i < (int)opts.size()) block += opts[i];
      block += '\0';
    }
    f->opts = (fldopts *)m_malloc(block.size());
    memcpy(f->opts, block.data(), block.size());
  }
  s_insertfield(&u_pageptr->fields, f);
}

/* the example design: a screen CUSTEDIT of two pages on the table */
void buildexample(void) {
  FILE *fp = fopen("CUSTOMER.DBF", "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, "CUSTOMER", "CUSTOMER.DBF"), 0);
  fclose(fp);
  snprintf(u_tlrfname, sizeof u_tlrfname, "CUSTEDIT");
  scrinfo *scr = u_scrptr;
  snprintf(scr->name, sizeof scr->name, "CUSTEDIT");
  snprintf(scr->comment, sizeof scr->comment, "Customer entry screen");

  /* page 1: the customer */
  th_addbox(2, 1, 77, 17, 1);
  text(2, 33, "Customer Entry");
  text(4, 5, "Customer No.:");
  text(6, 5, "Name........:");
  text(8, 5, "City........:");
  text(10, 5, "Customer since:");
  text(12, 5, "Balance.....:");
  text(14, 5, "Active (Y/N):");
  text(19, 5, "PgDn: notes");
  text(19, 66, "Page 1 of 2");
  field("CUST_NO", 21, 4, 0,
        {"\"99999\"", "", "", "", "CUST_NO > 0", "\"A customer number is above 0\"", "", "", "\"Customer number\""});
  field("NAME", 21, 6, 0, {"", "", "", "", "", "", "", "", "\"Name of the customer\""});
  field("CITY", 21, 8, 0, {"\"@!\"", "", "", "", "!EMPTY(CITY)", "", "", "", "\"City of the customer\""});
  field("SINCE", 21, 10, 0);
  field("BALANCE", 21, 12, 0, {"\"99999.99\"", "", "-9999", "99999"});
  field("ACTIVE", 21, 14, 0, {"\"Y\""});
  u_canvasdirty = 1;

  /* page 2: the notes, under the name shown */
  s_inspage(1);
  th_addbox(2, 1, 77, 12, 0);
  text(2, 5, "Notes for:");
  text(4, 5, "Notes:");
  text(7, 5, "Ctrl-PgDn on Notes opens them; Ctrl-W saves them.");
  text(14, 5, "PgUp: customer");
  text(14, 66, "Page 2 of 2");
  field("NAME", 16, 2, 1);
  field("NOTES", 12, 4, 0);
  u_canvasdirty = 1;
  s_compressscreen();
  scr->curpage = 0;
  u_pageptr = &scr->pages[0];
  s_expandscreen();
  u_currx = 21;
  u_curry = 4;
}

std::string written(const char *name, const std::function<void(FILE *)> &fn) {
  FILE *fp = fopen(name, "wb");
  EXPECT_NE(fp, nullptr);
  if (!fp) return "";
  fn(fp);
  fclose(fp);
  return th_readfile(name);
}

}  // namespace

TEST(Examples, TheProjectFileIsTheDesignBuiltHere) {
  th_reset();
  for (const char *n : {"CUSTOMER.DBF", "CUSTOMER.DBT"}) th_writefile(n, th_readfile(example(n)));
  buildexample();
  std::string tlf = written("CUSTEDIT.TLF", [](FILE *fp) { EXPECT_EQ(f_writeproject(fp), 0); });
  std::string pik = "CUSTEDIT CUSTEDIT 0 4 21\n";
  const char *update = getenv("TELARION_WRITE_EXAMPLES");
  if (update && strcmp(update, "1") == 0) {
    FILE *fp = fopen(example("CUSTEDIT.TLF").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    fwrite(tlf.data(), 1, tlf.size(), fp);
    fclose(fp);
    fp = fopen(example("TELAR.PIK").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    fputs(pik.c_str(), fp);
    fclose(fp);
  }
  EXPECT_EQ(th_readfile(example("CUSTEDIT.TLF")), tlf)
      << "examples/CUSTEDIT.TLF is not the design of this test; see its head comment";
  EXPECT_EQ(th_readfile(example("TELAR.PIK")), pik);
}

TEST(Examples, TheTableHasEveryKindOfField) {
  th_reset();
  copyexamples();
  th_type("CUSTOMER");
  th_keys({K_ENTER});
  th_run([] { f_readdbfile(); });
  EXPECT_TRUE(th_screenhas("Database Last Modified: 12/1/2026.")) << th_screen();
  EXPECT_TRUE(th_screenhas("Total Number of Fields: 7."));
  ASSERT_EQ(u_dbfsdefined, 2);
  std::string types;
  for (int i = 0; i < u_dbfiles[1].nfields; i++) types += u_dbfiles[1].fldtab[i].type;
  EXPECT_EQ(types, "NCCDNLM");
  /* a memo table comes with its memo file; the header's version says so */
  EXPECT_EQ((unsigned char)th_readfile("CUSTOMER.DBF")[0], 0x83);
  EXPECT_EQ(th_readfile("CUSTOMER.DBT").size() % 512, 0u);
}

TEST(Examples, TheFirstStartShowsTheDesignAndItsCommandsWork) {
  th_reset();
  copyexamples();
  FILE *pick = fopen("TELAR.PIK", "rt");
  ASSERT_NE(pick, nullptr);
  ASSERT_EQ(th_run([&] { f_readpickfile(pick); }), TH_RETURNED) << th_screen();
  fclose(pick);
  EXPECT_FALSE(th_exists("CUSTEDIT.ERR")) << th_readfile("CUSTEDIT.ERR");
  ASSERT_STREQ(u_scrptr->name, "CUSTEDIT");
  EXPECT_EQ(u_scrptr->pagecount, 2);
  s_showpage();
  EXPECT_TRUE(th_screenhas("Customer Entry")) << th_screen();
  EXPECT_EQ(th_line(25).find(" CUSTEDIT:CUSTEDIT:00:04:21"), 0u) << th_line(25);

  /* F3 on a free cell: the table's fields to pick from */
  u_currx = 40;
  u_curry = 20;
  th_keys({K_ENTER});
  ASSERT_EQ(th_run([] { s_getfield(); }), TH_RETURNED);
  fldinfo *f = s_getfldptr();
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->name, "CUSTOMER->CUST_NO");
  EXPECT_EQ(f->len, 5);

  /* Gen FMT: both pages, the options as clauses */
  ASSERT_EQ(th_run([] { f_genfmt(); }), TH_RETURNED);
  std::string fmt = th_readfile("CUSTEDIT.FMT");
  for (const char *want :
       {"@ 02, 33 SAY \"Customer Entry\"\n",
        "@ 04, 21 GET CUSTOMER->CUST_NO PICTURE \"99999\" VALID CUST_NO > 0  ;\n"
        "    ERROR \"A customer number is above 0\" MESSAGE \"Customer number\" \n",
        "@ 08, 21 GET CUSTOMER->CITY PICTURE \"@!\" VALID !EMPTY(CITY) ",
        "@ 12, 21 GET CUSTOMER->BALANCE PICTURE \"99999.99\" RANGE -9999 ,99999 \n",
        "@ 01, 02 TO 17, 77 DOUBLE\n", "READ\n", "@ 02, 16 SAY CUSTOMER->NAME \n",
        "@ 20, 40 GET CUSTOMER->CUST_NO \n", "@ 04, 12 GET CUSTOMER->NOTES \n",
        "@ 01, 02 TO 12, 77 \n"})
    EXPECT_NE(fmt.find(want), std::string::npos) << want << "\n" << fmt;
  EXPECT_EQ(fmt.find("READ"), fmt.rfind("READ"));
}
