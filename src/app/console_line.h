// The form in which a failure message reaches the console: always exactly one line.
#pragma once

#include <string>
#include <string_view>

namespace lastschrift {

// `message` made fit for one line of a terminal, whatever value it echoes: LF, CR and tab
// are shown as \n, \r and \t, every other control character (C0, DEL, C1, U+2028 and
// U+2029) as <U+XXXX>, and a byte that is not UTF-8 as <0xXX>. A message longer than
// MAX_LINE_CHARACTERS keeps its beginning and its end, joined by " … ".
std::string console_line(std::string_view message);

inline constexpr std::size_t MAX_LINE_CHARACTERS = 1000;

}  // namespace lastschrift
