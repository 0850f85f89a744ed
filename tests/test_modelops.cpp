/* test_modelops.cpp: the model's edits report what they did and leave the
** console alone; the code page is one state; the buffer that grows */
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

#include "design/alloc.h"
#include "design/model.h"
#include "design/pages.h"
#include "design/quickgen.h"
#include "design/screen.h"
#include "design/undo.h"
#include "tests/harness.h"

namespace {

/* the console as the reset leaves it, to see that nothing was drawn */
struct ModelOps : ::testing::Test {
  std::string blank;
  void SetUp() override {
    th_reset();
    blank = th_screen();
  }
};

TEST_F(ModelOps, PageAndScreenEditsReturnTheirStatusAndDrawNothing) {
  EXPECT_EQ(s_newscreen("ORDERS"), 0);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_STREQ(u_scrptr->name, "ORDERS");
  EXPECT_EQ(s_newscreen("orders"), 400) << "a name a screen has";
  EXPECT_EQ(s_newscreen("A B"), 410) << "a name against the rule";
  EXPECT_EQ(u_scrsdefined, 2);

  EXPECT_EQ(s_turnpage(1), 1) << "no page after the only one";
  for (int i = 1; i < S_MAXPAGES; i++) ASSERT_EQ(s_addpage(1), 0) << i;
  EXPECT_EQ(s_addpage(1), 1) << "the screen has all its pages";
  EXPECT_EQ(u_scrptr->curpage, S_MAXPAGES - 1);
  EXPECT_EQ(s_turnpage(-1), 0);
  EXPECT_EQ(u_pageptr, &u_scrptr->pages[S_MAXPAGES - 2]);
  s_droppage();
  EXPECT_EQ(u_scrptr->pagecount, S_MAXPAGES - 1);
  s_dropscreen();
  EXPECT_EQ(u_scrsdefined, 1);
  EXPECT_EQ(th_screen(), blank);
}

TEST_F(ModelOps, TypingSaysWhetherTheRowMovedOrNothingChanged) {
  th_cursorat(5, 3);
  EXPECT_EQ(s_typeat('a'), 0) << "overwrite: the one cell";
  EXPECT_EQ(canvas[3][5], 'a');
  EXPECT_EQ(u_currx, 6);
  u_insmode = 1;
  th_cursorat(5, 3);
  EXPECT_EQ(s_typeat('b'), 1) << "insert: the row moved";
  EXPECT_EQ(std::string(canvas[3] + 5, 2), "ba");
  /* a floating field at the right edge cannot be pushed off */
  th_addfield(70, 3, 10);
  th_cursorat(2, 3);
  u_changed = 0;
  EXPECT_EQ(s_typeat('c'), -1);
  EXPECT_EQ(canvas[3][2], ' ');
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(th_screen(), blank);
}

TEST_F(ModelOps, QuickLayoutStopsWithItsReason) {
  th_setdbf("CUST", 40, 10);
  s_qgopts o = {0, 0, 1, 0, 4, 75, 1, 22, 1, 0};

  s_qgopts narrow = o;
  narrow.right = 2;
  EXPECT_EQ(s_quicklayout("Q", &narrow), S_QGMARGINS);
  EXPECT_EQ(s_quicklayout("noname", &o), S_QGNAMED);
  EXPECT_EQ(u_scrsdefined, 1);

  /* one field a row, two rows a page: forty fields need twenty pages */
  o.bottom = 2;
  o.skip = 0;
  EXPECT_EQ(s_quicklayout("Q", &o), S_QGPAGES);
  EXPECT_EQ(u_scrsdefined, 2);
  EXPECT_EQ(u_scrptr->pagecount, S_MAXPAGES);
  EXPECT_EQ(o.perrow, 1);
  EXPECT_EQ(th_screen(), blank);
}

TEST_F(ModelOps, TheHistorySpeaksThroughItsMessage) {
  EXPECT_EQ(s_undotakemsg(), nullptr);
  EXPECT_EQ(s_undostep(0), 0);
  const char *m = s_undotakemsg();
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m, "Nothing to undo.");
  EXPECT_EQ(s_undotakemsg(), nullptr) << "taken once";
  EXPECT_EQ(th_screen(), blank);
}

TEST_F(ModelOps, TheCodePageIsOneState) {
  int pl = p_cpfind("PL852"), de = p_cpfind("DE850");
  u_codepage = (short)pl;
  EXPECT_EQ(p_codepage(), P_CP852);
  s_setcodepage(de);
  EXPECT_EQ(p_cpindex, de);
  EXPECT_EQ(p_codepage(), P_CP850);
  /* by its page the platform takes the page's first name */
  p_setcodepage(P_CP866);
  EXPECT_EQ(u_codepage, p_cpfind("RU866"));
  s_setcodepage(99);
  EXPECT_EQ(u_codepage, 0);
  EXPECT_EQ(p_codepage(), P_CP437);
}

TEST(Buffer, GrowsKeepingItsBytesAndNeverFreesTheCallersOwn) {
  static unsigned char own[8];
  m_buf b = {own, 3, sizeof own, own};
  memcpy(own, "abc", 3);
  ASSERT_EQ(m_bufgrow(&b, 8, 0, nullptr), 1);
  EXPECT_EQ(b.p, own) << "room enough: nothing moves";
  ASSERT_EQ(m_bufgrow(&b, 20, 0, nullptr), 1);
  EXPECT_NE(b.p, own);
  EXPECT_EQ(b.cap, 32u) << "doubled until it holds them";
  EXPECT_EQ(std::string((char *)b.p, 3), "abc");
  unsigned char *p = b.p;
  /* a size past SIZE_MAX, and an allocation that fails: as it was */
  EXPECT_EQ(m_bufgrow(&b, SIZE_MAX, 0, nullptr), 0);
  p_allocfailat(1);
  EXPECT_EQ(m_bufgrow(&b, 100, 0, nullptr), 0);
  p_allocfailat(0);
  EXPECT_EQ(b.p, p);
  EXPECT_EQ(b.cap, 32u);
  m_buffree(&b);
  EXPECT_EQ(b.p, nullptr);
  m_buf e = {};
  ASSERT_EQ(m_bufgrow(&e, 5, 64, nullptr), 1);
  EXPECT_EQ(e.cap, 64u) << "an empty buffer starts at its first size";
  m_buffree(&e);
}

}  // namespace
