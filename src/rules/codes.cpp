// Checks of account and code fields: IBAN check digits, BIC form, sequence type.
#include "rules/codes.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/text.h"

namespace lastschrift {
namespace {

constexpr std::size_t MIN_IBAN_LENGTH = 15;
constexpr std::size_t MAX_IBAN_LENGTH = 34;

// An IBAN after spaces are removed and letters upper-cased, in a fixed buffer so that the
// check allocates nothing.
struct NormalisedIban {
  std::array<char, MAX_IBAN_LENGTH> chars{};
  std::size_t length = 0;

  // Appends `text`; false when the IBAN would grow beyond the longest allowed length.
  bool append(std::string_view text) {
    if (text.size() > MAX_IBAN_LENGTH - length) return false;
    for (char c : text) chars[length++] = c;
    return true;
  }
};

// The non-ASCII characters whose full Unicode upper-case form consists of ASCII letters
// only (sharp s, dotless i, long s and the Latin ligatures), as UTF-8 with their upper case.
struct UpperCaseToAscii {
  std::string_view utf8;
  std::string_view upper;
};
constexpr std::array<UpperCaseToAscii, 10> UPPER_CASE_TO_ASCII{{
    {"\xC3\x9F", "SS"},
    {"\xC4\xB1", "I"},
    {"\xC5\xBF", "S"},
    {"\xEF\xAC\x80", "FF"},
    {"\xEF\xAC\x81", "FI"},
    {"\xEF\xAC\x82", "FL"},
    {"\xEF\xAC\x83", "FFI"},
    {"\xEF\xAC\x84", "FFL"},
    {"\xEF\xAC\x85", "ST"},
    {"\xEF\xAC\x86", "ST"},
}};

// Appends the upper case of the non-ASCII character starting at `pos` and advances `pos`
// past it; false when that upper case is not made of letters A to Z alone.
bool append_non_ascii(std::string_view text, std::size_t& pos, NormalisedIban& iban) {
  for (const auto& entry : UPPER_CASE_TO_ASCII) {
    if (text.substr(pos, entry.utf8.size()) == entry.utf8) {
      pos += entry.utf8.size();
      return iban.append(entry.upper);
    }
  }
  return false;
}

// Removes spaces and upper-cases; false when a character other than a space, a letter or
// a digit occurs or the result is longer than an IBAN may be.
bool normalise_iban(std::string_view text, NormalisedIban& iban) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (static_cast<unsigned char>(c) >= 0x80) {
      if (!append_non_ascii(text, pos, iban)) return false;
      continue;
    }
    ++pos;
    if (c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!is_ascii_upper(c) && !is_ascii_digit(c)) return false;
    if (iban.length == MAX_IBAN_LENGTH) return false;
    iban.chars[iban.length++] = c;
  }
  return true;
}

// Feeds one IBAN character into the running number: a digit as itself, a letter as its
// two-digit number (A = 10 ... Z = 35). The number is reduced modulo 97 only when another
// step could overflow 64 bits, which keeps the remainder exact at a fraction of the cost.
std::uint64_t add_to_number(std::uint64_t number, char c) {
  constexpr std::uint64_t REDUCE_ABOVE = 1'000'000'000'000'000;  // 10^15; 10^17 + 35 fits
  if (number >= REDUCE_ABOVE) number %= 97;
  if (is_ascii_digit(c)) return number * 10 + static_cast<std::uint64_t>(c - '0');
  return number * 100 + static_cast<std::uint64_t>(c - 'A' + 10);
}

// The remainder on division by 97 of the number spelled by the IBAN with its first four
// characters moved to the end.
std::uint64_t mod97_of_rearranged(const NormalisedIban& iban) {
  std::uint64_t number = 0;
  for (std::size_t i = 4; i < iban.length; ++i) number = add_to_number(number, iban.chars[i]);
  for (std::size_t i = 0; i < 4; ++i) number = add_to_number(number, iban.chars[i]);
  return number % 97;
}

}  // namespace

bool validate_iban(std::string_view text) {
  NormalisedIban iban;
  if (!normalise_iban(text, iban)) return false;
  if (iban.length < MIN_IBAN_LENGTH) return false;
  return mod97_of_rearranged(iban) == 1;
}

unsigned mod97_of_alphanumeric(std::string_view text) {
  std::uint64_t number = 0;
  for (char c : text) number = add_to_number(number, c);
  return static_cast<unsigned>(number % 97);
}

bool is_paper_form_iban(std::string_view text) {
  bool paper = false;
  for (const char c : text) {
    if (c == ' ' || (c >= 'a' && c <= 'z')) {
      paper = true;
    } else if (!is_ascii_upper(c) && !is_ascii_digit(c)) {
      return false;
    }
  }
  return paper && validate_iban(text);
}

std::string electronic_iban(std::string_view text) {
  if (!is_paper_form_iban(text)) return std::string(text);
  std::string electronic;
  electronic.reserve(text.size());
  for (const char c : text) {
    if (c == ' ') continue;
    electronic += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return electronic;
}

bool validate_bic(std::string_view text) {
  if (text.size() < 8 || text.size() > 11) return false;
  for (char c : text) {
    if (!is_ascii_upper(c) && !is_ascii_digit(c)) return false;
  }
  return true;
}

bool validate_seq_type(std::string_view text) {
  return text == "FRST" || text == "RCUR" || text == "OOFF";
}

}  // namespace lastschrift
