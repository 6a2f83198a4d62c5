// Rounding a stored number's decimal digits to 15 significant ones, in plain form.
#include "tables/stored_number.h"

#include <cstddef>

#include "base/text.h"

namespace lastschrift {
namespace {

constexpr std::size_t SIGNIFICANT_DIGITS = 15;
// A double's magnitude lies between about 10^-324 and 10^308; a stored number's text is
// never longer than a few dozen characters.
constexpr long LARGEST_EXPONENT = 400;
constexpr std::size_t LONGEST_TEXT = 400;

// A number as its significant digits and the position of the decimal point: the value is
// 0.{digits} × 10^{point}.
struct Decimal {
  bool negative = false;
  std::string digits;
  long point = 0;
};

// Reads an optional exponent ("E-3") at the end of `text` from `pos`.
std::optional<long> exponent_at(std::string_view text, std::size_t pos) {
  if (pos == text.size()) return 0;
  if (text[pos] != 'E' && text[pos] != 'e') return std::nullopt;
  ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos == text.size()) return std::nullopt;
  long exponent = 0;
  for (; pos < text.size(); ++pos) {
    if (!is_ascii_digit(text[pos])) return std::nullopt;
    exponent = exponent * 10 + (text[pos] - '0');
    if (exponent > LARGEST_EXPONENT) return std::nullopt;
  }
  return negative ? -exponent : exponent;
}

std::optional<Decimal> read_decimal(std::string_view text) {
  if (text.empty() || text.size() > LONGEST_TEXT) return std::nullopt;
  Decimal number;
  std::size_t pos = 0;
  if (text[pos] == '+' || text[pos] == '-') number.negative = text[pos++] == '-';
  std::size_t integer_digits = 0, all_digits = 0;
  bool seen_point = false;
  for (; pos < text.size(); ++pos) {
    if (text[pos] == '.' && !seen_point) {
      seen_point = true;
    } else if (is_ascii_digit(text[pos])) {
      number.digits += text[pos];
      ++all_digits;
      if (!seen_point) ++integer_digits;
    } else {
      break;
    }
  }
  if (all_digits == 0) return std::nullopt;
  const std::optional<long> exponent = exponent_at(text, pos);
  if (!exponent) return std::nullopt;
  number.point = static_cast<long>(integer_digits) + *exponent;
  const std::size_t leading_zeros = number.digits.find_first_not_of('0');
  if (leading_zeros == std::string::npos) return Decimal{};
  number.digits.erase(0, leading_zeros);
  number.point -= static_cast<long>(leading_zeros);
  return number;
}

// Keeps SIGNIFICANT_DIGITS digits, rounding the magnitude half up (so the value half away
// from zero), and drops trailing zeros.
void round_to_significant(Decimal& number) {
  if (number.digits.size() > SIGNIFICANT_DIGITS) {
    const bool round_up = number.digits[SIGNIFICANT_DIGITS] >= '5';
    number.digits.resize(SIGNIFICANT_DIGITS);
    std::size_t pos = SIGNIFICANT_DIGITS;
    while (round_up && pos > 0) {
      if (number.digits[--pos] != '9') {
        ++number.digits[pos];
        break;
      }
      number.digits[pos] = '0';
      if (pos == 0) {
        number.digits.insert(number.digits.begin(), '1');
        ++number.point;
      }
    }
  }
  const std::size_t last = number.digits.find_last_not_of('0');
  number.digits.resize(last == std::string::npos ? 0 : last + 1);
}

std::string plain_form(const Decimal& number) {
  if (number.digits.empty()) return "0";
  const auto length = static_cast<long>(number.digits.size());
  std::string text = number.negative ? "-" : "";
  if (number.point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-number.point), '0') + number.digits;
  } else if (number.point >= length) {
    text += number.digits + std::string(static_cast<std::size_t>(number.point - length), '0');
  } else {
    const auto integer_part = static_cast<std::size_t>(number.point);
    text += number.digits.substr(0, integer_part) + "." + number.digits.substr(integer_part);
  }
  return text;
}

}  // namespace

std::optional<std::string> exact_decimal(std::string_view stored) {
  std::optional<Decimal> number = read_decimal(stored);
  if (!number) return std::nullopt;
  round_to_significant(*number);
  if (number->point > 309 || number->point < -330) return std::nullopt;
  return plain_form(*number);
}

}  // namespace lastschrift
