// ASCII case folding and character counting of whole texts.
#include "base/text.h"

namespace lastschrift {

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

std::size_t count_characters(std::string_view text) {
  std::size_t characters = 0;
  for (char byte : text) characters += is_utf8_continuation_byte(byte) ? 0 : 1;
  return characters;
}

}  // namespace lastschrift
