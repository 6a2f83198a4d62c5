// The example the program ships (the templates, mitglieder.tsv, config.ini), and the
// refusal to collect its members under a club's real creditor data.
#pragma once

#include <span>
#include <string_view>

#include "config/sepa_config.h"
#include "debtors/transactions.h"

namespace lastschrift {

// The example club's creditor data, as the shipped config.ini holds it.
inline constexpr std::string_view EXAMPLE_CREDITOR_IBAN = "DE89370400440532013000";
inline constexpr std::string_view EXAMPLE_CREDITOR_ID = "DE98ZZZ09999999999";

// One example member, its fields as the text list writes them, in the order of
// REQUIRED_COLUMNS.
struct ExampleMember {
  std::string_view fields[COLUMN_COUNT];

  std::string_view iban() const { return fields[static_cast<std::size_t>(Column::iban)]; }
  std::string_view mandate_reference() const {
    return fields[static_cast<std::size_t>(Column::mandate_reference)];
  }
};

// Every example member the project ships, in the order of the example list. tools/make-template
// writes examples/mitglieder.tsv and the .ods/.xlsx templates from this table.
std::span<const ExampleMember> example_members();

// Whether a record with this IBAN and Mandatsreferenz is one of the example members. IBANs
// are compared without spaces and case, as a treasurer may retype them.
bool is_example_member(std::string_view iban, std::string_view mandate_reference);

// Ends the run when `list` holds example members and config.ini other creditor data than
// the example's (CREDITOR_IBAN or CREDITOR_ID): one line naming their rows. When every
// record is an example member and CSV_FILE is a spreadsheet with a sibling of the other
// extension (mitglieder.ods beside mitglieder.xlsx), the line names that file too.
void refuse_example_members(const SepaConfig& config, const DebtorList& list);

}  // namespace lastschrift
