// Mandate signature dates: German DD.MM.YYYY to ISO YYYY-MM-DD.
#pragma once

#include <string>
#include <string_view>

namespace lastschrift {

// Converts a date written D.M.YYYY (day 1-31, 01-09 or " 1"-" 9"; month 1-12 or 01-09;
// exactly four year digits) that exists in the Gregorian calendar (year 0 excluded) to
// "YYYY-MM-DD". Ends the run with "Ungültiges Datum: {text}" otherwise.
std::string parse_date(std::string_view text);

}  // namespace lastschrift
