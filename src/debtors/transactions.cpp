// Reading the debtor list: header columns, then one checked Transaction per record.
#include "debtors/transactions.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "base/failure.h"
#include "base/further_rows.h"
#include "platform/virtual_memory.h"
#include "rules/codes.h"
#include "rules/date.h"
#include "tables/list_advice.h"
#include "tables/table_file.h"

namespace lastschrift {
namespace {

constexpr std::size_t NO_COLUMN = static_cast<std::size_t>(-1);

// For each required column, the index of the header cell that names it.
using ColumnIndices = std::array<std::size_t, COLUMN_COUNT>;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Whether `name` stands in a header cell between semicolons, as in a list saved as "CSV"
// with the semicolon that Excel and LibreOffice take in a German setting.
bool separated_by_semicolons(const Row& header, std::string_view name) {
  for (const Cell& cell : header.cells) {
    std::string_view text = cell.text;
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    if (text.find(';') == std::string_view::npos) continue;
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find(';', start), text.size());
      std::string_view piece = text.substr(start, end - start);
      if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') {
        piece = piece.substr(1, piece.size() - 2);
      }
      if (piece == name) return true;
      start = end + 1;
    }
  }
  return false;
}

// What in a text list's header keeps the program from seeing `first_missing`, and the way
// to a file it reads.
std::string header_hint(const Row& header, std::string_view first_missing, const TableName& table) {
  const bool mark = !header.cells.empty() && header.cells[0].text.starts_with(BYTE_ORDER_MARK);
  const bool semicolons = separated_by_semicolons(header, first_missing);
  if (!mark && !semicolons) return "";
  std::string hint = "; die Kopfzeile ";
  if (mark) hint += "beginnt mit einer unsichtbaren Byte-Order-Markierung (BOM)";
  if (mark && semicolons) hint += " und ";
  if (semicolons) {
    hint +=
        "ist durch Semikolons getrennt statt durch Tabulatoren (so speichern Excel und "
        "LibreOffice „CSV“)";
  }
  return hint + ": " + save_as_workbook(table.file);
}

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
  std::string_view first_missing;
  for (const RequiredColumn& required : REQUIRED_COLUMNS) {
    if (indices[static_cast<std::size_t>(required.column)] != NO_COLUMN) continue;
    if (!missing.empty()) missing += ", ";
    if (missing.empty()) first_missing = required.name;
    missing += required.name;
  }
  if (missing.empty()) return indices;
  // The text list's wording stays as it always was; a sheet is named with its sheet.
  if (table.sheet.empty()) {
    error("Fehlende Spalten in CSV-Datei: " + missing + header_hint(header, first_missing, table));
  }
  error("Fehlende Spalten in " + table.describe() + ": " + missing);
}

// A record refused for the value in `column`.
class ColumnFailure : public Failure {
 public:
  ColumnFailure(Column column, const std::string& message) : Failure(message), column(column) {}
  Column column;
};

// Runs `check`, the check of one column's value, turning its failure into a ColumnFailure.
template <typename Check>
auto checked(Column column, Check check) {
  try {
    return check();
  } catch (const ColumnFailure&) {
    throw;
  } catch (const Failure& failure) {
    throw ColumnFailure(column, failure.what());
  }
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

  // Throws ColumnFailure for the first value refused, in the order IBAN, Beitrag, date, the
  // other columns.
  Transaction read(TextStore& texts) {
    TransactionValues values;
    const std::string_view iban = checked(Column::iban, [&] { return this->iban(); });
    // The schema of the message knows an IBAN only in its electronic form.
    const std::string electronic = is_paper_form_iban(iban) ? electronic_iban(iban) : "";
    values.iban = electronic.empty() ? iban : electronic;
    values.amount = checked(Column::amount, [&] { return amount(); });
    const std::string signature_date = checked(Column::signature_date, [&] { return date(); });
    values.signature_date = signature_date;
    values.bic = text(Column::bic);
    values.name = text(Column::name);
    values.mandate_reference = text(Column::mandate_reference);
    values.end_to_end_reference = text(Column::end_to_end_reference);
    values.remittance_text = text(Column::remittance_text);
    return Transaction(values, texts);
  }

  // Whether the value in `column`, one of IBAN, Beitrag and the date, passes its check.
  bool passes(Column column) const {
    try {
      switch (column) {
        case Column::iban:
          iban();
          break;
        case Column::amount:
          amount();
          break;
        default:
          date();
          break;
      }
      return true;
    } catch (const Failure&) {
      return false;
    }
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
        break;
    }
    // Longer than a record can hold, and so longer than the 2 GiB the document takes: told in
    // the document's words, only earlier.
    if (value.text.size() > Transaction::MAX_TEXT_BYTES) {
      refuse(column, "Wert ist länger als 2 GiB");
    }
    return value.text;
  }

  std::string_view iban() const {
    const std::string_view given = text(Column::iban);
    if (!validate_iban(given)) error("Ungültige IBAN in Zeile " + std::to_string(row_.number));
    return given;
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
        return with_place(Column::amount, [&] { return parse_amount(value.text); });
      case CellKind::text:
        return amount_of_text(value.text);
      case CellKind::currency:
        if (value.currency.empty()) {
          refuse(Column::amount,
                 "die Zelle ist als Währung formatiert, nennt aber keine Währung; bitte die "
                 "Spalte als Euro (€) oder als Zahl formatieren");
        }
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

  // A sheet's text cell keeps a retyped amount as text while its cell is formatted as Text,
  // so the advice changes the format first.
  Amount amount_of_text(std::string_view text) const {
    if (table_.sheet.empty()) return parse_amount(text);
    try {
      return parse_amount(text);
    } catch (const Failure& failure) {
      error(std::string(failure.what()) + " (" + place(Column::amount) +
            "); die Zelle enthält Text: bitte die Spalte als Zahl formatieren (Format → Zellen) "
            "und den Betrag danach neu eintippen");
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
    if (!table.sheet.empty() && holds_no_account(row)) {
      list_.skipped_rows.push_back(row.number);
      return;
    }
    RecordReader reader(row, *indices_, table);
    if (refused_) {
      if (!reader.passes(refused_->column)) refused_->further_rows.push_back(row.number);
      return;
    }
    if (list_.transactions.size() == list_.transactions.capacity()) {
      // Without a bound from the reader the list grows, each time into memory that prefers
      // large pages.
      reserve(std::max<std::size_t>(1024, 2 * list_.transactions.capacity()), 0);
    }
    try {
      list_.transactions.push_back(reader.read(list_.texts));
    } catch (const ColumnFailure& failure) {
      if (!names_every_row(failure.column)) throw;
      refused_ = Refusal{failure.column, failure.what(), {}};
      return;
    }
    list_.total += list_.transactions.back().amount();
    list_.places.add(row.number);
  }

  // Ends the run when a record was refused; a failure of the reader after that yields to it.
  void end_if_refused() const {
    if (refused_) error(refused_->message + further_rows(refused_->further_rows));
  }

  DebtorList finish(TableName table) && {
    end_if_refused();
    list_.places.table = std::move(table);
    list_.count = list_.transactions.size();
    return std::move(list_);
  }

 private:
  void reserve(std::size_t records, std::size_t text_bytes) {
    list_.transactions.reserve(records);
    prefer_huge_pages(list_.transactions.data(),
                      list_.transactions.capacity() * sizeof(Transaction));
    list_.texts.reserve(text_bytes);
  }

  // A sheet's row without IBAN, BIC and Mandatsreferenz is no member to collect from.
  bool holds_no_account(const Row& row) const {
    for (const Column column : {Column::iban, Column::bic, Column::mandate_reference}) {
      const std::size_t index = (*indices_)[static_cast<std::size_t>(column)];
      if (index < row.cells.size() && row.cells[index].kind != CellKind::empty) return false;
    }
    return true;
  }

  // A problem found in one of these columns is looked for in every later record too, so
  // that the line names all of them at once.
  static bool names_every_row(Column column) {
    return column == Column::iban || column == Column::amount || column == Column::signature_date;
  }

  // The first refused record's line, and the later records refused for the same column.
  struct Refusal {
    Column column;
    std::string message;
    std::vector<std::size_t> further_rows;
  };

  TableName unnamed_;
  std::optional<ColumnIndices> indices_;
  std::optional<Refusal> refused_;
  DebtorList list_;
};

// The names a sheet's header row must hold, for the search of the member sheet.
constexpr std::array<std::string_view, COLUMN_COUNT> required_names() {
  std::array<std::string_view, COLUMN_COUNT> names{};
  for (std::size_t index = 0; index < COLUMN_COUNT; ++index)
    names[index] = REQUIRED_COLUMNS[index].name;
  return names;
}
constexpr std::array<std::string_view, COLUMN_COUNT> REQUIRED_NAMES = required_names();

template <typename Read>
DebtorList read_list(std::string_view file_name, Read read) {
  ListBuilder builder(file_name);
  TableName table;
  try {
    table = read([&](const Row& row) { builder.take(row); });
  } catch (const Failure&) {
    builder.end_if_refused();
    throw;
  }
  return std::move(builder).finish(std::move(table));
}

}  // namespace

// A list of a million members holds a million of these.
static_assert(sizeof(Transaction) <= 48, "a record holds no more than its texts' place");

Transaction::Transaction(const TransactionValues& values, TextStore& texts)
    : amount_(values.amount) {
  if (values.signature_date.size() != DATE_BYTES) {
    throw std::length_error("a signature date is YYYY-MM-DD");
  }
  const std::string_view in_order[] = {values.iban,
                                       values.bic,
                                       values.name,
                                       values.mandate_reference,
                                       values.end_to_end_reference,
                                       values.remittance_text};
  static_assert(std::size(in_order) == std::size(TEXT_COLUMNS));
  for (std::size_t slot = 0; slot < std::size(in_order); ++slot) {
    if (in_order[slot].size() > MAX_TEXT_BYTES) throw std::length_error("a text is too long");
    lengths_[slot] = static_cast<std::uint32_t>(in_order[slot].size());
  }
  texts_ = texts.keep_together({values.signature_date, in_order[0], in_order[1], in_order[2],
                                in_order[3], in_order[4], in_order[5]});
}

std::string_view Transaction::text(Column column) const {
  if (column == Column::signature_date) return signature_date();
  std::size_t start = DATE_BYTES;
  for (std::size_t slot = 0; slot < std::size(TEXT_COLUMNS); ++slot) {
    if (TEXT_COLUMNS[slot] == column) return {texts_ + start, lengths_[slot]};
    start += lengths_[slot];
  }
  throw std::invalid_argument("the amount is held as a number");
}

TransactionValues Transaction::values() const {
  TransactionValues values;
  values.iban = iban();
  values.bic = bic();
  values.amount = amount_;
  values.name = name();
  values.mandate_reference = mandate_reference();
  values.signature_date = signature_date();
  values.end_to_end_reference = end_to_end_reference();
  values.remittance_text = remittance_text();
  return values;
}

std::string_view text_of(const Transaction& transaction, Column column, std::string& scratch) {
  if (column != Column::amount) return transaction.text(column);
  scratch = format_amount(transaction.amount());
  return scratch;
}

void RecordPlaces::add(std::size_t row) {
  const bool follows =
      !runs_.empty() && row == runs_.back().first_row + (count_ - runs_.back().first_index);
  if (!follows) runs_.push_back({count_, row});
  ++count_;
}

std::size_t RecordPlaces::row(std::size_t index) const {
  if (index >= count_) throw std::out_of_range("no transaction at this index");
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), index,
                       [](std::size_t wanted, const Run& run) { return wanted < run.first_index; });
  const Run& run = *std::prev(after);
  return run.first_row + (index - run.first_index);
}

std::string skipped_rows_notice(const std::vector<std::size_t>& rows) {
  std::string numbers;
  const std::size_t shown = std::min(rows.size(), FURTHER_ROWS_SHOWN);
  for (std::size_t index = 0; index < shown; ++index) {
    if (index > 0) numbers += index + 1 == rows.size() ? " und " : ", ";
    numbers += std::to_string(rows[index]);
  }
  if (rows.size() > shown) numbers += " … (zusammen " + std::to_string(rows.size()) + ")";
  return std::string(rows.size() == 1 ? "⚠️ Zeile " : "⚠️ Zeilen ") + numbers +
         " übersprungen: ohne IBAN, BIC und Mandatsreferenz (etwa eine Summenzeile).";
}

DebtorList read_transactions(const std::string& path) {
  return read_list(
      path, [&](const RowVisitor& visit) { return read_table_file(path, visit, REQUIRED_NAMES); });
}

DebtorList parse_transactions(std::string bytes, std::string_view file_name) {
  return read_list(file_name, [&](const RowVisitor& visit) {
    return read_table(std::move(bytes), file_name, visit, REQUIRED_NAMES);
  });
}

}  // namespace lastschrift
