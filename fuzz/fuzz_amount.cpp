// Fuzz target for reading and writing amounts: any text either reads as an amount or ends
// the run with Failure; plain decimals are compared with a simple reference rounding, and
// every amount read survives its own text form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "fuzz_check.h"
#include "rules/amount.h"

namespace {

using lastschrift::Amount;
using lastschrift::Failure;

constexpr __int128 CENT_LIMIT = [] {
  __int128 limit = 1;
  for (int i = 0; i < 28; ++i) limit *= 10;
  return limit;
}();

std::optional<Amount> try_parse(std::string_view text) {
  try {
    return lastschrift::parse_amount(text);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// A text of the form [+-]digits[.digits], nothing else, split into its parts.
struct PlainDecimal {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
};

std::optional<PlainDecimal> as_plain_decimal(std::string_view text) {
  PlainDecimal number;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    number.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  number.integer_digits = text.substr(0, point);
  if (point != std::string_view::npos) number.fraction_digits = text.substr(point + 1);
  if (!all_digits(number.integer_digits) || !all_digits(number.fraction_digits)) {
    return std::nullopt;
  }
  if (number.integer_digits.empty() && number.fraction_digits.empty()) return std::nullopt;
  return number;
}

// Cents of a plain decimal by schoolbook rounding on the digit string: keep two fraction
// digits, add one when the third is 5 or more; nothing when the amount reaches 10^28 cents.
std::optional<Amount> reference_amount(const PlainDecimal& number) {
  std::string_view integer = number.integer_digits;
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  if (integer.size() > 26) return std::nullopt;
  const std::string fraction = std::string(number.fraction_digits) + "000";
  __int128 cents = 0;
  for (char c : integer) cents = cents * 10 + (c - '0');
  cents = cents * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
  if (fraction[2] >= '5') ++cents;
  if (cents >= CENT_LIMIT) return std::nullopt;
  return Amount::from_cents(number.negative ? -cents : cents);
}

// The same number written with its point one place further left and the exponent 1.
std::string shifted_by_exponent(const PlainDecimal& number) {
  std::string_view integer = number.integer_digits;
  std::string text = number.negative ? "-" : "";
  text += integer.substr(0, integer.size() - 1);
  text += '.';
  text += integer.substr(integer.size() - 1);
  text += number.fraction_digits;
  return text + "e1";
}

// -?(0|[1-9][0-9]*)\.[0-9][0-9]
bool is_amount_text(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || point == 0) return false;
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction = text.substr(point + 1);
  if (integer.size() > 1 && integer[0] == '0') return false;
  return all_digits(integer) && fraction.size() == 2 && all_digits(fraction);
}

void check_text_form(Amount amount) {
  const std::string text = lastschrift::format_amount(amount);
  FUZZ_CHECK(text != "-0.00");
  FUZZ_CHECK(is_amount_text(text));
  const std::optional<Amount> again = try_parse(text);
  FUZZ_CHECK(again.has_value() && *again == amount);
}

void check_plain_decimal(std::string_view text, const std::optional<Amount>& parsed) {
  const std::optional<PlainDecimal> number = as_plain_decimal(text);
  if (!number) return;
  const std::optional<Amount> expected = reference_amount(*number);
  FUZZ_CHECK(parsed.has_value() == expected.has_value());
  if (!parsed) return;
  FUZZ_CHECK(*parsed == *expected);
  FUZZ_CHECK(try_parse(" " + std::string(text) + "\t") == parsed);
  FUZZ_CHECK(try_parse(std::string(text) + "e0") == parsed);
  if (!number->integer_digits.empty())
    FUZZ_CHECK(try_parse(shifted_by_exponent(*number)) == parsed);
}

// Rounding is symmetric: the negated text gives the negated amount, or fails alike.
void check_negation(std::string_view text, const std::optional<Amount>& parsed) {
  if (text.empty() || !(is_digit(text[0]) || text[0] == '.')) return;
  const std::optional<Amount> negated = try_parse("-" + std::string(text));
  FUZZ_CHECK(negated.has_value() == parsed.has_value());
  if (parsed) FUZZ_CHECK(negated->cents() == -parsed->cents());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Amount> parsed = try_parse(text);
  if (parsed) check_text_form(*parsed);
  check_plain_decimal(text, parsed);
  check_negation(text, parsed);
  return 0;
}
