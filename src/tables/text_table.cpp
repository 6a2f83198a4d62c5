// Tab-separated text: its encoding check, then records as rows of text cells.
#include "tables/text_table.h"

#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/text_lines.h"
#include "base/unicode_text.h"
#include "tables/tsv_reader.h"

namespace lastschrift {
namespace {

// How to turn a list that is not UTF-8 text into one.
std::string resave_advice(EncodingGuess guess) {
  constexpr std::string_view LIBREOFFICE =
      "in LibreOffice als „Text CSV“ mit Zeichensatz „Unicode (UTF-8)“ und Feldtrenner "
      "„Tabulator“ speichern";
  switch (guess) {
    case EncodingGuess::utf16:
      return " (so speichert Excel „Unicode-Text“); bitte im Windows-Editor mit Codierung "
             "„UTF-8“ oder " +
             std::string(LIBREOFFICE);
    case EncodingGuess::windows_1252:
      return "; bitte im Windows-Editor mit Codierung „UTF-8“ oder " + std::string(LIBREOFFICE);
    case EncodingGuess::unknown:
    case EncodingGuess::spreadsheet:
      break;
  }
  return "; bitte " + std::string(LIBREOFFICE);
}

void check_encoding(std::string_view text, const TableName& table) {
  const std::optional<EncodingProblem> problem = find_encoding_problem(text);
  if (!problem) return;
  error(table.describe_row(line_number_at(text, problem->offset)) + ": " +
        describe_encoding_problem(text, *problem) + resave_advice(problem->guess));
}

class TextRows {
 public:
  TextRows(const TableName& table, const RowVisitor& visit) : table_(table), visit_(visit) {}

  void hand_on(std::size_t number, const std::vector<std::string_view>& fields) {
    cells_.resize(fields.size());
    for (std::size_t column = 0; column < fields.size(); ++column) {
      cells_[column] = Cell{CellKind::text, fields[column], {}};
    }
    visit_(Row{number, cells_, &table_});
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
  reader.next_record(fields, TsvReader::EmptyLine::record);
  rows.hand_on(1, fields);
  for (std::size_t number = 2; reader.next_record(fields, TsvReader::EmptyLine::skip); ++number) {
    rows.hand_on(number, fields);
  }
  return table;
}

}  // namespace lastschrift
