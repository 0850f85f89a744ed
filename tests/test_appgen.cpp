/* test_appgen.cpp: the application of a project: the headings of its
** browse, the tables and indexes each screen hands it, --app from the
** shell with its backups, the index key as a project item, and the
** program compiled by Harbour at -w3 -es2 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/batch.h"
#include "design/control.h"
#include "design/model.h"
#include "files/appgen.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "files/memvar.h"
#include "files/project.h"
#include "files/tlt.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

/* a fixture table of tests/data read as Ctrl-F3 reads it, into dir */
void readtable(const char *name, const std::string &dir = ".") {
  std::string path = (dir == "." ? "" : dir + "/") + name + ".DBF";
  th_writefile(path, th_readfile(th_srcdir() + "/tests/data/" + name + ".DBF"));
  FILE *fp = p_fopen(path.c_str(), "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_readdbfhdr(fp, name, path.c_str()), 0);
  fclose(fp);
}

/* text on row of the current page */
void text(int row, int col, const char *t) {
  memcpy(&canvas[row][col], t, strlen(t));
  u_canvasdirty = 1;
}

/* screen i (made when it is not there yet) as the current one */
scrinfo *usescreen(int i, const char *name, const char *comment = "") {
  s_compressscreen();
  scrinfo *s = &u_screens[i];
  if (i >= u_scrsdefined) {
    s_initscr(s, name, comment);
    u_scrsdefined = (short)(i + 1);
  }
  u_scrptr = s;
  u_pageptr = &s->pages[0];
  s_expandscreen();
  return s;
}

appspec apps(int trycopy = 0) {
  return appspec{"SHOP", u_screens, u_scrsdefined, u_codepage, nullptr, trycopy};
}

std::string program(int trycopy = 0) {
  s_compressscreen();
  appspec sp = apps(trycopy);
  char bad[80] = "";
  std::string p = th_capture([&](FILE *fp) { EXPECT_EQ(f_appprog(fp, &sp, bad, sizeof bad), F_APPOK); });
  EXPECT_STREQ(bad, "");
  return p;
}

/* the argument list of the browse of screen n, as written */
std::string browse(const std::string &p, int n) {
  std::string head = "STATIC PROCEDURE TLR_Screen" + std::to_string(n) + "()\n";
  size_t at = p.find(head);
  if (at == std::string::npos) return "";
  size_t end = p.find("   RETURN\n", at);
  return p.substr(at + head.size(), end - at - head.size());
}

}  // namespace

TEST(AppHeadings, TheRunOfTextLeftOfTheFieldElseItsName) {
  struct {
    const char *row;
    int col, displen;
    const char *want;
  } cases[] = {
      {"  Customer No.:    ", 19, 5, "Customer No"},
      {"  Name........:", 16, 10, "Name"},
      {"", 10, 10, "CITY"},
      {"Total  Net Sum:", 16, 10, "Net Sum"},
      {"  ...:  ", 10, 10, "CITY"},
      {"Code", 4, 5, "Code"},
      {"          Later text", 2, 5, "CITY"},
  };
  for (auto &c : cases) {
    th_reset();
    text(3, 0, c.row);
    fldinfo *f = th_addfield(c.col, 3, c.displen, "CUSTOMER->CITY", 20);
    s_compressscreen();
    char out[S_MAXCOLS + 1];
    f_appheading(u_scrptr, 0, f, out, sizeof out);
    EXPECT_STREQ(out, c.want) << c.row;
  }
  /* the text reaches back to the end of the field before it, not over it */
  th_reset();
  text(5, 0, "  Qty: ");
  text(5, 13, " Price:");
  th_addfield(7, 5, 5, "ORDERS->QTY", 5);
  fldinfo *price = th_addfield(21, 5, 8, "ORDERS->PRICE", 8);
  s_compressscreen();
  char out[S_MAXCOLS + 1];
  f_appheading(u_scrptr, 0, price, out, sizeof out);
  EXPECT_STREQ(out, "Price");
  text(5, 7, "Qty:X");
  s_compressscreen();
  f_appheading(u_scrptr, 0, price, out, sizeof out);
  EXPECT_STREQ(out, "Price") << "text under the field before is not its text";
}

/* A screen edits the table of its first field; the columns are that
** table's fields in the form's order (pages in turn), each once, and
** neither memory variables nor the fields of the other tables, which are
** opened read-only. */
TEST(AppProgram, TheFirstFieldsTableIsEditedItsFieldsAreTheColumns) {
  th_reset();
  readtable("CUSTOMER");
  readtable("ORDERS");
  text(2, 2, "Order:");
  th_addfield(10, 2, 6, "ORDERS->ORDER_NO", 6);
  th_addfield(10, 3, 10, "M->DEFAULT", 10);
  th_addfield(10, 4, 20, "CUSTOMER->CITY", 20);
  text(5, 2, "Amount:");
  fldinfo *amount = th_addfield(10, 5, 8, "ORDERS->AMOUNT", 8);
  th_addfield(30, 5, 8, "ORDERS->AMOUNT", 8);
  u_scrptr->pagecount = 2;
  s_compressscreen();
  u_pageptr = &u_scrptr->pages[1];
  s_expandscreen();
  th_addfield(10, 1, 30, "ORDERS->CUST_NAME", 30);
  std::string b = browse(program(), 1);
  EXPECT_EQ(b,
            "   TLR_Browse( \"NONAME\", ;\n"
            "      { { \"ORDERS.DBF\", \"DBFNTX\", \"\", \".NTX\", \"ORDERS\", .F., NIL }, ;\n"
            "        { \"CUSTOMER.DBF\", \"DBFNTX\", \"\", \".NTX\", \"CUSTOMER\", .T., NIL } }, ;\n"
            "      {}, 0, ;\n"
            "      { { \"Order\", \"ORDER_NO\" }, ;\n"
            "        { \"Amount\", \"AMOUNT\" }, ;\n"
            "        { \"CUST_NAME\", \"CUST_NAME\" } }, ;\n"
            "      {| lNew | TLR_Form1( lNew ) }, \"End\" )\n");
  /* a GET order of the page's own orders the columns too */
  s_orderset(&u_scrptr->pages[0], amount, 1);
  b = browse(program(), 1);
  EXPECT_NE(b.find("      { { \"Amount\", \"AMOUNT\" }, ;\n"
                   "        { \"Order\", \"ORDER_NO\" }, ;\n"
                   "        { \"CUST_NAME\", \"CUST_NAME\" } }, ;\n"),
            std::string::npos)
      << b;
}

/* Every screen that edits a table keeps the indexes of all of them up to
** date, browsing by its own: .NTX files named after the screens beside
** the table, or tags of the table's .CDX. */
TEST(AppProgram, TheIndexesOfEveryScreenOnATable) {
  th_reset();
  mkdir("data", 0755);
  readtable("CUSTOMER", "data");
  th_addfield(10, 2, 30, "CUSTOMER->CUST_NAME", 30);
  snprintf(u_scrptr->appkey, sizeof u_scrptr->appkey, "UPPER(CUST_NAME)");
  usescreen(1, "BYCITY", "Customers by city");
  th_addfield(10, 2, 20, "CUSTOMER->CITY", 20);
  snprintf(u_scrptr->appkey, sizeof u_scrptr->appkey, "CITY");
  usescreen(2, "PLAIN");
  th_addfield(10, 2, 20, "CUSTOMER->CITY", 20);
  std::string p = program();
  const char *orders =
      "{ { \"UPPER(CUST_NAME)\", \"data/NONAME.NTX\", NIL }, ;\n"
      "        { \"CITY\", \"data/BYCITY.NTX\", NIL } }, ";
  EXPECT_NE(browse(p, 1).find(std::string(orders) + "1, ;\n"), std::string::npos) << p;
  EXPECT_NE(browse(p, 2).find(std::string(orders) + "2, ;\n"), std::string::npos) << p;
  EXPECT_NE(browse(p, 3).find(std::string(orders) + "0, ;\n"), std::string::npos) << p;
  /* the menu names each screen by its comment, else by its name */
  EXPECT_NE(p.find("{ \"NONAME\", ;\n           \"Customers by city\", ;\n           \"PLAIN\" }"),
            std::string::npos)
      << p;

  /* beside an .FPT the table is DBFCDX's, and the indexes are its tags */
  th_writefile("data/CUSTOMER.fpt", "");
  p = program();
  EXPECT_NE(browse(p, 2).find("{ { \"data/CUSTOMER.DBF\", \"DBFCDX\", \".fpt\", \".CDX\", "
                              "\"CUSTOMER\", .F., NIL } }, ;\n"
                              "      { { \"UPPER(CUST_NAME)\", \"data/CUSTOMER.CDX\", \"NONAME\" }, ;\n"
                              "        { \"CITY\", \"data/CUSTOMER.CDX\", \"BYCITY\" } }, 2, ;\n"),
            std::string::npos)
      << browse(p, 2);
}

TEST(AppProgram, AScreenThatNamesAnUndefinedDatabaseWritesNothing) {
  th_reset();
  th_addfield(10, 2, 6, "ORDERS->ORDER_NO", 6);
  appspec sp = apps();
  char bad[80] = "";
  EXPECT_EQ(f_appcheck(&sp, bad, sizeof bad), F_APPUNDEFINED);
  EXPECT_STREQ(bad, "NONAME: ORDERS");
  std::string p = th_capture([&](FILE *fp) { f_appprog(fp, &sp, bad, sizeof bad); });
  EXPECT_EQ(p, "");
}

/* the key is a screen item written only where there is one, and read back */
TEST(AppProject, TheKeyIsAnItemOfTheScreensThatHaveOne) {
  th_reset();
  std::string plain = th_writeproject();
  snprintf(u_scrptr->appkey, sizeof u_scrptr->appkey, "UPPER(NAME)");
  std::string keyed = th_writeproject();
  /* the one item more: tag, length and the text with its end */
  EXPECT_EQ(keyed.size(), plain.size() + 3 + strlen("UPPER(NAME)") + 1);
  EXPECT_NE(keyed.find(std::string("\xB4\x0C\x00UPPER(NAME)\0", 15)), std::string::npos);
  th_reset();
  th_writefile("K.TLF", keyed);
  FILE *fp = fopen("K.TLF", "rb");
  ASSERT_NE(fp, nullptr);
  th_run([&] { f_loadproject(fp, nullptr, nullptr); });
  fclose(fp);
  EXPECT_STREQ(u_screens[0].appkey, "UPPER(NAME)");
  EXPECT_EQ(th_writeproject(), keyed);
  /* in the text form it is the screen's key=, and gives the same file back */
  std::string text = th_capture([](FILE *out) { EXPECT_EQ(f_tltwrite(out), 0); });
  EXPECT_NE(text.find("\nscreen NONAME genflags=3 key=UPPER(NAME)\n"), std::string::npos) << text;
  th_writefile("K.TLT", text);
  fp = fopen("K.TLT", "rb");
  ASSERT_NE(fp, nullptr);
  f_tltbin bin;
  f_tltbad bad;
  ASSERT_EQ(f_tltparse(fp, &bin, &bad), F_TLTOK) << bad.why;
  fclose(fp);
  std::string bytes;
  for (int c; (c = fgetc(bin.fp)) != EOF;) bytes += (char)c;
  f_tltclose(&bin);
  EXPECT_EQ(bytes, keyed);
}

/* --app writes every screen's form in the Harbour dialect and the
** program, names each file and keeps what it changes once as .BAK */
TEST(AppBatch, TheFormsAndTheProgramWithTheirBackups) {
  th_reset();
  readtable("CUSTOMER");
  text(2, 2, "Name:");
  th_addfield(10, 2, 30, "CUSTOMER->CUST_NAME", 30);
  s_compressscreen();
  std::string fmt = th_capture([](FILE *fp) { f_fmtgen(fp, u_scrptr, F_HARBOUR, u_codepage, nullptr); });
  FILE *fp = fopen("SHOP.TLF", "wb");
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);
  /* a program of the user's own under the name, in any letter case, is
  ** kept, and nothing is written */
  th_writefile("shop.prg", "PROCEDURE Main()\n   RETURN\n");
  th_batchresult r = th_batch({"--app", "SHOP"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "telarion: shop.prg: not a program written by Telarion; it is kept and nothing "
                   "is written\n");
  EXPECT_EQ(th_readfile("shop.prg"), "PROCEDURE Main()\n   RETURN\n");
  EXPECT_FALSE(th_exists("NONAME.FMT"));
  remove("shop.prg");
  /* one that Telarion wrote is replaced, the old content kept once */
  const std::string old = "/* SHOP.PRG: the application of the project SHOP, written by "
                          "Telarion.\n   an older one */\n";
  th_writefile("SHOP.PRG", old);
  r = th_batch({"--app", "SHOP"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "NONAME.FMT: 1 page, 1 field, 0 boxes\nSHOP.PRG: 1 screen\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(th_readfile("NONAME.FMT"), fmt) << "a dBASE screen is written in Harbour";
  std::string prg = th_readfile("SHOP.PRG");
  EXPECT_NE(prg.find("#include \"NONAME.FMT\"\n"), std::string::npos) << prg;
  EXPECT_EQ(th_readfile("SHOP.PRG.BAK"), old);
  /* the same again changes nothing and keeps no other backup */
  remove("SHOP.PRG.BAK");
  r = th_batch({"--app", "SHOP.TLF"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(th_readfile("SHOP.PRG"), prg);
  EXPECT_FALSE(th_exists("SHOP.PRG.BAK"));
  th_writefile("SHOP.PRG", old + "changed\n");
  r = th_batch({"--app", "SHOP", "--no-backup"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_FALSE(th_exists("SHOP.PRG.BAK"));
  EXPECT_EQ(th_readfile("SHOP.PRG"), prg);

  /* into another folder the table is named by its whole path */
  ASSERT_EQ(mkdir("out", 0755), 0);
  r = th_batch({"--app", "SHOP", "--dir", "out"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "out/NONAME.FMT: 1 page, 1 field, 0 boxes\nout/SHOP.PRG: 1 screen\n");
  char here[4096];
  ASSERT_NE(p_abspath(".", here, sizeof here), 0);
  EXPECT_NE(th_readfile("out/SHOP.PRG").find(std::string("{ { \"") + here + "/CUSTOMER.DBF\""),
            std::string::npos);

  struct {
    std::vector<std::string> args;
    int rc;
    const char *err;
  } cases[] = {
      {{"--app"}, 2, "telarion: --app needs a project\nusage:"},
      {{"--app", "SHOP", "--dialect", "dbase"}, 2, "telarion: --app writes the Harbour dialect"},
      {{"--app", "MISSING"}, 1, "telarion: MISSING.TLF: cannot open"},
  };
  for (auto &c : cases) {
    r = th_batch(c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args[0];
    EXPECT_EQ(r.err.substr(0, strlen(c.err)), c.err) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

/* Harbour compiles the program at -w3 -es2 without a warning, for
** screens of every kind: a key and a lookup table, two screens on one
** table, a form of memory variables alone in UTF-8 on a large screen,
** one alias for every field; and so for Try App. */
TEST(AppHarbour, TheProgramCompilesWithoutAWarning) {
  std::string hb = th_harbourdir();
  if (hb.empty()) GTEST_SKIP() << "no Harbour: TELARION_HARBOUR or ../shared/harbour";
  th_reset();
  readtable("CUSTOMER");
  readtable("ORDERS");
  u_memvars[u_dbfiles[0].nfields++] = memvar{"MTOTAL", 'N', 10, 2};
  text(2, 2, "Order No.:");
  th_addfield(14, 2, 6, "ORDERS->ORDER_NO", 6)->opts = th_mkopts({"", "", "", "", "ORDER_NO > 0"});
  text(3, 2, "Customer:");
  th_addfield(14, 3, 30, "ORDERS->CUST_NAME", 30);
  th_addfield(14, 4, 20, "CUSTOMER->CITY", 20);
  th_addfield(14, 5, 10, "M->MTOTAL", 10);
  snprintf(u_scrptr->appkey, sizeof u_scrptr->appkey, "ORDER_NO");
  /* the controls of a form: a check box, a lookup of the name in
  ** CUSTOMER, a button that saves, and a GET order of its own */
  usescreen(1, "PAID");
  fldinfo *paid = th_addfield(14, 2, 1, "ORDERS->PAID", 1);
  paid->type = 'L';
  th_setctl(paid, S_CTLCHECK, "", "&Paid");
  th_addfield(14, 3, 8, "ORDERS->AMOUNT", 8);
  fldinfo *name = th_addfield(14, 4, 30, "ORDERS->CUST_NAME", 30);
  th_setctl(name, S_CTLGET);
  snprintf(name->ctl->lktable, sizeof name->ctl->lktable, "CUSTOMER");
  snprintf(name->ctl->lkkey, sizeof name->ctl->lkkey, "CUST_NAME");
  snprintf(name->ctl->lkshow, sizeof name->ctl->lkshow, "CITY");
  name->ctl->lkwidth = 20;
  u_memvars[u_dbfiles[0].nfields++] = memvar{"MOK", 'L', 1, 0};
  fldinfo *ok = th_addfield(14, 6, 1, "M->MOK", 1);
  ok->type = 'L';
  th_setctl(ok, S_CTLBUTTON, "", " &OK ")->action = S_BTNSAVE;
  s_orderset(u_pageptr, name, 1);
  snprintf(u_scrptr->appkey, sizeof u_scrptr->appkey, "STR(AMOUNT)");
  scrinfo *big = usescreen(2, "TOTALS", "Totals \x84");
  th_addfield(14, 2, 10, "M->MTOTAL", 10);
  big->fmtutf8 = 1;
  s_compressscreen();
  s_sizecut cut;
  s_resizescreen(big, 30, 100, &cut, 1);
  s_expandscreen();
  scrinfo *cu = usescreen(3, "CU");
  th_addfield(14, 2, 30, "CUSTOMER->CUST_NAME", 30);
  cu->genflags = 4;
  snprintf(cu->alias, sizeof cu->alias, "CU");
  s_setcodepage(p_cpfind("PL852"));
  s_compressscreen();
  for (int i = 0; i < u_scrsdefined; i++) {
    std::string name = std::string(u_screens[i].name) + ".FMT";
    th_writefile(name, th_capture([&](FILE *fp) { f_fmtgen(fp, &u_screens[i], F_HARBOUR, u_codepage, nullptr); }));
  }
  for (int trycopy = 0; trycopy < 2; trycopy++) {
    th_writefile("SHOP.PRG", program(trycopy));
    std::string cmd = hb + "/bin/hbmk2 -q -w3 -es2 -gttrm SHOP.PRG >hbmk2.log 2>&1";
    EXPECT_EQ(system(cmd.c_str()), 0) << th_readfile("hbmk2.log");
    std::string log = th_readfile("hbmk2.log");
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    EXPECT_TRUE(th_exists("SHOP")) << log;
    remove("SHOP");
  }
}
