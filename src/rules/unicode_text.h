// UTF-8 validation and Unicode white space, shared by every reader of text.
#pragma once

#include <cstddef>
#include <string_view>

namespace lastschrift {

// The offset of the first byte of the first invalid UTF-8 sequence in `text` (overlong
// forms, surrogates and code points above U+10FFFF included), or npos when all is valid.
std::size_t find_invalid_utf8(std::string_view text);

// The length in bytes of the Unicode White_Space character (U+0009-U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at `pos` of
// the UTF-8 text `text`; 0 when there is none or `pos` is at the end.
std::size_t white_space_length(std::string_view text, std::size_t pos);

}  // namespace lastschrift
