#include <gtest/gtest.h>
#include "tests/harness.h"
TEST(Smoke, Builds) { th_reset(); SUCCEED(); }
