/*
 * Checks the suffix further_rows builds from a list of row numbers: nothing for an empty list,
 * otherwise the full count and at most five numbers, with an ellipsis when more were given.
 */
#include "base/further_rows.h"

#include <gtest/gtest.h>

namespace lastschrift {
namespace {

TEST(FurtherRowsTest, NamesHowManyMoreAndTheFirstFiveOfThem) {
  struct Case {
    std::vector<std::size_t> rows;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{9}, " (und 1 weitere: Zeile 9)"},
      {{9, 12}, " (und 2 weitere: Zeile 9, 12)"},
      {{4, 5, 6, 7, 8}, " (und 5 weitere: Zeile 4, 5, 6, 7, 8)"},
      {{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, " (und 10 weitere: Zeile 4, 5, 6, 7, 8 …)"},
  };
  for (const Case& c : cases) EXPECT_EQ(further_rows(c.rows), c.expected);
}

}  // namespace
}  // namespace lastschrift
