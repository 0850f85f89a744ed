/* test_genwarn.cpp: the list of generation warnings */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "files/genwarn.h"
#include "tests/harness.h"

TEST(GenWarn, LinesNameScreenAndFieldWithControlBytesEscaped) {
  th_reset();
  scrinfo scr{};
  fldinfo fld{};
  strcpy(scr.name, "CUST\x1b");
  strcpy(fld.name, "CUST->ZIP");
  f_warn(&scr, &fld, "picture of %d positions", 12);
  // With neither screen nor field given, the line is the bare text, without any "name: " prefix.
  f_warn(nullptr, nullptr, "plain");
  EXPECT_EQ(f_warncount(), 2);
  EXPECT_STREQ(f_warnline(0), "CUST\\x1b: CUST->ZIP: picture of 12 positions");
  EXPECT_STREQ(f_warnline(1), "plain");
  EXPECT_EQ(f_warnline(2), nullptr);
  f_warnreset();
  EXPECT_EQ(f_warncount(), 0);
  EXPECT_EQ(f_warnline(0), nullptr);
}

TEST(GenWarn, BoundedInLinesAndLength) {
  th_reset();
  // Escaping makes four characters of each byte, so this text would need 12 * F_WARNLEN.
  std::string longtext(3 * F_WARNLEN, '\x01');
  for (int i = 0; i < F_WARNMAX + 5; i++) f_warn(nullptr, nullptr, "%s", longtext.c_str());
  // The count goes on past the limit, while only the first F_WARNMAX lines can be read back.
  EXPECT_EQ(f_warncount(), F_WARNMAX + 5);
  EXPECT_NE(f_warnline(F_WARNMAX - 1), nullptr);
  EXPECT_EQ(f_warnline(F_WARNMAX), nullptr);
  /* cut between escapes, never inside one */
  std::string line = f_warnline(0);
  EXPECT_LT(line.size(), (size_t)F_WARNLEN);
  // Each byte 1 is written as the four characters \x01, so a remainder would mean a split escape.
  EXPECT_EQ(line.size() % 4, 0u);
  /* the model reset empties it */
  th_reset();
  EXPECT_EQ(f_warncount(), 0);
}
