/* test_hbcheck.cpp: telarion --check with a real Harbour: the example
** project compiles, a broken VALID is named by screen and line.
** Harbour is found as the terminal tests find it (TELARION_HARBOUR, or
** ../shared/harbour beside the repository); without it every test here
** is skipped. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "app/batch.h"
#include "cmd/filemenu.h"
#include "design/field.h"
#include "design/model.h"
#include "files/project.h"
#include "tests/harness.h"
#include "ui/window.h"

namespace {

// Puts --check in front of the arguments, so each test gives just the project and its options. The
// result keeps the exit code, the output and the error text apart.
th_batchresult check(std::vector<std::string> args) {
  args.insert(args.begin(), "--check");
  return th_batch(args);
}

/* the example of examples/ in the test's folder, Harbour named */
std::string setup() {
  th_reset();
  std::string hb = th_harbourdir();
  // An empty string tells the caller to skip. The skip has to stand in each test body, since
  // GTEST_SKIP leaves just the function it is written in.
  if (hb.empty()) return hb;
  setenv("TELARION_HARBOUR", hb.c_str(), 1);
  for (const char *f : {"CUSTEDIT.TLF", "CUSTOMER.DBF", "CUSTOMER.DBT"})
    th_writefile(f, th_readfile(th_srcdir() + "/examples/" + f));
  return hb;
}

/* the example project read into the model */
void readexample(void) {
  FILE *fp = fopen("CUSTEDIT.TLF", "rb");
  ASSERT_NE(fp, nullptr);
  f_readproject(fp, nullptr);
  fclose(fp);
}

}  // namespace

TEST(Check, TheExampleCompilesAndNothingIsLeftBehind) {
  if (setup().empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  std::string dbf = th_readfile("CUSTOMER.DBF"), dbt = th_readfile("CUSTOMER.DBT");
  th_writefile("keep", "");
  th_batchresult r = check({"CUSTEDIT", "--dir", "."});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "CUSTEDIT: ok\n");
  EXPECT_EQ(th_readfile("CUSTOMER.DBF"), dbf);
  EXPECT_EQ(th_readfile("CUSTOMER.DBT"), dbt);
  /* the temporary folder was made here, and is gone */
  EXPECT_EQ(system("test \"$(ls | grep -c telarion-check)\" = 0"), 0);
  /* the same project in its text form */
  ASSERT_EQ(th_batch({"--convert", "CUSTEDIT.TLF", "CUSTEDIT.TLT"}).rc, 0);
  r = check({"CUSTEDIT.TLT"});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "CUSTEDIT: ok\n");
}

TEST(Check, ABrokenValidIsNamedByScreenAndLine) {
  if (setup().empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  readexample();
  /* a second screen that compiles, then a VALID with a parenthesis too
  ** many on the example's first field */
  u_screens[1] = u_screens[0];
  snprintf(u_screens[1].name, sizeof u_screens[1].name, "SECOND");
  u_scrsdefined = 2;
  scrinfo copy = u_screens[0];
  fldinfo *f = u_screens[0].pages[0].fields;
  ASSERT_NE(f, nullptr);
  fldinfo broken = *f;
  std::vector<std::string> opts;
  for (int i = 0; i < S_NOPTS; i++) opts.push_back(f->opts ? s_optstring(f->opts, i) : "");
  opts[S_OPTVALID] = "CUST_NO > 0 )";
  broken.opts = th_mkopts(opts);
  u_screens[0].pages[0].fields = &broken;
  FILE *fp = fopen("BROKEN.TLF", "wb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);
  m_free(broken.opts);
  u_screens[0] = copy;
  memset(&u_screens[1], 0, sizeof u_screens[1]);
  u_scrsdefined = 1;

  th_batchresult r = check({"BROKEN"});
  EXPECT_EQ(r.rc, 1) << r.out << r.err;
  std::regex want("CUSTEDIT: line [0-9]+: Error E[0-9]+ .*\nSECOND: ok\n");
  EXPECT_TRUE(std::regex_match(r.out, want)) << r.out;
}

/* a screen of text alone, and one whose only field is shown, read no GET */
TEST(Check, ScreensWithoutAGetCompile) {
  if (setup().empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  readexample();
  scrinfo copy = u_screens[0];
  fldinfo say = *u_screens[0].pages[0].fields;
  say.action = 1;
  say.opts = nullptr;
  say.next = nullptr;
  u_screens[1] = u_screens[0];
  u_screens[2] = u_screens[0];
  snprintf(u_screens[1].name, sizeof u_screens[1].name, "TEXT");
  snprintf(u_screens[2].name, sizeof u_screens[2].name, "SHOWN");
  for (int p = 0; p < S_MAXPAGES; p++) {
    u_screens[1].pages[p].fields = nullptr;
    u_screens[2].pages[p].fields = p == 0 ? &say : nullptr;
  }
  u_scrsdefined = 3;
  FILE *fp = fopen("NOGET.TLF", "wb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);
  memset(&u_screens[1], 0, 2 * sizeof u_screens[1]);
  u_screens[0] = copy;
  u_scrsdefined = 1;

  th_batchresult r = check({"NOGET"});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "CUSTEDIT: ok\nTEXT: ok\nSHOWN: ok\n");
}

TEST(Check, AProjectThatCannotBeReadEndsWithOne) {
  if (setup().empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  th_writefile("BAD.TLF", "not a project");
  th_batchresult r = check({"BAD"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("BAD.TLF: Illegal format for file."), std::string::npos) << r.err;
  // The project is named without its extension, and the message gives the file name with .TLF
  // added.
  r = check({"MISSING"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("MISSING.TLF: cannot open"), std::string::npos) << r.err;
}

TEST(Check, AScreenInUtf8OrAnotherCodePageCompiles) {
  if (setup().empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  struct {
    int utf8;
    const char *page;
  } cases[] = {{1, "EN"}, {1, "PL852"}, {0, "DE850"}};
  for (auto &c : cases) {
    readexample();
    u_screens[0].fmtutf8 = (unsigned char)c.utf8;
    ASSERT_GE(p_cpfind(c.page), 0);
    u_codepage = (short)p_cpfind(c.page);
    FILE *fp = fopen("PAGE.TLF", "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(f_writeproject(fp), 0);
    fclose(fp);
    th_batchresult r = check({"PAGE"});
    EXPECT_EQ(r.rc, 0) << c.page << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "CUSTEDIT: ok\n") << c.page;
  }
}

/* Screens that compile, one with a broken VALID, one whose VALID calls a
** procedure that only a program of every screen together would have,
** one whose field names a database the project lacks: each line says
** what that screen's own compilation says, in the order of the screens. */
TEST(Check, EveryScreenIsSaidOfInItsOrder) {
  if (setup().empty()) GTEST_SKIP() << "no Harbour (TELARION_HARBOUR or ../shared/harbour)";
  readexample();
  scrinfo copy = u_screens[0];
  fldinfo *f = copy.pages[0].fields;
  ASSERT_NE(f, nullptr);
  std::vector<std::string> opts;
  for (int i = 0; i < S_NOPTS; i++) opts.push_back(f->opts ? s_optstring(f->opts, i) : "");
  static fldinfo broken, calls, nodb;
  broken = calls = nodb = *f;
  opts[S_OPTVALID] = "CUST_NO > 0 )";
  broken.opts = th_mkopts(opts);
  opts[S_OPTVALID] = "TLR_CHECK_01()";
  calls.opts = th_mkopts(opts);
  snprintf(nodb.name, sizeof nodb.name, "NODB->CUST_NO");
  static const char *const names[] = {"ONE", "BROKEN", "TWO", "CALLS", "NODB", "THREE"};
  fldinfo *first[] = {f, &broken, f, &calls, &nodb, f};
  for (int i = 0; i < 6; i++) {
    u_screens[i] = copy;
    snprintf(u_screens[i].name, sizeof u_screens[i].name, "%s", names[i]);
    u_screens[i].pages[0].fields = first[i];
  }
  u_scrsdefined = 6;
  FILE *fp = fopen("MANY.TLF", "wb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(f_writeproject(fp), 0);
  fclose(fp);
  m_free(broken.opts);
  m_free(calls.opts);
  memset(&u_screens[1], 0, 5 * sizeof u_screens[1]);
  u_screens[0] = copy;
  u_scrsdefined = 1;

  th_batchresult r = check({"MANY"});
  EXPECT_EQ(r.rc, 1) << r.out << r.err;
  std::regex want("ONE: ok\n"
                  "BROKEN: line [0-9]+: Error E[0-9]+ .*\n"
                  "TWO: ok\n"
                  "CALLS: .*TLR_CHECK_01.*\n"
                  "NODB: the database NODB is not defined\n"
                  "THREE: ok\n");
  EXPECT_TRUE(std::regex_match(r.out, want)) << r.out << r.err;
}
