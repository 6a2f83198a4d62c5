// Tests of turning a spreadsheet's stored number into the decimal its user sees.
#include "tables/stored_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lastschrift {
namespace {

// Runs exact_decimal over a table of stored texts, each paired with its expected plain decimal or
// nullopt. The cases go from typical binary noise, exponents, signs and zero padding to zero
// itself, the rounding limits and texts that must be refused. For example, 999999999999999.5 has
// 16 digits, and its last is a tie, so it rounds up and carries into 1000000000000000.
TEST(ExactDecimal, RoundsTheStoredDigitsToFifteenSignificantOnes) {
  const struct {
    const char* stored;
    // nullopt stands for a refused text, which differs from "0": an empty text or a lone sign must
    // not turn into an amount.
    std::optional<std::string> expected;
  } cases[] = {
      {"19.989999999999998", "19.99"},
      {"19.99", "19.99"},
      {"0.30000000000000004", "0.3"},
      {"86.275", "86.275"},
      {"86.274999999999991", "86.275"},
      {"146.91999999999999", "146.92"},
      {"7.9600000000000004E-2", "0.0796"},
      {"4.0000000000000007E-4", "0.0004"},
      {"-4.0000000000000007E-4", "-0.0004"},
      {"1E-3", "0.001"},
      {"1e3", "1000"},
      {"1000", "1000"},
      {"1001", "1001"},
      {"2.02701150008E11", "202701150008"},
      {"+12.5", "12.5"},
      {"12.50", "12.5"},
      {"007", "7"},
      {".5", "0.5"},
      {"5.", "5"},
      {"0", "0"},
      {"-0", "0"},
      {"0.000", "0"},
      {"-0.0E5", "0"},
      {"999999999999999.5", "1000000000000000"},
      {"0.99999999999999999", "1"},
      {"123456789012345678", "123456789012346000"},
      {"1.0000000000000049", "1"},
      {"1.000000000000005", "1.00000000000001"},
      {"1E308", "1" + std::string(308, '0')},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1E", std::nullopt},
      {"1E+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"0x10", std::nullopt},
      {"1E999", std::nullopt},
      {"1E401", std::nullopt},
      {"inf", std::nullopt},
      {"NaN", std::nullopt},
  };
  for (const auto& test : cases) {
    // The stored text is printed on failure, since every case fails at this same line.
    EXPECT_EQ(exact_decimal(test.stored), test.expected) << test.stored;
  }
}

}  // namespace
}  // namespace lastschrift
