// Streaming the first visible sheet out of an OpenDocument spreadsheet's content.xml.
#include "tables/ods_content.h"

#include <algorithm>

#include "base/failure.h"
#include "tables/sheet_grid.h"

namespace lastschrift {
namespace {

// Elements and attributes are recognised by these URIs and not by their prefixes, which a document
// may choose freely.
constexpr std::string_view OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view DRAW = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view CALCEXT =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// Repeat counts beyond this are no different for the reader: far past the sheet's bounds.
constexpr std::uint64_t MAX_COUNT = std::uint64_t{1} << 40;

// A positive integer attribute such as number-rows-repeated; 1 when it is none.
std::uint64_t count_of(std::string_view text) {
  // Since the count is capped after each digit, multiplying by 10 cannot overflow 64 bits, however
  // many digits follow. Empty text, zero and anything with a non-digit give 1, so an element
  // stands for at least itself.
  std::uint64_t count = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 1;
    count = std::min(MAX_COUNT, count * 10 + static_cast<std::uint64_t>(c - '0'));
  }
  return count == 0 ? 1 : count;
}

// Has to accept the same elements for which start_in_cell raises paragraph_depth_, or the count
// would run out of step.
bool is_paragraph(std::string_view name, std::string_view uri) {
  return uri == TEXT && (name == "p" || name == "h");
}

}  // namespace

// `search` may be null: the first row of the first visible sheet is then the header. Otherwise
// visible sheets are tried in turn until the search recognises a header row.
OdsContent::OdsContent(const PackageName& package, const RowVisitor& visit,
                       std::size_t records_expected, HeaderSearch* search)
    : package_(package),
      name_(package.sheet("")),
      visit_(visit),
      records_expected_(records_expected),
      search_(search) {}

// `depth_` counts the open elements, and the other depth members remember where an element of
// interest was opened, with 0 for none. A nonzero skip_depth_ silences everything until that
// element ends; depth_ is still counted meanwhile, so that its end tag can be recognised.
void OdsContent::start_element(const XmlElement& element) {
  ++depth_;
  if (skip_depth_ != 0) return;
  const std::string_view name = element.name(), space = element.namespace_uri();
  if (in_cell_) {
    start_in_cell(element);
  } else if (space == TABLE) {
    // The row need not be a direct child of the sheet, so rows inside grouping elements are found
    // too.
    if (name == "table-row" && in_sheet() && !in_row_ && !leaving_sheet_) {
      start_row(element);
    } else if ((name == "table-cell" || name == "covered-table-cell") && in_row_) {
      start_cell(element);
    } else if (name == "table") {
      start_table(element);
    } else if (name == "table-row" || name == "table-cell" || name == "covered-table-cell") {
      // A row or cell with no place here, such as the rows left after the header search has given
      // up on a sheet, is passed over with all its content.
      skip_depth_ = depth_;
    }
  } else if (space == OFFICE) {
    if (name == "automatic-styles") styles_depth_ = depth_;
    if (name == "spreadsheet") spreadsheet_depth_ = depth_;
  } else if (space == STYLE && styles_depth_ != 0) {
    if (name == "style" || name == "table-properties") start_style(element);
  }
}

// Mirrors start_element from the innermost state outwards. The depth is lowered last, so it is at
// least 1 in these comparisons and cannot match a member that holds 0 for "not open".
void OdsContent::end_element(const XmlElement& element) {
  if (skip_depth_ != 0) {
    if (depth_ == skip_depth_) skip_depth_ = 0;
    --depth_;
    return;
  }
  if (in_cell_) {
    if (depth_ == cell_depth_) {
      end_cell();
    } else if (paragraph_depth_ > 0 && is_paragraph(element.name(), element.namespace_uri())) {
      --paragraph_depth_;
    }
  } else if (in_row_ && depth_ == row_depth_) {
    end_row();
  } else if (in_sheet() && depth_ == table_depth_) {
    end_table();
  } else if (depth_ == style_depth_) {
    style_depth_ = 0;
    table_style_.clear();
  } else if (depth_ == styles_depth_) {
    styles_depth_ = 0;
  } else if (depth_ == spreadsheet_depth_) {
    spreadsheet_depth_ = 0;
  }
  --depth_;
}

void OdsContent::characters(std::string_view text) {
  // Characters between paragraphs, such as the indentation of the XML, are not part of the cell.
  if (skip_depth_ == 0 && in_cell_ && takes_text_ && paragraph_depth_ > 0) append_text(text);
}

// Meant for after the reading has ended. Without a search no header check is needed here, because
// end_row and end_table have already refused a sheet lacking one.
TableName OdsContent::sheet() const {
  if (!found_sheet_) error(package_.no_visible_sheet());
  if (!header_found_ && search_ != nullptr) search_->fail(package_);
  return name_;
}

// A table style that hides its sheet: <style:style style:family="table"> holding
// <style:table-properties table:display="false"/>.
void OdsContent::start_style(const XmlElement& element) {
  // An empty table_style_ means that no table style is open, so only the start of one is of
  // interest. Once it is set, and until end_element clears it, the properties found belong to that
  // style.
  if (table_style_.empty()) {
    std::string_view family, name;
    element.for_each_attribute([&](const XmlAttribute& attribute) {
      if (attribute.namespace_uri != STYLE) return;
      if (attribute.name == "family") family = attribute.value;
      if (attribute.name == "name") name = attribute.value;
    });
    if (family == "table" && !name.empty()) {
      table_style_.assign(name);
      style_depth_ = depth_;
    }
    return;
  }
  element.for_each_attribute([&](const XmlAttribute& attribute) {
    if (attribute.namespace_uri == TABLE && attribute.name == "display" &&
        attribute.value == "false") {
      hidden_styles_.push_back(table_style_);
    }
  });
}

void OdsContent::start_table(const XmlElement& element) {
  // Only a sheet of the spreadsheet body counts; a table inside a sheet is skipped.
  if (in_sheet() || spreadsheet_depth_ == 0 || depth_ != spreadsheet_depth_ + 1) {
    skip_depth_ = depth_;
    return;
  }
  std::string_view name, style;
  element.for_each_attribute([&](const XmlAttribute& attribute) {
    if (attribute.namespace_uri != TABLE) return;
    if (attribute.name == "name") name = attribute.value;
    if (attribute.name == "style-name") style = attribute.value;
  });
  // Relies on the automatic styles standing before the body, as OpenDocument orders them. A sheet
  // without a style name counts as visible, since start_style records no empty names.
  if (std::find(hidden_styles_.begin(), hidden_styles_.end(), style) != hidden_styles_.end()) {
    skip_depth_ = depth_;
    return;
  }
  found_sheet_ = true;
  name_.sheet.assign(name);
  table_depth_ = depth_;
  if (search_ != nullptr) search_->start_sheet(name);
}

void OdsContent::end_table() {
  table_depth_ = 0;
  // Only one sheet is read: once it has given a header, its end is the end of the reading.
  if (header_found_) {
    stop_reading();
    return;
  }
  if (search_ == nullptr) {
    error(name_.describe() + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen");
  }
  // The next visible sheet may hold the header.
  leaving_sheet_ = false;
  // Row numbers count within a sheet, so the next one searched starts again at 1.
  row_number_ = 1;
  header_width_ = 0;
}

void OdsContent::start_row(const XmlElement& element) {
  in_row_ = true;
  row_depth_ = depth_;
  row_repeat_ = 1;
  element.for_each_attribute([&](const XmlAttribute& attribute) {
    if (attribute.namespace_uri == TABLE && attribute.name == "number-rows-repeated") {
      row_repeat_ = count_of(attribute.value);
    }
  });
  column_ = 0;
  // end_cell writes nothing for an empty cell, so a value left from the previous row would
  // reappear in this one. Only the slots up to the old width can hold such leftovers.
  for (std::size_t i = 0; i < row_width_; ++i) {
    slots_[i].kind = CellKind::empty;
    slots_[i].text.clear();
    slots_[i].currency.clear();
  }
  row_width_ = 0;
}

void OdsContent::end_row() {
  in_row_ = false;
  const std::uint64_t first = row_number_;
  // A row at 5 repeated three times stands for rows 5, 6 and 7, and the next one is 8. Advancing
  // before the early returns keeps the numbers right after blank rows as well.
  row_number_ = std::min(MAX_COUNT, first + row_repeat_);
  if (search_ != nullptr && !header_found_) {
    find_header(first);
    return;
  }
  if (!header_found_) {
    // The header's last filled column sets the width for all later rows; end_cell ignores what
    // lies to its right.
    header_width_ = row_width_;
    if (header_width_ == 0) {
      error(name_.describe() + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen");
    }
    header_found_ = true;
  } else if (row_width_ == 0) {
    return;  // nothing within the header's columns, however often repeated
  }
  // Each repetition is handed on under its own number. check_row_number raises its error at the
  // first number past the limit, so a huge repeat count is not run through to its end.
  for (std::uint64_t number = first; number < row_number_; ++number) hand_on_row(number);
}

// A row above the header, or the header itself: the first within the rows searched that holds
// every name. A sheet without one is left for the next.
void OdsContent::find_header(std::uint64_t number) {
  if (number > HEADER_ROWS_SEARCHED) {
    // Makes start_element skip the remaining rows; end_table then resets the state for the next
    // sheet.
    leaving_sheet_ = true;
    return;
  }
  if (row_width_ == 0) return;
  // Set provisionally, because make_cells takes its width from it, and put back to 0 if the row
  // turns out not to be the header.
  header_width_ = row_width_;
  make_cells();
  if (!search_->is_header(Row{static_cast<std::size_t>(number), cells_, &name_})) {
    header_width_ = 0;
    return;
  }
  header_found_ = true;
  // Has to be set before hand_on_row, which passes the expected number of records along only with
  // this row.
  header_row_ = number;
  hand_on_row(number);
}

// A row narrower than the header still gets the full number of cells: the slots beyond its width
// were emptied by start_row. There are enough slots, since end_cell enlarged them when the
// header's width arose.
void OdsContent::make_cells() {
  cells_.resize(header_width_);
  for (std::size_t i = 0; i < header_width_; ++i) {
    cells_[i] = Cell{slots_[i].kind, slots_[i].text, slots_[i].currency};
  }
}

void OdsContent::hand_on_row(std::uint64_t number) {
  check_row_number(number);
  make_cells();
  visit_(Row{static_cast<std::size_t>(number), cells_, &name_,
             number == header_row_ ? records_expected_ : 0});
}

void OdsContent::check_row_number(std::uint64_t number) const {
  if (number > MAX_SHEET_ROWS) {
    error(name_.describe() + " hat mehr als " + std::to_string(MAX_SHEET_ROWS) + " Zeilen");
  }
}

void OdsContent::start_cell(const XmlElement& element) {
  in_cell_ = true;
  cell_depth_ = depth_;
  cell_column_ = column_;
  attributes_.clear();
  paragraphs_.clear();
  paragraph_depth_ = 0;
  had_paragraph_ = false;
  element.for_each_attribute([&](const XmlAttribute& attribute) {
    if (attribute.namespace_uri == OFFICE) {
      if (attribute.name == "value-type") attributes_.value_type.assign(attribute.value);
      if (attribute.name == "value") attributes_.value.assign(attribute.value);
      if (attribute.name == "date-value") attributes_.date_value.assign(attribute.value);
      if (attribute.name == "time-value") attributes_.time_value.assign(attribute.value);
      if (attribute.name == "boolean-value") attributes_.boolean_value.assign(attribute.value);
      if (attribute.name == "currency") attributes_.currency.assign(attribute.value);
      if (attribute.name == "string-value") {
        // Measured before the copy, so an overlong value is not stored first.
        if (attribute.value.size() > MAX_CELL_TEXT) refuse_cell(CELL_TEXT_TOO_LONG);
        attributes_.string_value.assign(attribute.value);
        attributes_.has_string_value = true;
      }
    } else if (attribute.namespace_uri == TABLE) {
      if (attribute.name == "number-columns-repeated") {
        attributes_.repeat = count_of(attribute.value);
      }
      // The attribute's presence counts; the formula itself is not kept.
      if (attribute.name == "formula") attributes_.has_formula = true;
    } else if (attribute.namespace_uri == CALCEXT && attribute.name == "value-type") {
      attributes_.is_error = attribute.value == "error";
    }
  });
  // Cells past the header's columns are never looked at; in the header row every cell is,
  // to tell whether the sheet is wider than a sheet can be.
  cell_wanted_ = !header_found_ || column_ < header_width_;
  // Decided only after all attributes are read, since XML gives them no fixed order.
  takes_text_ = cell_wanted_ && takes_paragraph_text(attributes_);
}

void OdsContent::start_in_cell(const XmlElement& element) {
  const std::string_view name = element.name(), uri = element.namespace_uri();
  // An annotation is no part of the cell's text, nor is a drawing or a table inside it.
  if (!takes_text_ || uri == DRAW || (uri == OFFICE && name == "annotation") || uri == TABLE) {
    skip_depth_ = depth_;
    return;
  }
  if (uri != TEXT) return;
  if (name == "p" || name == "h") {
    // The break goes before each outer paragraph but the first, so none trails the text. The flag,
    // not the collected text, tells the first one, so an empty leading paragraph still yields its
    // line break.
    if (paragraph_depth_ == 0 && had_paragraph_) append_text("\n");
    had_paragraph_ = true;
    ++paragraph_depth_;
    return;
  }
  // Elements of the text namespace not named below, such as a span, are neither skipped nor
  // counted, so their characters join the surrounding paragraph.
  if (paragraph_depth_ == 0) return;
  if (name == "s") {
    std::uint64_t count = 1;
    element.for_each_attribute([&](const XmlAttribute& attribute) {
      if (attribute.namespace_uri == TEXT && attribute.name == "c")
        count = count_of(attribute.value);
    });
    // Compared by subtraction, which cannot wrap because the collected text stays within
    // MAX_CELL_TEXT. The test precedes the append, so a repeat count of 2^40 is refused without
    // allocating the spaces.
    if (count > MAX_CELL_TEXT - paragraphs_.size()) refuse_cell(CELL_TEXT_TOO_LONG);
    paragraphs_.append(static_cast<std::size_t>(count), ' ');
  } else if (name == "tab") {
    append_text("\t");
  } else if (name == "line-break") {
    append_text("\n");
  } else if (name == "note") {
    skip_depth_ = depth_;  // a footnote's citation and body are not the cell's text
  }
}

void OdsContent::append_text(std::string_view text) {
  if (text.size() > MAX_CELL_TEXT - paragraphs_.size()) refuse_cell(CELL_TEXT_TOO_LONG);
  paragraphs_.append(text);
}

void OdsContent::end_cell() {
  in_cell_ = false;
  const std::uint64_t first = cell_column_;
  // Advances for unwanted and empty cells too, so that those after them keep their columns. A cell
  // at column 2 repeated three times covers 2, 3 and 4, and the next starts at 5.
  column_ = std::min(MAX_COUNT, first + attributes_.repeat);
  if (!cell_wanted_) return;
  const std::string problem = read_cell_value(attributes_, paragraphs_, value_);
  if (!problem.empty()) refuse_cell(problem + "; die Datei ist beschädigt");
  // Empty cells do not count towards the row's width, so a long run of them at the end of the
  // header row does not make the sheet too wide.
  if (value_.kind == CellKind::empty) return;
  std::uint64_t end = column_;
  if (!header_found_) {
    // Both branches bound `end` before the slots are enlarged; otherwise a huge repeat count would
    // decide how much memory is requested.
    if (end > MAX_SHEET_COLUMNS) {
      error(name_.describe() + " hat mehr als " + std::to_string(MAX_SHEET_COLUMNS) + " Spalten");
    }
  } else {
    end = std::min<std::uint64_t>(end, header_width_);
  }
  if (slots_.size() < end) slots_.resize(static_cast<std::size_t>(end));
  for (std::uint64_t column = first; column < end; ++column) slots_[column] = value_;
  row_width_ = std::max(row_width_, static_cast<std::size_t>(end));
}

void OdsContent::refuse_cell(const std::string& why) const {
  // Names the first column and row of a repeated cell: cell_column_ keeps its start, and
  // row_number_ advances only in end_row.
  error(name_.describe_cell(static_cast<std::size_t>(row_number_), column_name(cell_column_)) +
        ": " + why);
}

}  // namespace lastschrift
