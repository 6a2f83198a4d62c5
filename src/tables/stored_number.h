// The exact decimal that a number stored in a spreadsheet stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lastschrift {

// `stored` as .xlsx and .ods files write a number ("19.989999999999998", "1E-3",
// "-4.0000000000000007E-4", "2.02701150008E11": optional sign, digits with an optional
// point, an optional exponent), rounded to 15 significant digits with ties away from zero,
// the precision with which spreadsheet programs show and compute numbers. The rounding is
// done on the decimal digits as written, so no binary floating point is involved: the
// shortest text that reads back as the stored double, which is what the programs write,
// differs from that double by less than a unit of its 17th digit. The result is in plain
// form: "19.99", "0.001", "-0.0004", "202701150008", "0" (never "-0"). nullopt when
// `stored` is no such number or its magnitude lies beyond what a double can hold.
std::optional<std::string> exact_decimal(std::string_view stored);

}  // namespace lastschrift
