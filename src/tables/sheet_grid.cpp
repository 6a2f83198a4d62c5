// Naming a sheet's columns.
#include "tables/sheet_grid.h"

namespace lastschrift {

std::string column_name(std::uint64_t column) {
  std::string name;
  // `rest` counts from one, as these names have no zero digit: column 27 starts at 28, giving "B",
  // then 1, giving "AB".
  for (std::uint64_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (rest - 1) % 26));
  }
  return name;
}

}  // namespace lastschrift
