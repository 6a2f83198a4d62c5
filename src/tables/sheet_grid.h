// A sheet's grid as both spreadsheet formats have it: its bounds, the longest text of a cell,
// and the names of its columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lastschrift {

// The most rows and columns of a sheet, as Excel and LibreOffice Calc have them.
inline constexpr std::size_t MAX_SHEET_ROWS = 1'048'576;
inline constexpr std::size_t MAX_SHEET_COLUMNS = 16'384;
// The longest text of one cell, and why a cell with a longer one is refused.
inline constexpr std::size_t MAX_CELL_TEXT = std::size_t{1} << 20;
inline constexpr char CELL_TEXT_TOO_LONG[] = "Text ist länger als 1 MiB";

// "A" for the first column (0), "Z", "AA", … as spreadsheets name columns.
std::string column_name(std::uint64_t column);

}  // namespace lastschrift
