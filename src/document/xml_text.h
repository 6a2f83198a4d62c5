// Which characters a text of an XML 1.0 document may hold.
#pragma once

#include <optional>
#include <string_view>

namespace lastschrift {

// The first code point of the UTF-8 text `text` that XML 1.0 does not allow (a control
// character other than tab, LF and CR, or U+FFFE, U+FFFF), if any.
std::optional<char32_t> find_character_not_allowed_in_xml(std::string_view text);

}  // namespace lastschrift
