/* test_smoke.cpp: the harness itself: every test starts from the
** start-up state in a fresh, empty directory of its own, and the test
** before leaves nothing behind */
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/harness.h"

static std::string cwd(void) {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "";
}

TEST(Harness, EachResetGivesAFreshDirectoryAndRemovesTheOneBefore) {
  th_reset();
  std::string first = cwd();
  ASSERT_EQ(first.rfind("/tmp/telarion-test-", 0), 0u) << first;
  th_writefile("LEFT.TXT", "from the first test");
  u_changed = 1;
  u_currx = 12;
  th_reset();
  std::string second = cwd();
  EXPECT_NE(second, first);
  EXPECT_FALSE(th_exists(first)) << "the directory of the test before was left";
  EXPECT_FALSE(th_exists("LEFT.TXT"));
  EXPECT_EQ(u_changed, 0);
  EXPECT_EQ(u_currx, 0);
  EXPECT_EQ(th_line(1), std::string(80, ' '));
}
