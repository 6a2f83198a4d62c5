// Reading the debtor list: header columns, then one checked Transaction per record.
#include "debtors/transactions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "base/failure.h"
#include "tables/tsv_reader.h"
#include "platform/input_file.h"
#include "platform/virtual_memory.h"
#include "rules/codes.h"
#include "rules/date.h"
#include "base/text_lines.h"
#include "base/unicode_text.h"

namespace lastschrift {
namespace {

constexpr std::size_t COLUMN_COUNT = std::size(REQUIRED_COLUMNS);
constexpr std::size_t NO_COLUMN = static_cast<std::size_t>(-1);

enum Column : std::size_t {
  IBAN,
  BIC,
  AMOUNT,
  NAME,
  MANDATE_REFERENCE,
  SIGNATURE_DATE,
  END_TO_END_REFERENCE,
  REMITTANCE_TEXT
};

// The fewest bytes other than line breaks that an accepted record holds: an IBAN that
// passes (15 characters), a date (8, as in 1.1.2000) and an amount (1) in three fields,
// with two tabs between them.
constexpr std::size_t MIN_RECORD_BYTES = 26;

// An upper bound on the records `text` can yield, so that memory is reserved in proportion
// to what they can need: each record ends at a line break (made of LF and CR bytes) or at
// the end of the text, and each holds MIN_RECORD_BYTES other bytes. A file of blank lines
// thus reserves nothing.
std::size_t most_records_in(std::string_view text) {
  const auto break_bytes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                                    std::count(text.begin(), text.end(), '\r'));
  const std::size_t by_content = (text.size() - break_bytes) / MIN_RECORD_BYTES;
  return std::min(break_bytes + 1, by_content);
}

// For each required column, the index of the header field that supplies it.
using ColumnIndices = std::array<std::size_t, COLUMN_COUNT>;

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

void check_encoding(std::string_view text, std::string_view file_name) {
  const std::optional<EncodingProblem> problem = find_encoding_problem(text);
  if (!problem) return;
  error("CSV-Datei " + std::string(file_name) + ", Zeile " +
        std::to_string(line_number_at(text, problem->offset)) + ": " +
        describe_encoding_problem(text, *problem) + resave_advice(problem->guess));
}

// A later column of the same name replaces an earlier one.
ColumnIndices find_columns(const std::vector<std::string_view>& names) {
  ColumnIndices indices;
  indices.fill(NO_COLUMN);
  for (std::size_t field = 0; field < names.size(); ++field) {
    for (std::size_t column = 0; column < COLUMN_COUNT; ++column) {
      if (names[field] == REQUIRED_COLUMNS[column]) indices[column] = field;
    }
  }
  std::string missing;
  for (std::size_t column = 0; column < COLUMN_COUNT; ++column) {
    if (indices[column] != NO_COLUMN) continue;
    if (!missing.empty()) missing += ", ";
    missing += REQUIRED_COLUMNS[column];
  }
  if (!missing.empty()) error("Fehlende Spalten in CSV-Datei: " + missing);
  return indices;
}

// Checks and converts one record; `number` names it in the IBAN message.
Transaction to_transaction(const std::vector<std::string_view>& fields,
                           const ColumnIndices& indices, std::size_t number, Amount& total) {
  auto value = [&](Column column) {
    std::size_t index = indices[column];
    return index < fields.size() ? fields[index] : std::string_view();
  };
  Transaction transaction;
  transaction.iban = value(IBAN);
  if (!validate_iban(transaction.iban)) error("Ungültige IBAN in Zeile " + std::to_string(number));
  transaction.amount = parse_amount(value(AMOUNT));
  total += transaction.amount;
  transaction.signature_date = parse_date(value(SIGNATURE_DATE));
  transaction.bic = value(BIC);
  transaction.name = value(NAME);
  transaction.mandate_reference = value(MANDATE_REFERENCE);
  transaction.end_to_end_reference = value(END_TO_END_REFERENCE);
  transaction.remittance_text = value(REMITTANCE_TEXT);
  return transaction;
}

}  // namespace

DebtorList read_transactions(const SepaConfig& config) {
  std::optional<std::string> text = read_file_if_openable(config.CSV_FILE);
  if (!text) error("CSV-Datei " + config.CSV_FILE + " kann nicht geöffnet werden");
  return parse_transactions(std::move(*text), config.CSV_FILE);
}

DebtorList parse_transactions(std::string text, std::string_view file_name) {
  DebtorList list;
  list.text = std::make_unique<std::string>(std::move(text));
  std::string& buffer = *list.text;
  check_encoding(buffer, file_name);

  TsvReader reader(buffer.data(), buffer.size());
  std::vector<std::string_view> fields;
  reader.next_record(fields, TsvReader::EmptyLine::record);
  const ColumnIndices indices = find_columns(fields);
  list.transactions.reserve(most_records_in(buffer));
  prefer_huge_pages(list.transactions.data(), list.transactions.capacity() * sizeof(Transaction));
  std::size_t number = 2;
  while (reader.next_record(fields, TsvReader::EmptyLine::skip)) {
    list.transactions.push_back(to_transaction(fields, indices, number, list.total));
    ++number;
  }
  list.count = list.transactions.size();
  return list;
}

}  // namespace lastschrift
