// A table as every reader hands it on: rows of cells, the header first, whatever the format.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace lastschrift {

// What a cell holds. A text list's fields are all text; a spreadsheet's cells keep the type
// the spreadsheet stored.
enum class CellKind {
  empty,                   // no value: also an empty text or an empty formula result
  text,                    // `text` is the text exactly
  number,                  // `text` is the stored number as an exact decimal, see below
  currency,                // as number; `currency` is the currency's code or symbol
  percentage,              // as number, the stored fraction (0.5 for 50 %)
  date,                    // `text` is the calendar date as YYYY-MM-DD, a time of day dropped;
                           // a number in a date format without a calendar day (an .xlsx
                           // serial outside its date system) keeps the number instead
  time,                    // a time of day or a duration; `text` is the stored value
  boolean,                 // `text` is the stored value
  formula_error,           // a formula whose result is an error; `text` as the file shows it
  formula_without_result,  // a formula with no stored result
  formula_to_recalculate,  // a formula in a workbook that asks to be recalculated on opening,
                           // so that its stored result cannot be trusted
};

// One cell. A number's `text` is the stored binary value rounded to 15 significant digits
// (the precision spreadsheet programs work with), in plain decimal form without exponent,
// without trailing zeros in the fraction and without a sign for zero: "19.99", "-3",
// "1000", "0.3", "202701150008". The texts stay valid only while the row is being visited.
struct Cell {
  CellKind kind = CellKind::empty;
  std::string_view text;
  std::string_view currency;  // for CellKind::currency: "EUR", "€", "USD", "$" …
};

// "Tabelle {file}": a spreadsheet file as messages name it as a whole.
std::string describe_spreadsheet(std::string_view file);

// Where a table comes from and how messages name a place in it.
struct TableName {
  std::string file;   // the path as configured
  std::string sheet;  // the sheet's name; empty for a text list

  // "CSV-Datei mitglieder.tsv", or "Tabelle mitglieder.xlsx, Blatt „Mitglieder“".
  std::string describe() const;
  // The table followed by ", Zeile {row}".
  std::string describe_row(std::size_t row) const;
  // The table followed by ", Zeile {row}, Spalte {column}".
  std::string describe_cell(std::size_t row, std::string_view column) const;
};

// One row: its number as the user of the file counts it, and its cells from the first
// column on. A text list numbers its records (the header is 1, the first record 2, empty
// lines not counted); a sheet gives its own row numbers, as shown at its left edge.
struct Row {
  std::size_t number = 0;
  std::span<const Cell> cells;       // columns past the end are empty
  const TableName* table = nullptr;  // the table it belongs to, for messages
  // Given with the header row when the reader can tell (0 otherwise), so that memory for
  // the records can be taken at once: how many records follow (a text list: at most so many;
  // a sheet: about so many, as its file declares) and at most how many bytes all their texts
  // have. Only hints: whoever keeps the records must still make room for more.
  std::size_t records_expected = 0;
  std::size_t text_bytes_at_most = 0;
};

// Receives the rows of a table in order: first the header row (also when it is empty), then
// every record row. A sheet does not hand on rows whose cells are all empty; a text list
// skips only lines without any character, so a line of tabs is a record of empty texts.
using RowVisitor = std::function<void(const Row&)>;

}  // namespace lastschrift
