// Fuzz target for mandate dates: the result is decided independently by a pattern for
// D.M.YYYY and the calendar of <chrono>; an accepted date reads back from its own
// German forms, and a rejected one gives the exact date message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "fuzz_check.h"
#include "rules/date.h"

namespace {

using lastschrift::Failure;

// The written form alone: day 1-31, 01-09 or a space and 1-9; month 1-12 or 01-09; four
// year digits.
const std::regex& german_date_pattern() {
  static const std::regex pattern(
      "( ?[1-9]|0[1-9]|[12][0-9]|3[01])\\.(0?[1-9]|1[0-2])\\.([0-9]{4})",
      std::regex::ECMAScript | std::regex::optimize);
  return pattern;
}

// The ISO form of `text` when it is a date that exists, decided without the program.
std::optional<std::string> reference_iso_date(const std::string& text) {
  std::smatch parts;
  if (!std::regex_match(text, parts, german_date_pattern())) return std::nullopt;
  const int day = std::stoi(parts[1].str());
  const int month = std::stoi(parts[2].str());
  const int year = std::stoi(parts[3].str());
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (year < 1 || !date.ok()) return std::nullopt;
  char iso[48];  // room for any int, so that no compiler sees a truncation
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return std::string(iso);
}

std::optional<std::string> try_parse(const std::string& text) {
  try {
    return lastschrift::parse_date(text);
  } catch (const Failure& failure) {
    // what() is a C string: a NUL byte in the value ends the message there.
    const std::string message = "Ungültiges Datum: " + text;
    FUZZ_CHECK(failure.what() == message.substr(0, message.find('\0')));
    return std::nullopt;
  }
}

// The German forms of an ISO date, without and with leading zeros, read back unchanged.
void check_round_trip(const std::string& iso) {
  const int year = std::stoi(iso.substr(0, 4));
  const int month = std::stoi(iso.substr(5, 2));
  const int day = std::stoi(iso.substr(8, 2));
  char short_form[32];
  char long_form[32];
  std::snprintf(short_form, sizeof short_form, "%d.%d.%04d", day, month, year);
  std::snprintf(long_form, sizeof long_form, "%02d.%02d.%04d", day, month, year);
  FUZZ_CHECK(lastschrift::is_iso_date(iso));
  FUZZ_CHECK(try_parse(short_form) == iso);
  FUZZ_CHECK(try_parse(long_form) == iso);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> parsed = try_parse(text);
  FUZZ_CHECK(parsed == reference_iso_date(text));
  if (parsed) check_round_trip(*parsed);
  return 0;
}
