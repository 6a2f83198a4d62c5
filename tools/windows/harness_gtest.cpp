// A cross-built GoogleTest binary, discovered and run under wine like the project's own.
#include <gtest/gtest.h>

#include <string>

TEST(HarnessGtest, ComparesStrings) { EXPECT_EQ(std::string("\xc3\xa4") + "b", "\xc3\xa4" "b"); }

TEST(HarnessGtest, CatchesThrownExceptions) {
  EXPECT_THROW(static_cast<void>(std::string("x").at(5)), std::out_of_range);
}
