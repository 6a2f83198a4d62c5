// How messages name a table and the places in it.
#include "tables/table.h"

namespace lastschrift {

std::string describe_spreadsheet(std::string_view file) {
  return "Tabelle " + std::string(file);
}

std::string TableName::describe() const {
  if (sheet.empty()) return "CSV-Datei " + file;
  return describe_spreadsheet(file) + ", Blatt „" + sheet + "“";
}

std::string TableName::describe_row(std::size_t row) const {
  return describe() + ", Zeile " + std::to_string(row);
}

std::string TableName::describe_cell(std::size_t row, std::string_view column) const {
  return describe_row(row) + ", Spalte " + std::string(column);
}

}  // namespace lastschrift
