// Mandate signature dates: German DD.MM.YYYY to ISO YYYY-MM-DD.
#include "rules/date.h"

#include <cstddef>
#include <optional>

#include "base/failure.h"
#include "base/text.h"

namespace lastschrift {
namespace {

// Converts a German day.month.year date to ISO form and decides whether a date exists in the
// calendar. Text is first split into plain numbers, then the numbers are tested against the
// calendar, and only then written out with leading zeros. That order matters, because the month
// table and the padding rely on numbers already in range. The test for ISO dates uses the same
// number readers and the same calendar rule.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The value of a field of one or two digits, or of one digit after a single space when
// `space_allowed`; nothing for any other field.
std::optional<int> small_number(std::string_view field, bool space_allowed) {
  // Lets " 3.2.2031" through as day 3. Two spaces still fail, because the second one reaches the
  // digit test.
  if (field.size() == 2 && space_allowed && field[0] == ' ') field.remove_prefix(1);
  if (field.empty() || field.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<int> four_digit_year(std::string_view field) {
  if (field.size() != 4) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Splits "day.month.year" at its two full stops into numbers, without range checks.
std::optional<Date> split_date(std::string_view text) {
  const std::size_t first_stop = text.find('.');
  if (first_stop == std::string_view::npos) return std::nullopt;
  // Any third full stop ends up in the year field and makes it fail: "1.2.3.2031" leaves "3.2031"
  // as the year.
  const std::size_t second_stop = text.find('.', first_stop + 1);
  if (second_stop == std::string_view::npos) return std::nullopt;
  const auto day = small_number(text.substr(0, first_stop), true);
  const auto month = small_number(text.substr(first_stop + 1, second_stop - first_stop - 1), false);
  const auto year = four_digit_year(text.substr(second_stop + 1));
  // This asks whether each number could be read, not whether it is zero; a day of 0 passes here
  // and is refused by the calendar test.
  if (!day || !month || !year) return std::nullopt;
  return Date{*year, *month, *day};
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must already be 1 to 12, since it indexes the table; is_calendar_day tests that first.
int days_in_month(int year, int month) {
  constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return DAYS[month - 1];
}

bool exists(const Date& date) {
  return is_calendar_day(date.year, date.month, date.day);
}

// The value must be non-negative and have at most `width` digits, or the unsigned subtraction
// wraps round. The value 7 at width 2 gives "07".
void append_padded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

std::string iso_text(const Date& date) {
  std::string out;
  out.reserve(10);
  append_padded(out, date.year, 4);
  out += '-';
  append_padded(out, date.month, 2);
  out += '-';
  append_padded(out, date.day, 2);
  return out;
}

}  // namespace

bool is_calendar_day(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  return day >= 1 && day <= days_in_month(year, month);
}

bool is_iso_date(std::string_view text) {
  // The fixed length and hyphen positions make every cut below stay inside the text, and refuse
  // short forms such as "2031-2-3".
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::optional<int> year = four_digit_year(text.substr(0, 4));
  const std::string_view month = text.substr(5, 2), day = text.substr(8, 2);
  if (!year || !is_ascii_digit(month[0]) || !is_ascii_digit(day[0])) return false;
  const std::optional<int> month_number = small_number(month, false);
  const std::optional<int> day_number = small_number(day, false);
  return month_number && day_number && is_calendar_day(*year, *month_number, *day_number);
}

std::string parse_date(std::string_view text) {
  const std::optional<Date> date = split_date(text);
  // The next step dereferences the date, so this relies on error() not returning. "29.2.1900"
  // splits well but fails here, while "3.2.2031" goes on to become "2031-02-03".
  if (!date || !exists(*date)) error("Ungültiges Datum: " + std::string(text));
  return iso_text(*date);
}

}  // namespace lastschrift
