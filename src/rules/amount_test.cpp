// Tests of reading, rounding, summing and writing amounts.
#include "rules/amount.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/failure.h"
#include "testing/failure_of.h"

namespace lastschrift {
namespace {

// These tests push text through parse_amount and compare what format_amount prints, so an accepted
// case covers both functions at once. Refused input goes through failure_of, whose result must
// equal the whole message, with the input repeated in it. The tests at the edge of the 128-bit
// range build their amounts with from_cents instead, because parsed amounts stop far below that
// edge. The summing tests mix both ways of making an amount.
std::string parsed(std::string_view text) {
  return format_amount(parse_amount(text));
}

// Both views point at string literals, which live for the whole program, so the tables own
// nothing.
struct ParseCase {
  std::string_view text;
  std::string_view expected;
};

TEST(ParseAmount, ReadsTheAcceptedForms) {
  // The byte escapes stand in literals of their own because a hex escape takes in every hex digit
  // that follows: written in one piece, \xA0 and 12.50 would run together as \xA012. The last rows
  // show that zero has no sign: -0.001 rounds to a count of 0 cents, which prints as 0.00.
  const ParseCase cases[] = {
      {"12.50", "12.50"},
      {"  12.50  ", "12.50"},
      {"\t12.50\r\n", "12.50"},
      {"\xC2\xA0"
       "12.50"
       "\xE3\x80\x80",
       "12.50"},  // no-break space, ideographic space
      {"\xE2\x80\xAF"
       "1\xE2\x80\xA8",
       "1.00"},  // narrow no-break space, line separator
      {"\xC2\x85\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA9\xE2\x81\x9F"
       "2",
       "2.00"},
      {"+3", "3.00"},
      {"-5", "-5.00"},
      {".5", "0.50"},
      {"5.", "5.00"},
      {"7", "7.00"},
      {"12.5", "12.50"},
      {"1e2", "100.00"},
      {"1E+2", "100.00"},
      {"2.5e-1", "0.25"},
      {"-.5E1", "-5.00"},
      {"007.10", "7.10"},
      {"0", "0.00"},
      {"-0", "0.00"},
      {"-0.001", "0.00"},
      {"-0.00", "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseAmount, RoundsToCentsWithTiesAwayFromZero) {
  // Rounding must work on the decimal digits and happen once. As a binary double 2.675 lies just
  // below the tie and would give 2.67. Rounding 1.2349999999 in two steps would pass through 1.235
  // and end at 1.24. The exponent applies before rounding: 0.0005e1 is 0.005, a tie, and becomes
  // 0.01, while 0.0004e1 is 0.004 and becomes 0.00.
  const ParseCase cases[] = {
      {"12.345", "12.35"},   {"2.675", "2.68"},     {"0.005", "0.01"},     {"-1.005", "-1.01"},
      {"12.344", "12.34"},   {"-12.344", "-12.34"}, {"0.0049999", "0.00"}, {"0.00500", "0.01"},
      {"-0.005", "-0.01"},   {"0.995", "1.00"},     {"9.999", "10.00"},    {"1.2349999999", "1.23"},
      {"12345e-3", "12.35"}, {"0.0005e1", "0.01"},  {"0.0004e1", "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseAmount, RejectsTextThatIsNotANumber) {
  const std::string_view cases[] = {
      "",
      " ",
      "12,50",
      "12.50 EUR",
      "EUR 12.50",
      "€12.50",
      "1.000,00",
      "1 000",
      "1_000",
      ".",
      "-",
      "+",
      "+-1",
      "--1",
      "1e",
      "1e+",
      "e5",
      ".e1",
      "1.2.3",
      "1e2.5",
      "0x10",
      "NaN",
      "inf",
      "Infinity",
      "12.50.",
      "\xE2\x80\x8B"
      "1",  // zero-width space
      "\x1C"
      "1",  // a separator control character is no white space
      "1\xC2",
      "\xD9\xA1",  // Arabic-Indic digit one
  };
  for (const auto& text : cases) {
    // The message repeats the text byte for byte, even with broken UTF-8 or control characters in
    // it; for the empty text it ends right after the colon and space.
    EXPECT_EQ(failure_of([&] { parse_amount(text); }),
              "Betrag ist keine gültige Zahl: " + std::string(text))
        << '"' << text << '"';
  }
}

// At most 28 significant digits once rounded to cents: 26 before the point.
TEST(ParseAmount, AcceptsUpToTwentyEightDigitsOfCents) {
  // Leading zeros do not count towards the 28 digits, and neither do fraction digits that rounding
  // drops. 1e25 has 26 integer digits, which with two fraction digits makes exactly 28.
  const ParseCase accepted[] = {
      {"99999999999999999999999999.99", "99999999999999999999999999.99"},
      {"-99999999999999999999999999.99", "-99999999999999999999999999.99"},
      {"99999999999999999999999999.994", "99999999999999999999999999.99"},
      {"1e25", "10000000000000000000000000.00"},
      {"0000000000099999999999999999999999999.99", "99999999999999999999999999.99"},
  };
  for (const auto& c : accepted) EXPECT_EQ(parsed(c.text), c.expected) << '"' << c.text << '"';

  // The limit holds for the rounded value: 26 nines with .995 round up to 10^28 cents, which has
  // 29 digits. 1e26 reaches 29 digits as well, with 27 before the point.
  const std::string_view rejected[] = {
      "100000000000000000000000000",     "99999999999999999999999999.995",
      "-99999999999999999999999999.995", "1e26",
      "123456789012345678901234567890",
  };
  for (const auto& text : rejected) {
    EXPECT_EQ(failure_of([&] { parse_amount(text); }),
              "Betrag ist keine gültige Zahl: " + std::string(text))
        << '"' << text << '"';
  }
}

TEST(ParseAmount, HandlesExponentsOfAnySize) {
  // These exponents do not fit an int, and some fit no built-in integer, yet the result is plain:
  // a zero mantissa stays zero, a hugely negative exponent rounds to 0.00, and leading zeros in an
  // exponent add nothing to its size.
  const ParseCase cases[] = {
      {"1e-99999999999999", "0.00"},
      {"-1e-99999999999999", "0.00"},
      {"0.000e99999999999", "0.00"},
      {"0e999999999999999999999999999999999999999", "0.00"},
      {"5e-999999999999999999999999999999999999999", "0.00"},
      {"1e00000000000000000000000000000000000000002", "100.00"},
      {"12e-0", "12.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << '"' << c.text << '"';

  const std::string_view rejected[] = {"1e999999999999999999999", "-1e99999999999", "1e27"};
  for (const auto& text : rejected) {
    EXPECT_EQ(failure_of([&] { parse_amount(text); }),
              "Betrag ist keine gültige Zahl: " + std::string(text));
  }
}

// Inputs of millions of digits; a quadratic or digit-accumulating reader would take ages
// or overflow.
TEST(ParseAmount, ReadsVeryLongDigitStrings) {
  const std::string zeros(2'000'000, '0');
  EXPECT_EQ(parsed(zeros + "12.5"), "12.50");
  EXPECT_EQ(parsed("0." + zeros + "1"), "0.00");
  EXPECT_EQ(parsed("0.00" + std::string("5") + zeros), "0.01");
  EXPECT_EQ(parsed("0.00" + std::string("4") + std::string(2'000'000, '9')), "0.00");
  // Here length and exponent cancel out: the 1 stands at place 2000001 after the point, and the
  // exponent 2000002 lifts it to 10. A reader that gives up on length or exponent alone would fail
  // this line and the next.
  EXPECT_EQ(parsed("-0." + zeros + "1e2000002"), "-10.00");
  EXPECT_EQ(parsed("1" + zeros + "e-2000000"), "1.00");
  const std::string huge = "1" + zeros;
  EXPECT_EQ(failure_of([&] { parse_amount(huge); }), "Betrag ist keine gültige Zahl: " + huge);
}

TEST(AmountSum, AddsExactly) {
  Amount total;
  for (int i = 0; i < 10; ++i) total += parse_amount("0.10");
  EXPECT_EQ(total, Amount::from_cents(100));
  EXPECT_EQ(format_amount(total), "1.00");

  total += parse_amount("-5");
  EXPECT_EQ(format_amount(total), "-4.00");

  // Each amount is rounded when it is read, so two halves of a cent make 1 + 1 = 2 cents; adding
  // before rounding would give 0.01.
  Amount rounded_first;
  rounded_first += parse_amount("0.005");
  rounded_first += parse_amount("0.005");
  EXPECT_EQ(format_amount(rounded_first), "0.02");
}

TEST(AmountSum, EndsTheRunWhenTheSumLeavesTheRange) {
  // All 128 bits set, shifted right by one, leave 2^127 - 1, the largest __int128.
  const __int128 max = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1);
  Amount total = Amount::from_cents(max);
  EXPECT_EQ(failure_of([&] { total += Amount::from_cents(1); }), "Summe der Beträge ist zu groß");
  // A refused addition must leave the total as it was.
  EXPECT_EQ(total, Amount::from_cents(max));

  Amount negative = Amount::from_cents(-max);
  negative += Amount::from_cents(-1);  // the most negative value still fits
  EXPECT_EQ(failure_of([&] { negative += Amount::from_cents(-1); }),
            "Summe der Beträge ist zu groß");
}

TEST(FormatAmount, WritesIntegerDigitsPointAndTwoFractionDigits) {
  const __int128 max = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1);
  struct FormatCase {
    __int128 cents;
    std::string_view expected;
  };
  // The last row is -2^127, which has no positive counterpart in __int128, so a writer that merely
  // negates the value would overflow on it. The rows 5 and -1 need zeros filled in on both sides
  // of the point.
  const FormatCase cases[] = {
      {0, "0.00"},
      {5, "0.05"},
      {-1, "-0.01"},
      {99, "0.99"},
      {100, "1.00"},
      {123456, "1234.56"},
      {-123456, "-1234.56"},
      {max, "1701411834604692317316873037158841057.27"},
      {-max - 1, "-1701411834604692317316873037158841057.28"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_amount(Amount::from_cents(c.cents)), c.expected);
}

}  // namespace
}  // namespace lastschrift
