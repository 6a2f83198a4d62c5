// The rows of the first visible sheet of an OpenDocument spreadsheet, read from the events of
// its content.xml as they stream past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/ods_cell.h"
#include "tables/package_name.h"
#include "tables/sheet_header.h"
#include "tables/table.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {

// Reads content.xml's events: the table styles that hide a sheet, then the first table:table
// of the spreadsheet body whose style does not (with a `search`: the first such whose header
// row it finds, see HeaderSearch; the rows above the header are not handed on), handing its rows to
// `visit` as table.h and the sheet readers' contract say (header row first, then every row with a
// value within the header's columns, numbered as the sheet numbers them). Done after that table's
// end tag. Every refusal ends the run with one German line naming the file of `package`, which must
// outlive the reader. The header row carries
// `records_expected` as its hint (see Row).
class OdsContent : public XmlEventHandler {
 public:
  OdsContent(const PackageName& package, const RowVisitor& visit, std::size_t records_expected = 0,
             HeaderSearch* search = nullptr);

  void start_element(const XmlElement& element) override;
  void end_element(const XmlElement& element) override;
  void characters(std::string_view text) override;

  // The sheet read; ends the run when the part held no visible sheet, or no sheet whose header
  // the search found.
  TableName sheet() const;

 private:
  void start_style(const XmlElement& element);
  void start_table(const XmlElement& element);
  void start_row(const XmlElement& element);
  void start_cell(const XmlElement& element);
  void start_in_cell(const XmlElement& element);
  void end_table();
  void end_cell();
  void end_row();
  void find_header(std::uint64_t number);
  void make_cells();
  void hand_on_row(std::uint64_t number);
  void check_row_number(std::uint64_t number) const;
  void append_text(std::string_view text);
  [[noreturn]] void refuse_cell(const std::string& why) const;
  bool in_sheet() const { return table_depth_ != 0; }

  const PackageName& package_;
  TableName name_;
  const RowVisitor& visit_;
  std::size_t records_expected_;
  HeaderSearch* search_;
  int depth_ = 0;
  int skip_depth_ = 0;  // while non-zero, the element at this depth and all inside it are skipped

  // Table styles.
  int styles_depth_ = 0;
  int style_depth_ = 0;
  std::string table_style_;  // the table style:style being read
  std::vector<std::string> hidden_styles_;

  // The sheet.
  int spreadsheet_depth_ = 0;
  int table_depth_ = 0;
  bool found_sheet_ = false;
  std::size_t header_width_ = 0;  // columns up to the header's last non-empty one
  bool header_found_ = false;
  bool leaving_sheet_ = false;  // the search gave up on this sheet: its rows are skipped
  std::uint64_t header_row_ = 1;

  // The row being read.
  bool in_row_ = false;
  int row_depth_ = 0;
  std::uint64_t row_number_ = 1;
  std::uint64_t row_repeat_ = 1;
  std::uint64_t column_ = 0;
  std::size_t row_width_ = 0;        // slots written in this row
  std::vector<OdsCellValue> slots_;  // the row's values, by column
  std::vector<Cell> cells_;

  // The cell being read.
  bool in_cell_ = false;
  int cell_depth_ = 0;
  bool cell_wanted_ = false;  // a cell the reader looks at: within the header's columns
  std::uint64_t cell_column_ = 0;
  bool takes_text_ = false;
  int paragraph_depth_ = 0;
  bool had_paragraph_ = false;
  OdsCellAttributes attributes_;
  std::string paragraphs_;
  OdsCellValue value_;
};

}  // namespace lastschrift
