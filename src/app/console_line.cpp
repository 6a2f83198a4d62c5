// Turning any failure message into one visible line.
#include "app/console_line.h"

#include <cstdio>

#include "base/text.h"
#include "base/unicode_text.h"

namespace lastschrift {
namespace {

constexpr std::size_t KEPT_AT_START = 700;
constexpr std::size_t KEPT_AT_END = 250;

std::string code_point_shown(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "<U+%04X>", value);
  return text;
}

std::string byte_shown(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "<0x%02X>", byte);
  return text;
}

// The visible form of one UTF-8 `character`, or "" when it shows as it is.
std::string escaped(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) {
    if (first == '\n') return "\\n";
    if (first == '\r') return "\\r";
    if (first == '\t') return "\\t";
    if (first < 0x20 || first == 0x7F) return code_point_shown(first);
    return "";
  }
  const auto second = static_cast<unsigned char>(character[1]);
  if (first == 0xC2 && second >= 0x80 && second <= 0x9F) return code_point_shown(second);
  if (character == "\u2028") return code_point_shown(0x2028);
  if (character == "\u2029") return code_point_shown(0x2029);
  return "";
}

// The length of the UTF-8 character at `pos`, or 0 when the byte there starts none.
std::size_t character_length(std::string_view text, std::size_t pos) {
  const std::size_t invalid = find_invalid_utf8(text.substr(pos, 4));
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (invalid != std::string_view::npos && invalid < length) return 0;
  return pos + length <= text.size() ? length : 0;
}

// Appends the visible form of `text` to `line`.
void append_visible(std::string_view text, std::string& line) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t length = character_length(text, pos);
    if (length == 0) {
      line += byte_shown(static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    const std::string_view character = text.substr(pos, length);
    const std::string shown = escaped(character);
    line += shown.empty() ? character : std::string_view(shown);
    pos += length;
  }
}

// The byte offset at which character number `index` (from 0) of `text` starts, counting
// each byte that does not continue a UTF-8 sequence as the start of a character.
std::size_t offset_of_character(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (is_utf8_continuation_byte(text[pos])) continue;
    if (seen++ == index) return pos;
  }
  return text.size();
}

}  // namespace

std::string console_line(std::string_view message) {
  std::string line;
  const std::size_t characters = count_characters(message);
  if (characters <= MAX_LINE_CHARACTERS) {
    append_visible(message, line);
    return line;
  }
  const std::size_t head_end = offset_of_character(message, KEPT_AT_START);
  const std::size_t tail_start = offset_of_character(message, characters - KEPT_AT_END);
  append_visible(message.substr(0, head_end), line);
  line += " … ";
  append_visible(message.substr(tail_start), line);
  return line;
}

}  // namespace lastschrift
