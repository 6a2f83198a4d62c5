// Money as an exact count of euro cents: reading, rounding, summing, text form.
#include "rules/amount.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "base/failure.h"
#include "base/text.h"
#include "base/unicode_text.h"

namespace lastschrift {
namespace {

// Amounts must stay below 10^28 cents: 28 significant digits, 26 of them before the point.
constexpr int MAX_CENT_DIGITS = 28;

constexpr __int128 power_of_ten(int exponent) {
  __int128 result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}
constexpr __int128 CENT_LIMIT = power_of_ten(MAX_CENT_DIGITS);

// Exponents beyond this magnitude are clamped: any value that large already puts every
// mantissa far outside the range of amounts, or rounds it to zero.
constexpr __int128 EXPONENT_CLAMP = power_of_ten(30);

// The pieces of a syntactically valid number.
struct NumberText {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  bool exponent_negative = false;
  std::string_view exponent_digits;
};

void skip_white_space(std::string_view text, std::size_t& pos) {
  while (std::size_t length = white_space_length(text, pos)) pos += length;
}

// Reads an optional "+" or "-" at `pos`; true when it was "-".
bool read_sign(std::string_view text, std::size_t& pos) {
  const char c = pos < text.size() ? text[pos] : '\0';
  if (c != '+' && c != '-') return false;
  ++pos;
  return c == '-';
}

std::string_view read_digits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && is_ascii_digit(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

bool read_char(std::string_view text, std::size_t& pos, char wanted) {
  if (pos >= text.size() || text[pos] != wanted) return false;
  ++pos;
  return true;
}

// Reads an optional exponent ("e" or "E", optional sign, digits) into `number`; false when
// an exponent marker is not followed by digits.
bool read_exponent(std::string_view text, std::size_t& pos, NumberText& number) {
  if (!read_char(text, pos, 'e') && !read_char(text, pos, 'E')) return true;
  number.exponent_negative = read_sign(text, pos);
  number.exponent_digits = read_digits(text, pos);
  return !number.exponent_digits.empty();
}

// Splits `text` into the pieces of a number, or nothing when it does not have that form.
std::optional<NumberText> split_number(std::string_view text) {
  NumberText number;
  std::size_t pos = 0;
  skip_white_space(text, pos);
  number.negative = read_sign(text, pos);
  number.integer_digits = read_digits(text, pos);
  if (read_char(text, pos, '.')) number.fraction_digits = read_digits(text, pos);
  if (number.integer_digits.empty() && number.fraction_digits.empty()) return std::nullopt;
  if (!read_exponent(text, pos, number)) return std::nullopt;
  skip_white_space(text, pos);
  if (pos != text.size()) return std::nullopt;
  return number;
}

// The exponent's value, clamped to +-EXPONENT_CLAMP.
__int128 exponent_value(const NumberText& number) {
  std::string_view digits = number.exponent_digits;
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  __int128 value = EXPONENT_CLAMP;
  if (digits.size() <= 30) {
    value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    value = std::min(value, EXPONENT_CLAMP);
  }
  return number.exponent_negative ? -value : value;
}

// The mantissa's digits, integer and fraction part read as one digit string.
class MantissaDigits {
 public:
  explicit MantissaDigits(const NumberText& number)
      : integer_(number.integer_digits), fraction_(number.fraction_digits) {}

  std::size_t size() const { return integer_.size() + fraction_.size(); }
  int at(std::size_t index) const {
    const char c = index < integer_.size() ? integer_[index] : fraction_[index - integer_.size()];
    return c - '0';
  }
  std::size_t first_nonzero() const {
    std::size_t index = 0;
    while (index < size() && at(index) == 0) ++index;
    return index;
  }

 private:
  std::string_view integer_;
  std::string_view fraction_;
};

// The magnitude in cents, rounded half away from zero, or nothing when it reaches 10^28.
// The significant digits of the mantissa are d1 d2 ... dn; the value in cents is that
// digit string times 10^shift, so `kept` = n + shift digits stand before the cent point.
std::optional<__int128> rounded_cents(const NumberText& number) {
  const MantissaDigits digits(number);
  const std::size_t first = digits.first_nonzero();
  const __int128 significant = static_cast<__int128>(digits.size() - first);
  if (significant == 0) return 0;
  const __int128 shift =
      exponent_value(number) - static_cast<__int128>(number.fraction_digits.size()) + 2;
  const __int128 kept = significant + shift;
  if (kept > MAX_CENT_DIGITS) return std::nullopt;
  if (kept < 0) return 0;
  __int128 cents = 0;
  for (__int128 i = 0; i < kept; ++i) {
    const std::size_t index = first + static_cast<std::size_t>(i);
    cents = cents * 10 + (i < significant ? digits.at(index) : 0);
  }
  // Everything dropped is below half a cent unless its first digit is 5 or more; a tie
  // (exactly 5 followed by zeros) rounds away from zero as well.
  if (kept < significant && digits.at(first + static_cast<std::size_t>(kept)) >= 5) ++cents;
  if (cents >= CENT_LIMIT) return std::nullopt;
  return cents;
}

[[noreturn]] void not_a_number(std::string_view text) {
  error("Betrag ist keine gültige Zahl: " + std::string(text));
}

}  // namespace

Amount& Amount::operator+=(Amount other) {
  __int128 sum = 0;
  if (__builtin_add_overflow(cents_, other.cents_, &sum)) error("Summe der Beträge ist zu groß");
  cents_ = sum;
  return *this;
}

Amount parse_amount(std::string_view text) {
  const std::optional<NumberText> number = split_number(text);
  if (!number) not_a_number(text);
  const std::optional<__int128> cents = rounded_cents(*number);
  if (!cents) not_a_number(text);
  return Amount::from_cents(number->negative ? -*cents : *cents);
}

std::string format_amount(Amount amount) {
  const bool negative = amount.cents() < 0;
  // Unsigned, so that even the most negative count of cents has a magnitude.
  unsigned __int128 magnitude = static_cast<unsigned __int128>(amount.cents());
  if (negative) magnitude = -magnitude;
  std::string digits;
  while (magnitude > 0 || digits.size() < 3) {
    digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  }
  digits.insert(digits.begin() + 2, '.');
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace lastschrift
