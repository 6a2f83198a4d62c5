// Mandate signature dates: German DD.MM.YYYY to ISO YYYY-MM-DD, and the one calendar by
// which every reader tells a date.
#pragma once

#include <string>
#include <string_view>

namespace lastschrift {

// Converts a date written D.M.YYYY (day 1-31, 01-09 or " 1"-" 9"; month 1-12 or 01-09;
// exactly four year digits) that exists in the Gregorian calendar (year 0 excluded) to
// "YYYY-MM-DD". Ends the run with "Ungültiges Datum: {text}" otherwise.
std::string parse_date(std::string_view text);

// Whether `day`.`month`.`year` exists in the Gregorian calendar, in the years an ISO date of
// the document can have (1 to 9999).
bool is_calendar_day(int year, int month, int day);

// Whether `text` is exactly "YYYY-MM-DD" of such a day: the form every date cell of every
// reader hands on, and the one the document takes.
bool is_iso_date(std::string_view text);

}  // namespace lastschrift
