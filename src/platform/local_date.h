// Today's date as the computer's clock and time zone give it.
#pragma once

#include <optional>

namespace lastschrift {

// A calendar date: year, month 1-12, day 1-31.
struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The current date in the local time zone; nullopt when the system cannot tell it.
std::optional<LocalDate> local_date_today();

}  // namespace lastschrift
