// The debtor list: a table with a header, one direct debit per record, whatever its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "debtors/text_store.h"
#include "rules/amount.h"
#include "tables/table.h"

namespace lastschrift {

// The columns a list must have.
enum class Column : std::size_t {
  iban,
  bic,
  amount,
  name,
  mandate_reference,
  signature_date,
  end_to_end_reference,
  remittance_text,
};

struct RequiredColumn {
  Column column;
  std::string_view name;
};

// The column names a list must have, in the order in which missing ones are reported.
inline constexpr RequiredColumn REQUIRED_COLUMNS[] = {
    {Column::iban, "IBAN"},
    {Column::bic, "BIC"},
    {Column::amount, "Beitrag"},
    {Column::name, "Name,Vorname"},
    {Column::mandate_reference, "Mandatsreferenz"},
    {Column::signature_date, "Datum_Mandatsunterschrift"},
    {Column::end_to_end_reference, "EndToEnd_Referenz"},
    {Column::remittance_text, "Verwendungszweck"},
};
inline constexpr std::size_t COLUMN_COUNT = std::size(REQUIRED_COLUMNS);

constexpr bool columns_in_enum_order() {
  for (std::size_t index = 0; index < COLUMN_COUNT; ++index) {
    if (static_cast<std::size_t>(REQUIRED_COLUMNS[index].column) != index) return false;
  }
  return true;
}
static_assert(columns_in_enum_order(), "REQUIRED_COLUMNS must list every Column in enum order");

// The name of `column` in the list's header.
constexpr std::string_view column_name(Column column) {
  return REQUIRED_COLUMNS[static_cast<std::size_t>(column)].name;
}

// The values of one record as they are checked, before a list keeps them (see Transaction).
struct TransactionValues {
  std::string_view iban;                  // IBAN
  std::string_view bic;                   // BIC
  Amount amount;                          // Beitrag, rounded to cents
  std::string_view name;                  // Name,Vorname
  std::string_view mandate_reference;     // Mandatsreferenz
  std::string_view signature_date;        // Datum_Mandatsunterschrift, as YYYY-MM-DD
  std::string_view end_to_end_reference;  // EndToEnd_Referenz
  std::string_view remittance_text;       // Verwendungszweck
};

// One accepted record, small because a list holds millions: its amount, and where its texts
// stand one after the other in the owning DebtorList's TextStore, the date first.
class Transaction {
 public:
  // The longest text a record can hold.
  static constexpr std::size_t MAX_TEXT_BYTES = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t DATE_BYTES = 10;  // YYYY-MM-DD

  // Keeps the texts of `values` in `texts`; none may be longer than MAX_TEXT_BYTES, and the
  // date must have DATE_BYTES (std::length_error otherwise).
  Transaction(const TransactionValues& values, TextStore& texts);

  std::string_view iban() const { return text(Column::iban); }
  std::string_view bic() const { return text(Column::bic); }
  Amount amount() const { return amount_; }
  std::string_view name() const { return text(Column::name); }
  std::string_view mandate_reference() const { return text(Column::mandate_reference); }
  std::string_view signature_date() const { return {texts_, DATE_BYTES}; }
  std::string_view end_to_end_reference() const { return text(Column::end_to_end_reference); }
  std::string_view remittance_text() const { return text(Column::remittance_text); }

  // The text held in `column`, any but Column::amount (std::invalid_argument for that).
  std::string_view text(Column column) const;
  TransactionValues values() const;

 private:
  // The texts after the date, in the order of the columns.
  static constexpr Column TEXT_COLUMNS[] = {Column::iban,
                                            Column::bic,
                                            Column::name,
                                            Column::mandate_reference,
                                            Column::end_to_end_reference,
                                            Column::remittance_text};

  const char* texts_;
  std::uint32_t lengths_[std::size(TEXT_COLUMNS)];
  Amount amount_;
};

// The text `transaction` holds in `column`. The amount is held as a number: its text, as
// the document writes it, is formatted into `scratch`.
std::string_view text_of(const Transaction& transaction, Column column, std::string& scratch);

// Where each record of a list stands, and how messages say so.
class RecordPlaces {
 public:
  TableName table;

  // Notes `row` as the row number of the next transaction.
  void add(std::size_t row);
  // The row number of the transaction at `index` (std::out_of_range past the last).
  std::size_t row(std::size_t index) const;
  std::size_t size() const { return count_; }

  // "CSV-Datei mitglieder.tsv, Zeile 3" for the transaction at `index`.
  std::string of_record(std::size_t index) const { return table.describe_row(row(index)); }
  // "CSV-Datei mitglieder.tsv, Zeile 3, Spalte IBAN" for a value of that transaction.
  std::string of_value(std::size_t index, Column column) const {
    return table.describe_cell(row(index), column_name(column));
  }

 private:
  // From the transaction at `first_index` on, the rows count up from `first_row` one by one:
  // a list without gaps costs one run, not a number per member.
  struct Run {
    std::size_t first_index;
    std::size_t first_row;
  };
  std::vector<Run> runs_;
  std::size_t count_ = 0;
};

// The records of a list in order with their places, count and exact sum.
struct DebtorList {
  TextStore texts;
  std::vector<Transaction> transactions;
  RecordPlaces places;
  std::size_t count = 0;
  Amount total;
  // The rows of a sheet that hold values but no IBAN, BIC and Mandatsreferenz, such as a sum
  // row below the members or a member without a mandate yet: not records.
  std::vector<std::size_t> skipped_rows;
};

// "⚠️ Zeile 14 übersprungen: ohne IBAN, BIC und Mandatsreferenz (etwa eine Summenzeile)." for
// the rows skipped (at least one), the first FURTHER_ROWS_SHOWN of them by number.
std::string skipped_rows_notice(const std::vector<std::size_t>& rows);

// Reads the list at `path`; ends the run on the first failure.
DebtorList read_transactions(const std::string& path);

// Reads a whole list held in `bytes`; `file_name` names it in messages.
DebtorList parse_transactions(std::string bytes, std::string_view file_name);

}  // namespace lastschrift
