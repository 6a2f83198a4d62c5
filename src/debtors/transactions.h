// The debtor list: a table with a header, one direct debit per record, whatever its format.
#pragma once

#include <cstddef>
#include <iterator>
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

// One accepted record. The text fields point into the owning DebtorList's texts.
struct Transaction {
  std::string_view iban;                  // IBAN
  std::string_view bic;                   // BIC
  Amount amount;                          // Beitrag, rounded to cents
  std::string_view name;                  // Name,Vorname
  std::string_view mandate_reference;     // Mandatsreferenz
  std::string signature_date;             // Datum_Mandatsunterschrift, as YYYY-MM-DD
  std::string_view end_to_end_reference;  // EndToEnd_Referenz
  std::string_view remittance_text;       // Verwendungszweck
};

// The text `transaction` holds in `column`. The amount is held as a number: its text, as
// the document writes it, is formatted into `scratch`.
std::string_view text_of(const Transaction& transaction, Column column, std::string& scratch);

// Where each record of a list stands, and how messages say so.
struct RecordPlaces {
  TableName table;
  std::vector<std::size_t> rows;  // the row number of each transaction, in order

  // "CSV-Datei mitglieder.tsv, Zeile 3" for the transaction at `index`.
  std::string of_record(std::size_t index) const { return table.describe_row(rows.at(index)); }
  // "CSV-Datei mitglieder.tsv, Zeile 3, Spalte IBAN" for a value of that transaction.
  std::string of_value(std::size_t index, Column column) const {
    return table.describe_cell(rows.at(index), column_name(column));
  }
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
