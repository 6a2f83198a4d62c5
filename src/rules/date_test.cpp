// Tests of the conversion of mandate dates to ISO form.
#include "rules/date.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/failure.h"

namespace lastschrift {
namespace {

// Turns the outcome of parse_date into a string that a case table can compare. The marker for a
// normal return differs from each expected message, so a wrongly accepted date shows up as a
// mismatch.
std::string failure_of(std::string_view text) {
  try {
    parse_date(text);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "<kein Abbruch>";
}

// The cases cover both ways of padding the day, the leap rule for centuries (2000 divides by 400,
// so it has a 29 February) and the outermost years, where year 1 must keep its zeros as "0001".
TEST(ParseDate, ConvertsExistingDatesToIsoForm) {
  struct DateCase {
    std::string_view text;
    std::string_view expected;
  };
  const DateCase cases[] = {
      {"15.03.2024", "2024-03-15"}, {"1.2.2020", "2020-02-01"},   {"01.02.2020", "2020-02-01"},
      {" 1.2.2020", "2020-02-01"},  {" 9.09.2020", "2020-09-09"}, {"31.12.1999", "1999-12-31"},
      {"29.02.2024", "2024-02-29"}, {"29.02.2000", "2000-02-29"}, {"01.01.0001", "0001-01-01"},
      {"31.1.9999", "9999-01-31"},  {"30.04.2021", "2021-04-30"}, {"10.10.2010", "2010-10-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_date(c.text), c.expected) << '"' << c.text << '"';
}

// A blank may stand in for the day's leading zero but not precede two digits, so " 1.2.2020"
// converts while " 01.01.2020" fails. 1900 divides by 100 but not by 400, so its 29 February is
// refused.
TEST(ParseDate, RejectsMalformedAndNonExistentDates) {
  const std::string_view cases[] = {
      "",           "0.1.2020",    "00.01.2020",  "32.01.2020",      "1.13.2020",
      "1.0.2020",   "1.00.2020",   "1.2.20",      "1.2.020",         "1.2.02020",
      "31.04.2021", "31.06.2000",  "29.02.2023",  "29.02.1900",      "30.02.2024",
      "01.01.0000", "01.01.2020 ", " 01.01.2020", "  1.01.2020",     "x1.01.2020",
      "1. 2.2020",  "1.2. 2020",   "001.01.2020", "1.012.2020",      "+1.01.2020",
      "1-2-2020",   "1.2.2020.",   "1.2.",        "1..2020",         ".1.2020",
      "2020-01-01", "1.2.2O20",    "\t1.2.2020",  "\xD9\xA1.2.2020",  // Arabic-Indic one
      " 0.1.2020",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(failure_of(text), "Ungültiges Datum: " + std::string(text)) << '"' << text << '"';
  }
}

// "+021-01-01" and "-001-01-01" have the right length and dashes in the right places, so only a
// digit check at the first position can refuse them.
TEST(IsoDate, TellsEveryRealDayOfTheSchemasYearsAndNothingElse) {
  const std::string_view days[] = {"0001-01-01", "9999-12-31", "2024-02-29", "2000-02-29",
                                   "2021-04-30", "1899-12-31", "1900-03-01"};
  for (const auto& text : days) EXPECT_TRUE(is_iso_date(text)) << text;
  const std::string_view others[] = {
      "0000-01-01", "1900-02-29", "2023-02-29", "2021-04-31", "2021-13-01",          "2021-00-10",
      "2021-01-00", "2021-1-01",  "2021-01-1",  "21-01-01",   "2021-01-01T00:00:00", "2021/01/01",
      "+021-01-01", "2021-0a-01", "2021- 1-01", "",           "-001-01-01",          "20210101"};
  for (const auto& text : others) EXPECT_FALSE(is_iso_date(text)) << text;
  EXPECT_TRUE(is_calendar_day(9999, 12, 31));
  // Four year digits cannot express 10000, so this bound is reachable only by calling
  // is_calendar_day directly.
  EXPECT_FALSE(is_calendar_day(10000, 1, 1));
  EXPECT_FALSE(is_calendar_day(0, 1, 1));
  // -4 divides by 4, so the leap rule alone would accept this day; the lower year bound has to
  // refuse it.
  EXPECT_FALSE(is_calendar_day(-4, 2, 29));
}

}  // namespace
}  // namespace lastschrift
