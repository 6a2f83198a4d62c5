// For tests: the row numbers a list holds for its transactions, in order.
#pragma once

#include <cstddef>
#include <vector>

#include "debtors/transactions.h"

namespace lastschrift {

inline std::vector<std::size_t> rows_of(const RecordPlaces& places) {
  std::vector<std::size_t> rows;
  for (std::size_t index = 0; index < places.size(); ++index) rows.push_back(places.row(index));
  return rows;
}

}  // namespace lastschrift
