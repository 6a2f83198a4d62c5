// The debtor list: a tab-separated file with a header, one direct debit per record.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/sepa_config.h"
#include "rules/amount.h"

namespace lastschrift {

// One accepted record. The text fields point into the owning DebtorList's text.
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

// The records of a list in file order with their count and exact sum. The record
// numbered n in messages (the first data record is 2) is transactions[n - 2].
struct DebtorList {
  std::unique_ptr<std::string> text;  // the file's bytes, unquoted in place
  std::vector<Transaction> transactions;
  std::size_t count = 0;
  Amount total;
};

// The column names a list must have, in the order in which missing ones are reported.
// clang-format off
inline constexpr std::string_view REQUIRED_COLUMNS[] = {
    "IBAN", "BIC", "Beitrag", "Name,Vorname", "Mandatsreferenz", "Datum_Mandatsunterschrift",
    "EndToEnd_Referenz", "Verwendungszweck"};
// clang-format on

// Reads the list at config.CSV_FILE; ends the run on the first failure.
DebtorList read_transactions(const SepaConfig& config);

// Parses a whole list held in `text`; `file_name` names it in messages.
DebtorList parse_transactions(std::string text, std::string_view file_name);

}  // namespace lastschrift
