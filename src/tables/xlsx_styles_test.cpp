// Tests of what .xlsx number formats make of a number, and of date serials.
#include "tables/xlsx_styles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lastschrift {
namespace {

// Checks classify_format_code, builtin_format and serial_to_date against expected results. Format
// codes and serials come from tables, and the built-in formats are tried for each id below 200.
// The serials include both ends of each date system and their neighbours just outside.
struct FormatCase {
  const char* code;
  CellKind kind;
  const char* currency;
};

TEST(XlsxStylesTest, ClassifiesFormatCodes) {
  const FormatCase cases[] = {
      {"General", CellKind::number, ""},
      {"0.00", CellKind::number, ""},
      {"#,##0.00", CellKind::number, ""},
      {"0.00E+00", CellKind::number, ""},
      {"@", CellKind::number, ""},
      {"dd\\.mm\\.yyyy", CellKind::date, ""},
      {"dd/mm/yyyy", CellKind::date, ""},
      {"[$-407]dd/mm/yyyy", CellKind::date, ""},
      {"d. mmmm yyyy", CellKind::date, ""},
      {"mmm", CellKind::date, ""},
      {"dd.mm.yyyy hh:mm", CellKind::date, ""},
      {"[$-F800]dddd, mmmm dd, yyyy", CellKind::date, ""},
      {"hh:mm:ss", CellKind::time, ""},
      {"mm:ss", CellKind::time, ""},
      {"h:mm AM/PM", CellKind::time, ""},
      {"[h]:mm", CellKind::time, ""},
      {"[mm]", CellKind::time, ""},
      {"0%", CellKind::percentage, ""},
      {"0.00\\ %", CellKind::percentage, ""},
      {"#,##0.00\\ [$€-407]", CellKind::currency, "€"},
      {"#,##0.00 [$€-407];[RED]\\-#,##0.00 [$€-407]", CellKind::currency, "€"},
      {"#,##0.00\\ \"€\"", CellKind::currency, "€"},
      {"#,##0.00 €", CellKind::currency, "€"},
      {"#,##0.00\\ \\€", CellKind::currency, "€"},
      {"[$EUR] #,##0.00", CellKind::currency, "EUR"},
      {"#,##0.00 [$EUR]", CellKind::currency, "EUR"},
      {"[$$-409]#,##0.00", CellKind::currency, "$"},
      {"$#,##0.00_);($#,##0.00)", CellKind::currency, "$"},
      {"\"CHF\" #,##0.00", CellKind::currency, "CHF"},
      {"[$£-809]#,##0.00", CellKind::currency, "£"},
      {"#,##0.00;-#,##0.00 \"€\"", CellKind::currency, "€"},
      {"_-* #,##0.00\\ [$€-407]_-;\\-* #,##0.00\\ [$€-407]_-", CellKind::currency, "€"},
      // Letters inside quotes, escapes and brackets show no date; padding and fill neither.
      {"0.00\" Tage\"", CellKind::number, ""},
      {"0\\d", CellKind::number, ""},
      {"[Red]0.00", CellKind::number, ""},
      {"#,##0*y", CellKind::number, ""},
      {"0_m", CellKind::number, ""},
      {"[$-407]0.00", CellKind::number, ""},
      {"\"Stk.\" 0", CellKind::number, ""},
  };
  for (const FormatCase& test : cases) {
    const NumberFormat format = classify_format_code(test.code);
    EXPECT_EQ(format.kind, test.kind) << test.code;
    // Compared for the other kinds as well, so a currency left on a date or a plain number fails
    // the test.
    EXPECT_EQ(format.currency, test.currency) << test.code;
  }
}

TEST(XlsxStylesTest, KnowsTheBuiltInFormats) {
  // Going through the ids one by one also covers the neighbours of the ranges, such as 13, 23, 44
  // and 48, which must stay numbers.
  for (unsigned long id = 0; id < 200; ++id) {
    CellKind expected = CellKind::number;
    if ((id >= 14 && id <= 17) || id == 22) expected = CellKind::date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) expected = CellKind::time;
    if (id == 9 || id == 10) expected = CellKind::percentage;
    EXPECT_EQ(builtin_format(id).kind, expected) << id;
  }
}

struct SerialCase {
  const char* serial;
  bool date1904;
  // nullopt where the serial must be refused.
  std::optional<std::string> date;
};

TEST(XlsxStylesTest, TurnsSerialsIntoDates) {
  // 36585 and 36586 step across the leap day of 2000, and 25569 is the distance of the 1900 epoch
  // from 1970-01-01, so it must give that day. Fractions up to .99999 must not round up to the
  // next day. The serial of twenty nines overflows the integer parse.
  const SerialCase cases[] = {
      {"61", false, "1900-03-01"},
      {"60", false, std::nullopt},  // the 29 February 1900 that never was
      {"59", false, std::nullopt},
      {"1", false, std::nullopt},
      {"0", false, std::nullopt},
      {"-1", false, std::nullopt},
      {"25569", false, "1970-01-01"},
      {"36586", false, "2000-03-01"},
      {"36585", false, "2000-02-29"},
      {"46096", false, "2026-03-15"},
      {"46096.5729166667", false, "2026-03-15"},
      {"46096.99999", false, "2026-03-15"},
      {"2958465", false, "9999-12-31"},
      {"2958465.9", false, "9999-12-31"},
      {"2958466", false, std::nullopt},
      {"99999999999999999999", false, std::nullopt},
      {"0", true, "1904-01-01"},
      {"0.5", true, "1904-01-01"},
      {"-0.5", true, std::nullopt},
      {"59", true, "1904-02-29"},
      {"44634", true, "2026-03-15"},
      {"2957003", true, "9999-12-31"},
      {"2957004", true, std::nullopt},
  };
  for (const SerialCase& test : cases) {
    // The date system belongs in the message because "0" and "59" occur under both systems with
    // different results.
    EXPECT_EQ(serial_to_date(test.serial, test.date1904), test.date)
        << test.serial << (test.date1904 ? " (1904)" : "");
  }
}

}  // namespace
}  // namespace lastschrift
