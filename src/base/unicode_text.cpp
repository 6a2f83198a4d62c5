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

// The length of the sequence that `lead` begins, as far as that byte tells; 0 when no valid
// sequence begins with it.
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// How many bytes of [at, end), up to the length of the sequence that `at` begins, fit that
// sequence: all of them when it is valid, fewer where it breaks off. The second byte's range
// excludes overlong forms, surrogates and values above U+10FFFF.
std::size_t fitting_bytes(const unsigned char* at, const unsigned char* end) {
  const unsigned char lead = at[0];
  const std::size_t available = std::min(sequence_length(lead), static_cast<std::size_t>(end - at));
  if (available < 2) return available;
  unsigned char second_min = 0x80, second_max = 0xBF;
  if (lead == 0xE0) second_min = 0xA0;
  if (lead == 0xED) second_max = 0x9F;
  if (lead == 0xF0) second_min = 0x90;
  if (lead == 0xF4) second_max = 0x8F;
  if (at[1] < second_min || at[1] > second_max) return 1;
  std::size_t fitting = 2;
  while (fitting < available && is_utf8_continuation_byte(static_cast<char>(at[fitting]))) {
    ++fitting;
  }
  return fitting;
}

// The length of the valid multi-byte sequence starting at `at`, or 0 when it is invalid.
std::size_t multibyte_length(const unsigned char* at, const unsigned char* end) {
  const std::size_t length = sequence_length(at[0]);
  return length != 0 && fitting_bytes(at, end) == length ? length : 0;
}

// The first byte of the first sequence in [at, end) that is invalid or that `end` cuts off,
// or `end`; `saw_non_ascii` is set when a valid character from U+0080 on comes before it.
const unsigned char* skip_valid_utf8(const unsigned char* at, const unsigned char* end,
                                     bool& saw_non_ascii) {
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
    const std::size_t length = multibyte_length(at, end);
    if (length == 0) return at;
    saw_non_ascii = true;
    at += length;
  }
  return end;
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

// The signature of a spreadsheet file is in its first eight bytes (an OLE compound file's),
// as is the beginning of UTF-16 text.
constexpr std::size_t SIGNATURE_BYTES = 8;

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

void Utf8Scan::add(std::string_view piece) {
  const auto* begin = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* end = begin + piece.size();
  const std::size_t offset = scanned_;
  scanned_ += piece.size();
  if (invalid_ != std::string_view::npos) return;
  const unsigned char* at = complete_held(begin, end);
  if (invalid_ != std::string_view::npos || held_size_ > 0) return;
  at = skip_valid_utf8(at, end, saw_non_ascii_);
  if (at == end) return;
  const auto rest = static_cast<std::size_t>(end - at);
  if (fitting_bytes(at, end) == rest && rest < sequence_length(*at)) {
    // Valid so far, but cut off by the end of the piece: the next one tells.
    held_size_ = rest;
    std::memcpy(held_, at, rest);
    held_offset_ = offset + static_cast<std::size_t>(at - begin);
    return;
  }
  found_invalid(offset + static_cast<std::size_t>(at - begin), *at);
}

// Goes on with the held character from the first bytes of [at, end), as far as they fit
// it; returns where the scan goes on. A byte that does not fit makes it invalid at once.
const unsigned char* Utf8Scan::complete_held(const unsigned char* at, const unsigned char* end) {
  if (held_size_ == 0) return at;
  const std::size_t length = sequence_length(held_[0]);
  while (held_size_ < length && at < end) held_[held_size_++] = *at++;
  if (fitting_bytes(held_, held_ + held_size_) < held_size_) {
    held_size_ = 0;
    found_invalid(held_offset_, held_[0]);
  } else if (held_size_ == length) {
    held_size_ = 0;
    saw_non_ascii_ = true;
  }
  return at;
}

void Utf8Scan::finish() {
  if (held_size_ > 0 && invalid_ == std::string_view::npos) found_invalid(held_offset_, held_[0]);
  held_size_ = 0;
}

void Utf8Scan::found_invalid(std::size_t offset, unsigned char byte) {
  invalid_ = offset;
  invalid_byte_ = byte;
}

std::size_t find_invalid_utf8(std::string_view text) {
  Utf8Scan scan;
  scan.add(text);
  scan.finish();
  return scan.invalid_offset();
}

void EncodingCheck::add(std::string_view piece) {
  if (start_.size() < SIGNATURE_BYTES) {
    start_ += piece.substr(0, SIGNATURE_BYTES - start_.size());
  }
  // Whatever a later byte is, it cannot change the guess once the bytes seen so far rule out
  // Windows-1252; a piece is looked through before the scan, so none is missed.
  if (!other_control_bytes_ && guess_may_be_windows_1252()) {
    other_control_bytes_ = has_other_control_bytes(piece);
  }
  utf8_.add(piece);
}

bool EncodingCheck::guess_may_be_windows_1252() const {
  if (utf8_.saw_non_ascii()) return false;
  return utf8_.invalid_offset() == std::string_view::npos ||
         !windows_1252_letter(utf8_.invalid_byte()).empty();
}

bool EncodingCheck::settled() const {
  if (start_.size() < SIGNATURE_BYTES) return false;
  if (begins_as_utf16(start_)) return true;
  return utf8_.invalid_offset() != std::string_view::npos &&
         (other_control_bytes_ || !guess_may_be_windows_1252());
}

std::optional<EncodingProblem> EncodingCheck::finish() {
  utf8_.finish();
  if (begins_as_utf16(start_)) return EncodingProblem{0, EncodingGuess::utf16};
  const std::size_t invalid = utf8_.invalid_offset();
  if (invalid == std::string_view::npos) return std::nullopt;
  if (is_spreadsheet_file(start_)) return EncodingProblem{0, EncodingGuess::spreadsheet};
  // A file with UTF-8 characters before the invalid byte is UTF-8 with a stray byte in it.
  const EncodingGuess guess = guess_may_be_windows_1252() && !other_control_bytes_
                                  ? EncodingGuess::windows_1252
                                  : EncodingGuess::unknown;
  return EncodingProblem{invalid, guess, utf8_.invalid_byte()};
}

std::optional<EncodingProblem> find_encoding_problem(std::string_view text) {
  EncodingCheck check;
  check.add(text);
  return check.finish();
}

std::string describe_encoding_problem(const EncodingProblem& problem) {
  const std::string description = "kein gültiges UTF-8";
  switch (problem.guess) {
    case EncodingGuess::unknown:
      break;
    case EncodingGuess::utf16:
      return description + ": die Datei ist UTF-16";
    case EncodingGuess::windows_1252:
      return description + windows_1252_guess(problem.byte);
    case EncodingGuess::spreadsheet:
      return description + ": die Datei ist eine Tabellendatei (ODS, XLSX oder XLS), kein Text";
  }
  return description;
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
