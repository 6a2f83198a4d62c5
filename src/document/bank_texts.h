// The German banks' rules on the debtor list, and the texts of the document in the
// characters these banks take: a step over the texts before the document is made.
#pragma once

#include <cstddef>
#include <string>

#include "config/sepa_config.h"
#include "debtors/transactions.h"

namespace lastschrift {

// What was written in another form, for the summary.
struct CharacterReplacements {
  std::size_t count = 0;  // replaced characters
  // The first few places with what was replaced there, e.g. "Zeile 7, Spalte Name,Vorname:
  // „ş“ → „s“; config.ini, Schlüssel CREDITOR_NAME: „é“ → „e“; …"; empty when count is 0.
  std::string places;
};

// The places shown in CharacterReplacements::places, and the replacements shown per place.
inline constexpr std::size_t REPLACEMENT_PLACES_SHOWN = 3;
inline constexpr std::size_t REPLACEMENTS_SHOWN_PER_PLACE = 3;

// With BankRules::gbic in `config`: ends the run on the first of these rules that a record
// breaks, naming its first place and the further rows where the same rule fails:
// Name,Vorname longer than 70 or Verwendungszweck longer than 140 characters as they will be
// written, a Mandatsreferenz or EndToEnd_Referenz the banks refuse, an amount outside 0.01
// to 999,999,999.99, a character without a Latin form in Name,Vorname or Verwendungszweck.
// Then writes CREDITOR_NAME and every Name,Vorname and Verwendungszweck in the banks'
// characters (replacing the texts in `config` and `list`) and returns what was replaced.
// With BankRules::iso it changes nothing and returns no replacement.
CharacterReplacements apply_bank_rules(SepaConfig& config, DebtorList& list);

}  // namespace lastschrift
