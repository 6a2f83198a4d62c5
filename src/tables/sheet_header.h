// Finding the members in a workbook: the first visible sheet, in tab order, one of whose
// first HEADER_ROWS_SEARCHED rows holds every required column name. That row is the header;
// the rows above it (a title, a date, an empty row) are no records.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/package_name.h"
#include "tables/table.h"

namespace lastschrift {

inline constexpr std::size_t HEADER_ROWS_SEARCHED = 20;

// The sheet readers show it the rows of each sheet up to HEADER_ROWS_SEARCHED, all their cells,
// until one is the header.
class HeaderSearch {
 public:
  // `names`: the column names the header must hold, at least one; they must outlive the search.
  explicit HeaderSearch(std::span<const std::string_view> names) : names_(names) {}

  // A sheet's rows follow, for the line of fail().
  void start_sheet(std::string_view sheet);
  // Whether `row` of the sheet last started holds every name; remembers how near it came.
  bool is_header(const Row& row);

  // Ends the run after no sheet had a header. Names the first sheet looked at and the names
  // missing from its row that holds the most of them ("Fehlende Spalten in Tabelle {file},
  // Blatt „{sheet}“: …", ", Zeile {row}" after the sheet when that row is not the first),
  // and the later sheet that holds the most of them.
  [[noreturn]] void fail(const PackageName& package) const;

 private:
  // The row of a sheet that held the most names, and which of them.
  struct Nearest {
    std::string sheet;
    std::size_t row = 0;
    std::vector<bool> held;
    std::size_t count = 0;
  };

  std::string missing_from(const Nearest& nearest) const;

  std::span<const std::string_view> names_;
  std::vector<Nearest> sheets_;  // one for each sheet looked at, in tab order
};

}  // namespace lastschrift
