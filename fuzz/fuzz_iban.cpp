// Fuzz target for the IBAN check: ASCII texts are compared with a plain digit-by-digit
// MOD 97-10 reference; spaces around a text and the case of its ASCII letters change
// nothing, nor do spaces inside a valid UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unicode_text.h"
#include "fuzz_check.h"
#include "rules/codes.h"

namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Remainder of the rearranged IBAN's number, reduced after every single decimal digit.
bool reference_iban_check(std::string_view text) {
  std::string iban;
  for (char c : text) {
    if (c == ' ') continue;
    c = ascii_upper(c);
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    iban += c;
  }
  if (iban.size() < 15 || iban.size() > 34) return false;
  const std::string rearranged = iban.substr(4) + iban.substr(0, 4);
  unsigned remainder = 0;
  for (char c : rearranged) {
    const std::string digits = c <= '9' ? std::string(1, c) : std::to_string(c - 'A' + 10);
    for (char digit : digits)
      remainder = (remainder * 10 + static_cast<unsigned>(digit - '0')) % 97;
  }
  return remainder == 1;
}

template <typename Map>
std::string mapped(std::string_view text, Map map) {
  std::string result;
  for (char c : text) result += map(c);
  return result;
}

std::string without_spaces(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != ' ') result += c;
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool valid = lastschrift::validate_iban(text);
  if (is_ascii(text)) FUZZ_CHECK(valid == reference_iban_check(text));
  // Space bytes between the bytes of a broken UTF-8 sequence are not space characters
  // inside a text, and removing them may join the rest into a character.
  if (lastschrift::find_invalid_utf8(text) == std::string_view::npos) {
    FUZZ_CHECK(lastschrift::validate_iban(without_spaces(text)) == valid);
  }
  FUZZ_CHECK(lastschrift::validate_iban("  " + std::string(text) + " ") == valid);
  FUZZ_CHECK(lastschrift::validate_iban(mapped(text, ascii_lower)) == valid);
  FUZZ_CHECK(lastschrift::validate_iban(mapped(text, ascii_upper)) == valid);
  return 0;
}
