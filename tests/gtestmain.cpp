/*
** gtestmain.cpp
** The test programs' main.  A run whose every case skipped itself ends
** with 77, which ctest takes as skipped (SKIP_RETURN_CODE); a failure
** ends with 1 whatever else skipped.  A run that was given a filter and
** found no case fails: the name ctest was given no longer names a case.
*/
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#define TH_SKIPPED 77

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (rc != 0 || GTEST_FLAG_GET(list_tests)) return rc;
  const testing::UnitTest *u = testing::UnitTest::GetInstance();
  int ran = u->test_to_run_count();
  if (ran == 0) {
    if (GTEST_FLAG_GET(filter) == std::string("*")) return 0;
    fprintf(stderr, "no case matches the filter '%s'\n", GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  if (u->skipped_test_count() == ran) return TH_SKIPPED;
  return 0;
}
