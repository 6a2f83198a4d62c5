// Reading the debtor list: header columns, then one checked Transaction per record.
#include "debtors/transactions.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/failure.h"
#include "platform/virtual_memory.h"
#include "rules/codes.h"
#include "rules/date.h"
#include "tables/table_file.h"

namespace lastschrift {
namespace {

constexpr std::size_t NO_COLUMN = static_cast<std::size_t>(-1);

// For each required column, the index of the header cell that names it.
using ColumnIndices = std::array<std::size_t, COLUMN_COUNT>;

// A later column of the same name replaces an earlier one.
ColumnIndices find_columns(const Row& header, const TableName& table) {
  ColumnIndices indices;
  indices.fill(NO_COLUMN);
  for (std::size_t cell = 0; cell < header.cells.size(); ++cell) {
    for (const RequiredColumn& required : REQUIRED_COLUMNS) {
      if (header.cells[cell].text == required.name) {
        indices[static_cast<std::size_t>(required.column)] = cell;
      }
    }
  }
  std::string missing;
  for (const RequiredColumn& required : REQUIRED_COLUMNS) {
    if (indices[static_cast<std::size_t>(required.column)] != NO_COLUMN) continue;
    if (!missing.empty()) missing += ", ";
    missing += required.name;
  }
  if (missing.empty()) return indices;
  // The text list's wording stays as it always was; a sheet is named with its sheet.
  error("Fehlende Spalten in " + (table.sheet.empty() ? "CSV-Datei" : table.describe()) + ": " +
        missing);
}

// A date cell's date, which must be a day of the one calendar every reader shares.
std::string checked_iso_date(std::string_view text) {
  if (!is_iso_date(text)) error("Ungültiges Datum: " + std::string(text));
  return std::string(text);
}

// Turns the cells of one record into a Transaction, refusing what cannot stand in a column.
class RecordReader {
 public:
  RecordReader(const Row& row, const ColumnIndices& indices, const TableName& table)
      : row_(row), indices_(indices), table_(table) {}

  Transaction read(TextStore& texts) {
    Transaction transaction;
    transaction.iban = texts.keep(text(Column::iban));
    if (!validate_iban(transaction.iban)) {
      error("Ungültige IBAN in Zeile " + std::to_string(row_.number));
    }
    transaction.amount = amount();
    transaction.signature_date = date();
    transaction.bic = texts.keep(text(Column::bic));
    transaction.name = texts.keep(text(Column::name));
    transaction.mandate_reference = texts.keep(text(Column::mandate_reference));
    transaction.end_to_end_reference = texts.keep(text(Column::end_to_end_reference));
    transaction.remittance_text = texts.keep(text(Column::remittance_text));
    return transaction;
  }

 private:
  const Cell& cell(Column column) const {
    static const Cell EMPTY;
    const std::size_t index = indices_[static_cast<std::size_t>(column)];
    return index < row_.cells.size() ? row_.cells[index] : EMPTY;
  }

  std::string place(Column column) const {
    return table_.describe_cell(row_.number, column_name(column));
  }

  [[noreturn]] void refuse(Column column, const std::string& reason) const {
    error(place(column) + ": " + reason);
  }

  // A formula whose result cannot be used, in any of the columns.
  void refuse_unusable_formula(Column column, const Cell& value) const {
    switch (value.kind) {
      case CellKind::formula_error:
        refuse(column, "die Formel ergibt den Fehler " + std::string(value.text));
      case CellKind::formula_without_result:
        refuse(column,
               "die Formel hat kein gespeichertes Ergebnis; bitte die Tabelle in Excel oder "
               "LibreOffice öffnen und speichern");
      case CellKind::formula_to_recalculate:
        refuse(column,
               "die Datei verlangt, ihre Formeln beim Öffnen neu zu berechnen, und enthält daher "
               "kein verlässliches Ergebnis; bitte die Tabelle einmal in Excel oder LibreOffice "
               "öffnen und speichern");
      default:
        break;
    }
  }

  // The text of a column other than Beitrag and the date.
  std::string_view text(Column column) const {
    const Cell& value = cell(column);
    refuse_unusable_formula(column, value);
    switch (value.kind) {
      case CellKind::date:
        refuse(column, "ein Datum kann hier nicht stehen; bitte die Spalte als Text formatieren");
      case CellKind::time:
        refuse(column,
               "eine Uhrzeit kann hier nicht stehen; bitte die Spalte als Text formatieren");
      case CellKind::boolean:
        refuse(column,
               "ein Wahrheitswert kann hier nicht stehen; bitte die Spalte als Text formatieren");
      default:
        return value.text;
    }
  }

  // Runs a rule of the text list; in a sheet its failure also names row and column.
  template <typename Rule>
  auto with_place(Column column, Rule rule) const {
    if (table_.sheet.empty()) return rule();
    try {
      return rule();
    } catch (const Failure& failure) {
      error(std::string(failure.what()) + " (" + place(column) + ")");
    }
  }

  Amount amount() const {
    const Cell& value = cell(Column::amount);
    refuse_unusable_formula(Column::amount, value);
    switch (value.kind) {
      case CellKind::empty:
      case CellKind::text:
        return with_place(Column::amount, [&] { return parse_amount(value.text); });
      case CellKind::currency:
        if (value.currency != "EUR" && value.currency != "€") {
          refuse(Column::amount, "der Betrag ist in " + std::string(value.currency) +
                                     " angegeben; das Programm zieht nur Euro ein");
        }
        [[fallthrough]];
      case CellKind::number:
        return cents_of_number(value.text);
      case CellKind::percentage:
        refuse(Column::amount, "ein Prozentwert ist kein Betrag");
      case CellKind::date:
        refuse(Column::amount, "ein Datum ist kein Betrag");
      case CellKind::time:
        refuse(Column::amount, "eine Uhrzeit ist kein Betrag");
      default:
        refuse(Column::amount, "ein Wahrheitswert ist kein Betrag");
    }
  }

  // A number cell's exact decimal, which must already be whole cents: LibreOffice and Excel
  // round 86.275 differently, so the program cannot know what the member owes.
  Amount cents_of_number(std::string_view decimal) const {
    const std::size_t point = decimal.find('.');
    if (point != std::string_view::npos && decimal.size() - point - 1 > 2) {
      refuse(Column::amount, "der Betrag " + std::string(decimal) +
                                 " hat mehr als zwei Nachkommastellen; bitte in der Tabelle auf "
                                 "Cent runden, etwa mit =RUNDEN(…;2)");
    }
    return with_place(Column::amount, [&] { return parse_amount(decimal); });
  }

  std::string date() const {
    const Cell& value = cell(Column::signature_date);
    refuse_unusable_formula(Column::signature_date, value);
    if (value.kind == CellKind::date) {
      return with_place(Column::signature_date, [&] { return checked_iso_date(value.text); });
    }
    return with_place(Column::signature_date, [&] { return parse_date(value.text); });
  }

  const Row& row_;
  const ColumnIndices& indices_;
  const TableName& table_;
};

// Collects the records of a table as its rows come in.
class ListBuilder {
 public:
  explicit ListBuilder(std::string_view file_name) : unnamed_{std::string(file_name), ""} {}

  void take(const Row& row) {
    const TableName& table = row.table != nullptr ? *row.table : unnamed_;
    if (!indices_) {
      indices_ = find_columns(row, table);
      reserve(row.records_expected, row.text_bytes_at_most);
      return;
    }
    if (list_.transactions.size() == list_.transactions.capacity()) {
      // Without a bound from the reader the list grows, each time into memory that prefers
      // large pages.
      reserve(std::max<std::size_t>(1024, 2 * list_.transactions.capacity()), 0);
    }
    list_.transactions.push_back(RecordReader(row, *indices_, table).read(list_.texts));
    list_.total += list_.transactions.back().amount;
    list_.places.rows.push_back(row.number);
  }

  DebtorList finish(TableName table) && {
    list_.places.table = std::move(table);
    list_.count = list_.transactions.size();
    return std::move(list_);
  }

 private:
  void reserve(std::size_t records, std::size_t text_bytes) {
    list_.transactions.reserve(records);
    prefer_huge_pages(list_.transactions.data(),
                      list_.transactions.capacity() * sizeof(Transaction));
    list_.places.rows.reserve(records);
    list_.texts.reserve(text_bytes);
  }

  TableName unnamed_;
  std::optional<ColumnIndices> indices_;
  DebtorList list_;
};

}  // namespace

std::string_view text_of(const Transaction& transaction, Column column, std::string& scratch) {
  switch (column) {
    case Column::iban:
      return transaction.iban;
    case Column::bic:
      return transaction.bic;
    case Column::amount:
      scratch = format_amount(transaction.amount);
      return scratch;
    case Column::name:
      return transaction.name;
    case Column::mandate_reference:
      return transaction.mandate_reference;
    case Column::signature_date:
      return transaction.signature_date;
    case Column::end_to_end_reference:
      return transaction.end_to_end_reference;
    case Column::remittance_text:
      break;
  }
  return transaction.remittance_text;
}

DebtorList read_transactions(const std::string& path) {
  ListBuilder builder(path);
  TableName table = read_table_file(path, [&](const Row& row) { builder.take(row); });
  return std::move(builder).finish(std::move(table));
}

DebtorList parse_transactions(std::string bytes, std::string_view file_name) {
  ListBuilder builder(file_name);
  TableName table =
      read_table(std::move(bytes), file_name, [&](const Row& row) { builder.take(row); });
  return std::move(builder).finish(std::move(table));
}

}  // namespace lastschrift
