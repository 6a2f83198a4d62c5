// Mandate signature dates: German DD.MM.YYYY to ISO YYYY-MM-DD.
#include "rules/date.h"

#include <cstddef>
#include <optional>

#include "base/failure.h"
#include "base/text.h"

namespace lastschrift {
namespace {

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The value of a field of one or two digits, or of one digit after a single space when
// `space_allowed`; nothing for any other field.
std::optional<int> small_number(std::string_view field, bool space_allowed) {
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
  const std::size_t second_stop = text.find('.', first_stop + 1);
  if (second_stop == std::string_view::npos) return std::nullopt;
  const auto day = small_number(text.substr(0, first_stop), true);
  const auto month = small_number(text.substr(first_stop + 1, second_stop - first_stop - 1), false);
  const auto year = four_digit_year(text.substr(second_stop + 1));
  if (!day || !month || !year) return std::nullopt;
  return Date{*year, *month, *day};
}

bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
  constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return DAYS[month - 1];
}

bool exists(const Date& date) {
  if (date.year < 1 || date.month < 1 || date.month > 12) return false;
  return date.day >= 1 && date.day <= days_in_month(date.year, date.month);
}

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

std::string parse_date(std::string_view text) {
  const std::optional<Date> date = split_date(text);
  if (!date || !exists(*date)) error("Ungültiges Datum: " + std::string(text));
  return iso_text(*date);
}

}  // namespace lastschrift
