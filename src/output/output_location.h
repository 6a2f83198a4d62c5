// Where a schema problem stands in the written file and in the debtor list.
#pragma once

#include <string>

#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "document/document.h"

namespace lastschrift {

// Where the schema problem `problem` lies, as the start of its failure line. For an element
// with a value: its origin (see describe_origin), what the message says about the value in
// German, and its place in the file: "config.ini, Schlüssel MSG_ID: Wert ist zu lang
// ({OUT_FILE}, Zeile 5): ". For another element inside a transaction: the record's place, as
// "CSV-Datei {CSV_FILE}, Zeile {record} ({OUT_FILE}, Zeile {line}): "; for any other:
// "{OUT_FILE}, Zeile {line}: "; for a problem outside every element: "{OUT_FILE}: ". An
// attribute that the message names ("Element '…', attribute 'Ccy': …") counts with its own
// origin where the layout has it. `further` follows the German reason, or the record's
// place: " (und 2 weitere: Zeile 9, 12)".
std::string describe_location(const SepaConfig& config, const RecordPlaces& places,
                              const SchemaProblem& problem, const std::string& further = "");

}  // namespace lastschrift
