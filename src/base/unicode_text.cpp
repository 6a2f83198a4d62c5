// UTF-8 validation, guessing the encoding of a text that is not UTF-8, and Unicode white
// space, shared by every reader of text.
#include "base/unicode_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/text.h"

namespace lastschrift {
namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

// The length of the valid multi-byte sequence starting at `at`, or 0 when it is invalid.
// The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
std::size_t multibyte_length(const unsigned char* at, const unsigned char* end) {
  unsigned char lead = at[0];
  std::size_t length;
  unsigned char second_min = 0x80, second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - at) < length) return 0;
  if (at[1] < second_min || at[1] > second_max) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_utf8_continuation_byte(static_cast<char>(at[i]))) return 0;
  }
  return length;
}

unsigned char byte_at(std::string_view text, std::size_t pos) {
  return pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
}

// A byte that can be the low byte of a character in UTF-16 at the start of a text: neither
// NUL nor a line break, so that the guess holds however the lines end.
bool is_low_byte(char byte) {
  return byte != 0 && !is_line_break(byte);
}

// The byte-order mark of UTF-16, or two characters in UTF-16, little- or big-endian: a NUL
// byte beside each of two other bytes.
bool begins_as_utf16(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  if (text.size() < 4) return false;
  const bool little_endian =
      is_low_byte(text[0]) && text[1] == 0 && is_low_byte(text[2]) && text[3] == 0;
  const bool big_endian =
      text[0] == 0 && is_low_byte(text[1]) && text[2] == 0 && is_low_byte(text[3]);
  return little_endian || big_endian;
}

bool is_spreadsheet_file(std::string_view text) {
  return text.starts_with("PK\x03\x04") || text.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// The letters and the euro sign that Windows-1252 has between 0x80 and 0x9F.
constexpr struct {
  unsigned char byte;
  const char* letter;
} WINDOWS_1252_EXTRAS[] = {{0x80, "€"}, {0x8A, "Š"}, {0x8C, "Œ"}, {0x8E, "Ž"},
                           {0x9A, "š"}, {0x9C, "œ"}, {0x9E, "ž"}, {0x9F, "Ÿ"}};

// The Windows-1252 letter (or euro sign) that `byte` stands for there, as UTF-8; empty
// for the other bytes from 0x80 on. From 0xC0 on it is ISO-8859-1, which is U+00C0 to U+00FF.
std::string windows_1252_letter(unsigned char byte) {
  for (const auto& extra : WINDOWS_1252_EXTRAS) {
    if (extra.byte == byte) return extra.letter;
  }
  if (byte < 0xC0 || byte == 0xD7 || byte == 0xF7) return "";  // no letter, or × and ÷
  return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

// The offset of the first byte from 0x80 on, or the size of `text` when there is none.
std::size_t find_non_ascii(std::string_view text) {
  const auto found = std::find_if(text.begin(), text.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return static_cast<std::size_t>(found - text.begin());
}

// True when `text` holds a control character other than tab, LF and CR.
bool has_other_control_bytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
  });
}

std::string windows_1252_guess(unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
  return ": die Datei ist wohl Windows-1252 („ANSI“), Byte " + std::string(hex) + " ist dort „" +
         windows_1252_letter(byte) + "“";
}

}  // namespace

std::optional<EncodingProblem> find_encoding_problem(std::string_view text) {
  if (begins_as_utf16(text)) return EncodingProblem{0, EncodingGuess::utf16};
  const std::size_t invalid = find_invalid_utf8(text);
  if (invalid == std::string_view::npos) return std::nullopt;
  if (is_spreadsheet_file(text)) return EncodingProblem{0, EncodingGuess::spreadsheet};
  // A file with UTF-8 characters before the invalid byte is UTF-8 with a stray byte in it.
  const bool first_non_ascii = find_non_ascii(text.substr(0, invalid)) == invalid;
  const bool letter = !windows_1252_letter(static_cast<unsigned char>(text[invalid])).empty();
  if (first_non_ascii && letter && !has_other_control_bytes(text)) {
    return EncodingProblem{invalid, EncodingGuess::windows_1252};
  }
  return EncodingProblem{invalid, EncodingGuess::unknown};
}

std::string describe_encoding_problem(std::string_view text, const EncodingProblem& problem) {
  const std::string description = "kein gültiges UTF-8";
  switch (problem.guess) {
    case EncodingGuess::unknown:
      break;
    case EncodingGuess::utf16:
      return description + ": die Datei ist UTF-16";
    case EncodingGuess::windows_1252:
      return description + windows_1252_guess(static_cast<unsigned char>(text[problem.offset]));
    case EncodingGuess::spreadsheet:
      return description + ": die Datei ist eine Tabellendatei (ODS, XLSX oder XLS), kein Text";
  }
  return description;
}

std::size_t find_invalid_utf8(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  const auto* at = begin;
  while (at < end) {
    if (end - at >= 8) {
      std::uint64_t block;
      std::memcpy(&block, at, sizeof block);
      if ((block & HIGH_BITS) == 0) {
        at += 8;
        continue;
      }
    }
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

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const auto* end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
  if (at[0] < 0x80) {
    ++pos;
    return at[0];
  }
  const std::size_t length = multibyte_length(at, end);
  if (length == 0) {
    ++pos;
    return 0xFFFD;
  }
  char32_t code_point = at[0] & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) code_point = (code_point << 6) | (at[i] & 0x3F);
  pos += length;
  return code_point;
}

std::string utf8_of(char32_t code_point) {
  std::string text;
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    text += static_cast<char>(0xC0 | (code_point >> 6));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += static_cast<char>(0xE0 | (code_point >> 12));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code_point >> 18));
    text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return text;
}

}  // namespace lastschrift
