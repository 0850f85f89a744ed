/* test_feedback.cpp: what the user is told: the full year of a table's
** last update, and F1 in the field options and generation options forms
** bringing the help on those options. */
#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>

#include "cmd/dbfmenu.h"
#include "cmd/fieldcmd.h"
#include "cmd/genopts.h"
#include "design/field.h"
#include "design/model.h"
#include "files/dbf.h"
#include "files/fmtgen.h"
#include "tests/harness.h"
#include "ui/keys.h"

namespace {

/* Runs fn without a help file: F1 then stops the program with the missing
** topic as its detail, which tells the topic asked for (-1: none). */
int topicasked(const std::function<void()> &fn) {
  testing::internal::CaptureStderr();
  int rc = th_run(fn);
  std::string err = testing::internal::GetCapturedStderr();
  int topic = -1;
  if (rc != 1 || sscanf(err.c_str(), "Internal Error: HLPNOTFND (%d)", &topic) != 1) return -1;
  return topic;
}

}  // namespace

TEST(Feedback, LastModifiedShowsTheFullYear) {
  std::string db3 = th_readfile(th_srcdir() + "/tests/data/DB3.DBF");
  ASSERT_GE(db3.size(), 32u);
  struct {
    unsigned char year;
    const char *shown;
  } cases[] = {{90, "5/17/1990."}, {99, "5/17/1999."}, {100, "5/17/2000."},
               {126, "5/17/2026."}, {0, "5/17/1900."}, {255, "5/17/2155."}};
  for (auto &c : cases) {
    th_reset();
    std::string b = db3;
    b[1] = (char)c.year;
    b[2] = 5;
    b[3] = 17;
    th_writefile("T.DBF", b);
    th_type("T");
    th_keys({K_ENTER});
    th_run([] { f_readdbfile(); });
    EXPECT_TRUE(th_screenhas(std::string("Database Last Modified: ") + c.shown))
        << (int)c.year << "\n" << th_screen();
  }
}

TEST(Feedback, OptionFormsBringTheirOwnHelp) {
  /* F1 on the first item and on a later one of the field options form */
  for (int tabs = 0; tabs < 4; tabs += 3) {
    th_reset();
    fldinfo *f = th_addfield(10, 5, 8);
    th_cursorat(10, 5);
    ASSERT_EQ(u_fldptr, f);
    for (int i = 0; i < tabs; i++) th_keys({K_TAB});
    th_keys({K_F1});
    EXPECT_EQ(topicasked([] { s_editfield(); }), 200) << tabs;
  }
  th_reset();
  th_keys({K_TAB, K_TAB, K_TAB, K_F1});
  EXPECT_EQ(topicasked([] { f_setgenopts(); }), 120);
}
