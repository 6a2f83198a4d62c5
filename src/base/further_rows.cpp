/*
 * Builds the suffix that counts all further failing rows but lists only the first few.
 */
#include "base/further_rows.h"

#include <algorithm>

namespace lastschrift {

std::string further_rows(const std::vector<std::size_t>& rows_after_first) {
  if (rows_after_first.empty()) return "";
  std::string text = " (und " + std::to_string(rows_after_first.size()) + " weitere: Zeile ";
  // Seven rows give "7 weitere", five row numbers and then the ellipsis.
  const std::size_t shown = std::min(rows_after_first.size(), FURTHER_ROWS_SHOWN);
  for (std::size_t index = 0; index < shown; ++index) {
    if (index > 0) text += ", ";
    text += std::to_string(rows_after_first[index]);
  }
  if (rows_after_first.size() > shown) text += " …";
  return text + ")";
}

}  // namespace lastschrift
