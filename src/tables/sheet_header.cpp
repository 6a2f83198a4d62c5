/*
 * Looks for a row that holds all the required column names and remembers, for each sheet, the row
 * that came nearest. start_sheet() opens a sheet's record and is_header() updates the newest one,
 * so rows must follow the start of their own sheet. When the search has found nothing, fail()
 * turns these records into a single message.
 */
#include "tables/sheet_header.h"

#include <algorithm>

#include "base/failure.h"

namespace lastschrift {

void HeaderSearch::start_sheet(std::string_view sheet) {
  sheets_.push_back(Nearest{std::string(sheet), 0, std::vector<bool>(names_.size()), 0});
}

bool HeaderSearch::is_header(const Row& row) {
  // Makes sure that sheets_.back() below exists.
  if (sheets_.empty()) start_sheet("");
  std::vector<bool> held(names_.size());
  std::size_t count = 0;
  for (std::size_t index = 0; index < names_.size(); ++index) {
    held[index] = std::any_of(row.cells.begin(), row.cells.end(),
                              [&](const Cell& cell) { return cell.text == names_[index]; });
    count += held[index] ? 1 : 0;
  }
  Nearest& nearest = sheets_.back();
  // Row 0 means that none is remembered yet, so a first row without matches is still taken. On a
  // tie the earlier row stays: counts 0, 2, 2 keep the second row.
  if (nearest.row == 0 || count > nearest.count) {
    nearest.row = row.number;
    nearest.held = std::move(held);
    nearest.count = count;
  }
  return count == names_.size();
}

std::string HeaderSearch::missing_from(const Nearest& nearest) const {
  std::string names;
  for (std::size_t index = 0; index < names_.size(); ++index) {
    if (nearest.held[index]) continue;
    if (!names.empty()) names += ", ";
    names += names_[index];
  }
  return names;
}

void HeaderSearch::fail(const PackageName& package) const {
  if (sheets_.empty()) error(package.no_visible_sheet());
  const Nearest& first = sheets_.front();
  std::string line = "Fehlende Spalten in " + package.sheet(first.sheet).describe();
  if (first.row > 1) line += ", Zeile " + std::to_string(first.row);
  line += ": " + missing_from(first);
  const auto other =
      std::max_element(sheets_.begin() + 1, sheets_.end(),
                       [](const Nearest& a, const Nearest& b) { return a.count < b.count; });
  // With a single sheet the range is empty and max_element() returns end(). A sheet without
  // matches is not worth naming.
  if (other != sheets_.end() && other->count > 0) {
    line += "; das Blatt „" + other->sheet + "“ hat in Zeile " + std::to_string(other->row) +
            " einige davon, es fehlen dort: " + missing_from(*other);
  }
  error(line);
}

}  // namespace lastschrift
