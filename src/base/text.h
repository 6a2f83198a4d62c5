// The small byte tests on text that every reader shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lastschrift {

// True for the ASCII digits 0 to 9 only.
constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// True for the ASCII capitals A to Z only.
constexpr bool is_ascii_upper(char c) {
  return c >= 'A' && c <= 'Z';
}

// `c` with A to Z turned into a to z; every other byte, UTF-8 bytes included, unchanged.
constexpr char ascii_lower(char c) {
  return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with A to Z turned into a to z.
std::string ascii_lower(std::string_view text);

// True for a byte that continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool is_utf8_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of characters in the UTF-8 text `text`: every byte that does not continue a
// sequence starts one (so a stray continuation byte counts with the character before it).
std::size_t count_characters(std::string_view text);

// True for LF and CR, the two bytes of which every line break (LF, CR LF, CR) is made.
constexpr bool is_line_break(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace lastschrift
