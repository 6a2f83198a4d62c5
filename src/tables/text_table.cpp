// Tab-separated text: its encoding check, then records as rows of text cells.
#include "tables/text_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/text_lines.h"
#include "base/unicode_text.h"
#include "tables/list_advice.h"
#include "tables/tsv_reader.h"

namespace lastschrift {
namespace {

// How to turn a list that is not UTF-8 text into one the program reads. Excel's text
// exports are answered with its own workbook: a Windows-1252 file has already lost what
// that encoding lacks (Excel writes „?“ for „ş“), which no re-encoding brings back.
std::string resave_advice(EncodingGuess guess, std::string_view file_name) {
  switch (guess) {
    case EncodingGuess::utf16:
      return " (so speichert Excel „Unicode-Text“); " + save_as_workbook(file_name);
    case EncodingGuess::windows_1252:
      return "; " + save_as_workbook(file_name) +
             " (nicht die Textdatei umwandeln: Zeichen, die es in „ANSI“ nicht gibt, etwa „ş“, "
             "stehen darin schon als „?“)";
    case EncodingGuess::unknown:
    case EncodingGuess::spreadsheet:
      break;
  }
  return "; bitte in LibreOffice als „Text CSV“ mit Zeichensatz „Unicode (UTF-8)“ und "
         "Feldtrenner „Tabulator“ speichern";
}

void check_encoding(std::string_view text, const TableName& table) {
  const std::optional<EncodingProblem> problem = find_encoding_problem(text);
  if (!problem) return;
  error(table.describe_row(line_number_at(text, problem->offset)) + ": " +
        describe_encoding_problem(text, *problem) + resave_advice(problem->guess, table.file));
}

// The fewest bytes other than line breaks that an accepted record holds: an IBAN that
// passes (15 characters), a date (8, as in 1.1.2000) and an amount (1) in three fields,
// with two tabs between them.
constexpr std::size_t MIN_RECORD_BYTES = 26;

// The bytes of `text` that are not line breaks: every field's text is among them.
std::size_t bytes_besides_line_breaks(std::string_view text) {
  return text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                                std::count(text.begin(), text.end(), '\r'));
}

// An upper bound on the records `text` can yield, so that memory is reserved in proportion
// to what they can need: each record ends at a line break (made of LF and CR bytes) or at
// the end of the text, and each holds MIN_RECORD_BYTES other bytes. A file of blank lines
// thus reserves nothing.
std::size_t most_records_in(std::string_view text, std::size_t content_bytes) {
  return std::min(text.size() - content_bytes + 1, content_bytes / MIN_RECORD_BYTES);
}

class TextRows {
 public:
  TextRows(const TableName& table, const RowVisitor& visit) : table_(table), visit_(visit) {}

  void hand_on(Row& row, const std::vector<std::string_view>& fields) {
    cells_.resize(fields.size());
    for (std::size_t column = 0; column < fields.size(); ++column) {
      cells_[column] = Cell{CellKind::text, fields[column], {}};
    }
    row.cells = cells_;
    row.table = &table_;
    visit_(row);
  }

 private:
  const TableName& table_;
  const RowVisitor& visit_;
  std::vector<Cell> cells_;
};

}  // namespace

TableName read_text_table(std::string& text, std::string_view file_name, const RowVisitor& visit) {
  TableName table{std::string(file_name), ""};
  check_encoding(text, table);
  TsvReader reader(text.data(), text.size());
  TextRows rows(table, visit);
  std::vector<std::string_view> fields;
  Row header;
  header.number = 1;
  header.text_bytes_at_most = bytes_besides_line_breaks(text);
  header.records_expected = most_records_in(text, header.text_bytes_at_most);
  reader.next_record(fields, TsvReader::EmptyLine::record);
  rows.hand_on(header, fields);
  for (std::size_t number = 2; reader.next_record(fields, TsvReader::EmptyLine::skip); ++number) {
    Row record;
    record.number = number;
    rows.hand_on(record, fields);
  }
  return table;
}

}  // namespace lastschrift
