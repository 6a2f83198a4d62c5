// What the number formats of an .xlsx workbook make of a stored number: a plain number, a
// date, a time, a percentage or an amount of money in a named currency.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/package_parts.h"
#include "tables/table.h"

namespace lastschrift {

// The kind a format gives a number (number, currency, percentage, date or time) and, for
// currency, the symbol or code as the format writes it ("€", "EUR", "$").
struct NumberFormat {
  CellKind kind = CellKind::number;
  std::string currency;
};

// The format of a format code: of its first section, a date when it shows a day, month or
// year outside quotes, brackets and escapes, a time when it shows only hours, minutes or
// seconds (also an elapsed [h]), a percentage with a %; otherwise currency when a section
// names a currency ([$€-407], [$EUR], "CHF", a bare €), else a plain number.
NumberFormat classify_format_code(std::string_view code);

// The format of the built-in format number `id`, which a workbook uses without writing its
// code: 14-17 and 22 dates, 18-21 and 45-47 times, 9 and 10 percentages, all else numbers.
NumberFormat builtin_format(unsigned long id);

// The number format of each cell style (the cellXfs of the styles part).
class CellFormats {
 public:
  // Reads the part `part` of `parts`, whole (no styles when `part` is empty or missing).
  static CellFormats read(const PackageParts& parts, std::string_view part);

  // The format of the style `index`; a plain number for a style the workbook lacks.
  const NumberFormat& of(std::size_t index) const;

 private:
  std::vector<NumberFormat> formats_;
  NumberFormat general_;
};

// The calendar date "YYYY-MM-DD" of a date serial in the decimal form of exact_decimal, the
// time of day dropped; nullopt when it lies outside the date system's range (1900 system:
// 61, 1900-03-01, to 2958465, 9999-12-31; 1904 system: 0, 1904-01-01, to 2957003).
std::optional<std::string> serial_to_date(std::string_view decimal, bool date1904);

}  // namespace lastschrift
