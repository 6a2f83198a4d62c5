// Line numbers in text files, where LF, CR LF and CR each end a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace lastschrift {

// The 1-based number of the line holding byte `offset`; LF, CR LF and CR each end a line.
std::size_t line_number_at(std::string_view text, std::size_t offset);

// The number of line breaks in `text` (LF, CR LF and CR count one each).
std::size_t count_line_breaks(std::string_view text);

}  // namespace lastschrift
