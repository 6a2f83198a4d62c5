// How a failure line names the other places where the same problem stands, so that a
// column of bad values costs the treasurer one round instead of one per row.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lastschrift {

// The rows shown after the first failing place.
inline constexpr std::size_t FURTHER_ROWS_SHOWN = 5;

// " (und 2 weitere: Zeile 9, 12)" for the failing rows after the first, in the order given;
// more than FURTHER_ROWS_SHOWN end in " …". Empty when there are none, so that a line with
// one failing place stays as it always was.
std::string further_rows(const std::vector<std::size_t>& rows_after_first);

}  // namespace lastschrift
