// The worksheet read as SAX events: <sheetData> holds <row>s of <c>ells, each with its type
// (t), style (s), formula (<f>), stored value (<v>) or inline text (<is>).
#include "tables/xlsx_sheet.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "rules/date.h"
#include "tables/sheet_grid.h"
#include "tables/stored_number.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {
namespace {

// Escapes only shrink a text, by at most seven bytes to one, so a raw text beyond this can
// never decode to one of MAX_CELL_TEXT.
constexpr std::size_t MAX_RAW_TEXT = 8 * MAX_CELL_TEXT;
// The fewest bytes a row that holds a value takes in a sheet part: <row><c><v>1</v></c></row>.
constexpr std::size_t MIN_ROW_BYTES = 26;

enum class CellType { number, shared, inline_text, formula_text, boolean, error, date, unknown };

CellType type_of(std::optional<std::string_view> t) {
  if (!t || *t == "n") return CellType::number;
  if (*t == "s") return CellType::shared;
  if (*t == "inlineStr") return CellType::inline_text;
  if (*t == "str") return CellType::formula_text;
  if (*t == "b") return CellType::boolean;
  if (*t == "e") return CellType::error;
  if (*t == "d") return CellType::date;
  return CellType::unknown;
}

// How a cell beyond the sheet's last column is refused, after the cell's reference.
std::string beyond_last_column() {
  return " liegt jenseits der letzten Spalte " + column_name(MAX_SHEET_COLUMNS - 1);
}

// A value from the file as a message shows it: at most 40 bytes.
std::string shown(std::string_view value) {
  if (value.size() <= 40) return std::string(value);
  std::size_t end = 40;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return std::string(value.substr(0, end)) + "…";
}

// A decimal number of at most 12 digits; nullopt when `text` is none.
std::optional<std::size_t> decimal_of(std::string_view text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::size_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The date part of an ISO 8601 date or date-time "YYYY-MM-DD[T…]", when it is a real day.
std::optional<std::string_view> iso_date_of(std::string_view text) {
  if (text.size() < 10 || (text.size() > 10 && text[10] != 'T')) return std::nullopt;
  if (!is_iso_date(text.substr(0, 10))) return std::nullopt;
  return text.substr(0, 10);
}

// A cell of the current row until the row is handed on: its text lies either in the row's
// own buffer (at `offset`) or in a buffer that outlives the row (`stable`).
struct PendingCell {
  CellKind kind = CellKind::empty;
  const char* stable = nullptr;
  std::size_t offset = 0;
  std::size_t size = 0;
  std::string_view currency;
};

class SheetReader : public XmlEventHandler {
 public:
  SheetReader(const XlsxWorkbook& workbook, const SharedStrings& strings,
              const CellFormats& formats, const TableName& table, const RowVisitor& visit,
              std::uint64_t part_size, HeaderSearch* search)
      : workbook_(workbook),
        strings_(strings),
        formats_(formats),
        table_(table),
        visit_(visit),
        search_(search),
        rows_at_most_(static_cast<std::size_t>(
            std::min<std::uint64_t>(part_size / MIN_ROW_BYTES, MAX_SHEET_ROWS))) {}

  void start_element(const XmlElement& element) override;
  void end_element(const XmlElement& element) override;
  void characters(std::string_view text) override;

  // After the whole part: a sheet without any row has no header either. Whether the search
  // found the header.
  bool finish() {
    if (!header_done_ && search_ == nullptr) fail_without_header();
    return header_done_;
  }

 private:
  enum class Capture { none, value, inline_text };

  std::size_t records_in(std::optional<std::string_view> dimension) const;
  void start_row(const XmlElement& element);
  void start_cell(const XmlElement& element);
  std::size_t column_of(std::string_view reference) const;
  void end_cell();
  void end_row();
  bool is_header_found();
  void make_cells();
  void set_text(PendingCell& cell, std::string& raw);
  void set_number(PendingCell& cell);
  void put_row_text(PendingCell& cell, std::string_view text);
  void append(std::string& buffer, std::string_view text);
  [[noreturn]] void fail_without_header() const;
  [[noreturn]] void fail_in_row(const std::string& what) const;
  [[noreturn]] void fail_in_cell(const std::string& what) const;

  const XlsxWorkbook& workbook_;
  const SharedStrings& strings_;
  const CellFormats& formats_;
  const TableName& table_;
  const RowVisitor& visit_;
  HeaderSearch* search_;
  std::size_t header_row_ = 1;

  // Depths of the open elements that matter; 0 while not inside one.
  int depth_ = 0;
  int sheet_data_depth_ = 0;
  int row_depth_ = 0;
  int cell_depth_ = 0;
  int inline_depth_ = 0;
  int phonetic_depth_ = 0;
  Capture capture_ = Capture::none;

  // As many rows as the part's unpacked size can hold: a declared range beyond it
  // ("A1:XFD1048576" on a sheet of one member) reserves no memory for rows that cannot come.
  std::size_t rows_at_most_;
  bool header_done_ = false;
  std::size_t records_expected_ = 0;
  std::size_t header_width_ = 0;
  std::size_t previous_row_ = 0;
  std::size_t row_number_ = 0;
  std::size_t next_column_ = 0;
  std::vector<PendingCell> pending_;
  std::string row_text_;
  std::vector<Cell> cells_;

  bool cell_wanted_ = false;
  std::size_t column_ = 0;
  CellType type_ = CellType::number;
  std::size_t style_ = 0;
  bool has_formula_ = false;
  bool has_value_ = false;
  std::string value_;
  std::string inline_text_;
};

void SheetReader::start_element(const XmlElement& element) {
  ++depth_;
  if (!is_spreadsheet_element(element)) return;
  const std::string_view name = element.name();
  if (sheet_data_depth_ == 0) {
    if (depth_ == 2 && name == "sheetData") sheet_data_depth_ = depth_;
    if (depth_ == 2 && name == "dimension")
      records_expected_ = records_in(element.attribute("ref"));
  } else if (row_depth_ == 0) {
    if (depth_ == sheet_data_depth_ + 1 && name == "row") start_row(element);
  } else if (cell_depth_ == 0) {
    if (depth_ == row_depth_ + 1 && name == "c") start_cell(element);
  } else if (!cell_wanted_) {
    return;
  } else if (depth_ == cell_depth_ + 1) {
    if (name == "v") {
      has_value_ = true;
      capture_ = Capture::value;
    } else if (name == "f") {
      has_formula_ = true;
    } else if (name == "is") {
      inline_depth_ = depth_;
    }
  } else if (inline_depth_ != 0 && phonetic_depth_ == 0) {
    // <is><t>, or the <t> of a rich-text run <is><r><t>; phonetic runs <rPh> are left out.
    if (name == "rPh") {
      phonetic_depth_ = depth_;
    } else if (name == "t" && depth_ <= inline_depth_ + 2) {
      capture_ = Capture::inline_text;
    }
  }
}

void SheetReader::end_element(const XmlElement&) {
  capture_ = Capture::none;
  if (depth_ == phonetic_depth_) phonetic_depth_ = 0;
  if (depth_ == inline_depth_) inline_depth_ = 0;
  if (depth_ == cell_depth_) {
    end_cell();
  } else if (depth_ == row_depth_) {
    end_row();
  }
  --depth_;
}

void SheetReader::characters(std::string_view text) {
  if (capture_ == Capture::value) append(value_, text);
  if (capture_ == Capture::inline_text) append(inline_text_, text);
}

void SheetReader::append(std::string& buffer, std::string_view text) {
  if (buffer.size() + text.size() > MAX_RAW_TEXT) fail_in_cell(CELL_TEXT_TOO_LONG);
  buffer.append(text);
}

// The records below the header in the used range a worksheet declares, "A1:H101" (100), at
// most as many as the part can hold: a hint only, 0 when the range is no such text.
std::size_t SheetReader::records_in(std::optional<std::string_view> dimension) const {
  if (!dimension) return 0;
  const std::string_view last = dimension->substr(dimension->find(':') + 1);
  const auto rows =
      decimal_of(last.substr(std::min(last.size(), last.find_first_of("0123456789"))));
  if (!rows || *rows < 2) return 0;
  return std::min(*rows, std::max<std::size_t>(rows_at_most_, 1)) - 1;
}

void SheetReader::start_row(const XmlElement& element) {
  row_depth_ = depth_;
  if (const auto r = element.attribute("r")) {
    const auto number = decimal_of(*r);
    const bool digits_only = !r->empty() && r->find_first_not_of("0123456789") == r->npos;
    if (!digits_only || number == 0) {
      error(table_.describe() + ": Zeilennummer " + shown(*r) + " ist ungültig");
    }
    // A number of more than 12 digits lies beyond the last row, too.
    row_number_ = number.value_or(MAX_SHEET_ROWS + 1);
  } else {
    row_number_ = previous_row_ + 1;
  }
  if (row_number_ > MAX_SHEET_ROWS) {
    const auto r = element.attribute("r");
    error(table_.describe() + ": Zeile " + (r ? shown(*r) : std::to_string(row_number_)) +
          " liegt jenseits der letzten Zeile " + std::to_string(MAX_SHEET_ROWS));
  }
  if (row_number_ <= previous_row_) {
    error(table_.describe() + ": Zeile " + std::to_string(row_number_) + " steht nach Zeile " +
          std::to_string(previous_row_) + "; die Tabelle ist beschädigt");
  }
  if (!header_done_ && search_ == nullptr && row_number_ != 1) fail_without_header();
  if (!header_done_ && row_number_ > HEADER_ROWS_SEARCHED) {
    stop_reading();  // no header among the rows searched: the next sheet may have one
    return;
  }
  next_column_ = 0;
  row_text_.clear();
  pending_.assign(header_width_, PendingCell{});
}

// The column of a reference such as "C7", which must name the current row.
std::size_t SheetReader::column_of(std::string_view reference) const {
  std::size_t letters = 0;
  std::size_t column = 0;
  while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z') {
    if (column <= MAX_SHEET_COLUMNS)
      column = column * 26 + static_cast<std::size_t>(reference[letters] - 'A' + 1);
    ++letters;
  }
  const auto row = decimal_of(reference.substr(letters));
  if (letters == 0 || !row) {
    fail_in_row("Zellbezug " + shown(reference) + " ist ungültig");
  }
  if (column > MAX_SHEET_COLUMNS) fail_in_row("Zelle " + shown(reference) + beyond_last_column());
  if (*row != row_number_) {
    fail_in_row("Zelle " + shown(reference) + " gehört nicht in diese Zeile");
  }
  return column - 1;
}

void SheetReader::start_cell(const XmlElement& element) {
  cell_depth_ = depth_;
  const auto reference = element.attribute("r");
  const std::size_t column = reference ? column_of(*reference) : next_column_;
  if (column >= MAX_SHEET_COLUMNS) {
    fail_in_row("Zelle " + column_name(column) + std::to_string(row_number_) +
                beyond_last_column());
  }
  if (column < next_column_) {
    fail_in_row("Zelle " + column_name(column) + std::to_string(row_number_) +
                " steht nach Spalte " + column_name(next_column_ - 1) +
                "; die Tabelle ist beschädigt");
  }
  next_column_ = column + 1;
  column_ = column;
  cell_wanted_ = !header_done_ || column < header_width_;
  if (!cell_wanted_) return;
  type_ = type_of(element.attribute("t"));
  style_ = decimal_of(element.attribute("s").value_or("0")).value_or(0);
  has_formula_ = false;
  has_value_ = false;
  value_.clear();
  inline_text_.clear();
}

void SheetReader::put_row_text(PendingCell& cell, std::string_view text) {
  cell.stable = nullptr;
  cell.offset = row_text_.size();
  cell.size = text.size();
  row_text_.append(text);
}

void SheetReader::set_text(PendingCell& cell, std::string& raw) {
  decode_xlsx_text(raw);
  if (raw.size() > MAX_CELL_TEXT) fail_in_cell(CELL_TEXT_TOO_LONG);
  if (raw.empty()) return;
  cell.kind = CellKind::text;
  put_row_text(cell, raw);
}

void SheetReader::set_number(PendingCell& cell) {
  const std::optional<std::string> decimal = exact_decimal(value_);
  if (!decimal) fail_in_cell(shown(value_) + " ist keine Zahl");
  const NumberFormat& format = formats_.of(style_);
  cell.kind = format.kind;
  if (format.kind == CellKind::date) {
    // A date format makes a date, whatever the serial: one without a calendar day keeps
    // its number, which no column takes as a date, nor as an amount.
    const std::optional<std::string> date = serial_to_date(*decimal, workbook_.date1904);
    put_row_text(cell, date ? *date : *decimal);
    return;
  }
  if (format.kind == CellKind::currency) cell.currency = format.currency;
  put_row_text(cell, *decimal);
}

void SheetReader::end_cell() {
  cell_depth_ = 0;
  if (!cell_wanted_) return;
  if (pending_.size() <= column_) pending_.resize(column_ + 1);
  PendingCell& cell = pending_[column_];
  cell = PendingCell{};
  if (has_formula_ && workbook_.recalculate_on_load) {
    cell.kind = CellKind::formula_to_recalculate;
    return;
  }
  if (type_ == CellType::inline_text) {
    set_text(cell, inline_text_);
    return;
  }
  if (value_.empty()) {
    // An empty text result is an empty cell; any other formula without a value has none.
    if (has_formula_ && !(type_ == CellType::formula_text && has_value_)) {
      cell.kind = CellKind::formula_without_result;
    }
    return;
  }
  switch (type_) {
    case CellType::number:
      set_number(cell);
      break;
    case CellType::shared: {
      const auto index = decimal_of(value_);
      const auto text = index ? strings_.at(*index) : std::nullopt;
      if (!text) fail_in_cell("der geteilte Text Nummer " + shown(value_) + " fehlt");
      if (text->size() > MAX_CELL_TEXT) fail_in_cell(CELL_TEXT_TOO_LONG);
      if (text->empty()) break;
      cell.kind = CellKind::text;
      cell.stable = text->data();
      cell.size = text->size();
      break;
    }
    case CellType::formula_text:
      set_text(cell, value_);
      break;
    case CellType::boolean:
      if (value_ != "0" && value_ != "1" && value_ != "true" && value_ != "false") {
        fail_in_cell(shown(value_) + " ist kein Wahrheitswert");
      }
      cell.kind = CellKind::boolean;
      put_row_text(cell, value_);
      break;
    case CellType::error:
      cell.kind = CellKind::formula_error;
      put_row_text(cell, value_);
      break;
    case CellType::date: {
      const auto date = iso_date_of(value_);
      if (!date) fail_in_cell(shown(value_) + " ist kein Datum");
      cell.kind = CellKind::date;
      put_row_text(cell, *date);
      break;
    }
    case CellType::inline_text:
    case CellType::unknown:
      fail_in_cell("unbekannter Zelltyp");
  }
}

void SheetReader::end_row() {
  row_depth_ = 0;
  previous_row_ = row_number_;
  if (!header_done_) {
    if (!is_header_found()) return;
  } else {
    bool any_value = false;
    for (const PendingCell& cell : pending_) any_value = any_value || cell.kind != CellKind::empty;
    if (!any_value) return;
    make_cells();
  }
  visit_(Row{row_number_, cells_, &table_, row_number_ == header_row_ ? records_expected_ : 0});
}

// Whether the row just read is the header: row 1 without a search, else the row the search
// accepts; the rows above it are dropped.
bool SheetReader::is_header_found() {
  while (!pending_.empty() && pending_.back().kind == CellKind::empty) pending_.pop_back();
  if (pending_.empty()) {
    if (search_ == nullptr) fail_without_header();
    return false;
  }
  make_cells();
  if (search_ != nullptr && !search_->is_header(Row{row_number_, cells_, &table_})) return false;
  header_width_ = pending_.size();
  header_done_ = true;
  header_row_ = row_number_;
  return true;
}

void SheetReader::make_cells() {
  cells_.resize(pending_.size());
  for (std::size_t column = 0; column < pending_.size(); ++column) {
    const PendingCell& cell = pending_[column];
    const char* text = cell.stable != nullptr ? cell.stable : row_text_.data() + cell.offset;
    cells_[column] = Cell{cell.kind, std::string_view(text, cell.size), cell.currency};
  }
}

void SheetReader::fail_without_header() const {
  error(table_.describe() + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen");
}

void SheetReader::fail_in_row(const std::string& what) const {
  error(table_.describe_row(row_number_) + ": " + what);
}

void SheetReader::fail_in_cell(const std::string& what) const {
  error(table_.describe_cell(row_number_, column_name(column_)) + ": " + what);
}

}  // namespace

bool read_xlsx_sheet(const PackageParts& parts, const XlsxWorkbook& workbook,
                     std::string_view sheet_part, const SharedStrings& strings,
                     const CellFormats& formats, const TableName& table, const RowVisitor& visit,
                     HeaderSearch* search) {
  SheetReader reader(workbook, strings, formats, table, visit, parts.declared_size(sheet_part),
                     search);
  if (!parse_part(parts, sheet_part, reader)) error(parts.name().missing_part(sheet_part));
  return reader.finish();
}

}  // namespace lastschrift
