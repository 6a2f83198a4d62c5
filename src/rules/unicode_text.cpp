// UTF-8 validation and Unicode white space, shared by every reader of text.
#include "rules/unicode_text.h"

#include <cstdint>
#include <cstring>

#include "base/text.h"

namespace lastschrift {
namespace {

// Holds the top bit of each of eight bytes. ASCII bytes have that bit clear, so a zero result of
// the AND proves eight ASCII bytes at once, whatever the byte order.
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

// The length of the valid multi-byte sequence starting at `at`, or 0 when it is invalid.
// The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
std::size_t multibyte_length(const unsigned char* at, const unsigned char* end) {
  unsigned char lead = at[0];
  std::size_t length;
  unsigned char second_min = 0x80, second_max = 0xBF;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, 0x80 to 0xBF are continuation bytes,
  // and 0xF5 upwards lies beyond U+10FFFF, so these leads reach the final else.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0, a second byte below 0xA0 would encode less than U+0800, which fits in two bytes;
    // after 0xED, one above 0x9F would give a surrogate.
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return 0;
  }
  // Has to precede the reads of at[1] and beyond; a sequence cut off by the end of the text counts
  // as invalid.
  if (static_cast<std::size_t>(end - at) < length) return 0;
  if (at[1] < second_min || at[1] > second_max) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_utf8_continuation_byte(static_cast<char>(at[i]))) return 0;
  }
  return length;
}

// Past the end this yields 0, which matches no byte tested in white_space_length, so a truncated
// sequence there gives 0 without length checks.
unsigned char byte_at(std::string_view text, std::size_t pos) {
  return pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
}

}  // namespace

std::size_t find_invalid_utf8(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const auto* at = begin;
  while (at < end) {
    if (end - at >= 8) {
      std::uint64_t block;
      // Copied rather than read through a cast pointer, because `at` can stand at any alignment.
      std::memcpy(&block, at, sizeof block);
      if ((block & HIGH_BITS) == 0) {
        at += 8;
        continue;
      }
    }
    // Reached when fewer than eight bytes remain or the block holds a non-ASCII byte. One ASCII
    // byte is passed, then the block test is tried again.
    if (*at < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = multibyte_length(at, end);
    if (length == 0) return static_cast<std::size_t>(at - begin);
    at += length;
  }
  return std::string_view::npos;
}

std::size_t white_space_length(std::string_view text, std::size_t pos) {
  const unsigned char b0 = byte_at(text, pos);
  const unsigned char b1 = byte_at(text, pos + 1);
  const unsigned char b2 = byte_at(text, pos + 2);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (b0 == 0xC2 && (b1 == 0x85 || b1 == 0xA0)) return 2;                // U+0085, U+00A0
  if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                  // U+1680
  if (b0 == 0xE2 && b1 == 0x80 && b2 >= 0x80 && b2 <= 0x8A) return 3;    // U+2000-U+200A
  if (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9)) return 3;  // U+2028, U+2029
  if (b0 == 0xE2 && b1 == 0x80 && b2 == 0xAF) return 3;                  // U+202F
  if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                  // U+205F
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                  // U+3000
  return 0;
}

}  // namespace lastschrift
