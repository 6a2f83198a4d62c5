// The value of one cell of an OpenDocument spreadsheet, from its attributes and its paragraphs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tables/table.h"

namespace lastschrift {

// A cell's attributes as its start tag gives them; the strings keep their capacity from cell
// to cell.
struct OdsCellAttributes {
  std::string value_type;         // office:value-type ("" when absent)
  std::string value;              // office:value
  std::string date_value;         // office:date-value
  std::string time_value;         // office:time-value
  std::string boolean_value;      // office:boolean-value
  std::string string_value;       // office:string-value
  std::string currency;           // office:currency
  bool has_string_value = false;  // office:string-value present, also when empty
  bool is_error = false;          // calcext:value-type="error", a formula's error result
  bool has_formula = false;       // table:formula present
  std::size_t repeat = 1;         // table:number-columns-repeated

  void clear();
};

// True when the cell's text must be taken from its paragraphs: a text without
// office:string-value, an error result (its shown text), or a cell without value type.
bool takes_paragraph_text(const OdsCellAttributes& attributes);

// A cell's value: `text` and `currency` as table.h's Cell describes them.
struct OdsCellValue {
  CellKind kind = CellKind::empty;
  std::string text;
  std::string currency;
};

// Fills `value` from `attributes` and, where takes_paragraph_text, from `paragraphs` (the
// paragraphs joined by LF). Returns "" or, for a cell that cannot be read, why (German,
// to follow the cell's place in a message).
std::string read_cell_value(const OdsCellAttributes& attributes, std::string_view paragraphs,
                            OdsCellValue& value);

// `stored` (an xsd:date or xsd:dateTime without or with zone, as office:date-value holds it)
// as YYYY-MM-DD into `iso`; false when it is no such date or its year lies outside 1 to 9999.
bool iso_date_of(std::string_view stored, std::string& iso);

// `text` with every CR and CR LF turned into LF.
void normalise_line_breaks(std::string& text);

}  // namespace lastschrift
