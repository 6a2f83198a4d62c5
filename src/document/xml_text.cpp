// Scan for characters that XML 1.0 does not allow in a document.
#include "document/xml_text.h"

namespace lastschrift {

std::optional<char32_t> find_character_not_allowed_in_xml(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return byte;
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8.
    if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF) {
      const auto last = static_cast<unsigned char>(text[i + 2]);
      if (last == 0xBE) return 0xFFFE;
      if (last == 0xBF) return 0xFFFF;
    }
  }
  return std::nullopt;
}

}  // namespace lastschrift
