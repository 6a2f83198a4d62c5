// Money as an exact count of euro cents: reading, rounding, summing, text form.
#pragma once

#include <string>
#include <string_view>

namespace lastschrift {

// An exact amount of euro with two fraction digits, held as a count of cents.
// Parsed amounts stay below 10^28 cents (28 significant digits).
class Amount {
 public:
  constexpr Amount() = default;
  static constexpr Amount from_cents(__int128 cents) { return Amount(cents); }
  constexpr __int128 cents() const { return cents_; }

  // Adds exactly; ends the run if the sum leaves the representable range.
  Amount& operator+=(Amount other);
  friend constexpr bool operator==(Amount, Amount) = default;

 private:
  constexpr explicit Amount(__int128 cents) : cents_(cents) {}
  __int128 cents_ = 0;
};

// Reads `text` (optional white space, sign, digits with optional point and fraction,
// optional exponent, optional white space) as an exact decimal rounded to cents, ties away
// from zero. Ends the run with a message showing `text` when it is not such a number or
// needs more than 28 significant digits once rounded.
Amount parse_amount(std::string_view text);

// "-" for negative values, integer digits (at least one), ".", two fraction digits.
std::string format_amount(Amount amount);

}  // namespace lastschrift
