// Where an element of the document stands in the written file and in the debtor list.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <optional>
#include <string>

#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "xml/xml_errors.h"

namespace lastschrift {

// Where an element appears: its line in the indented output file, and the index of the
// record (its DrctDbtTxInf among all) when it lies inside one.
struct ElementPosition {
  std::size_t output_line = 0;
  std::optional<std::size_t> record_index;
};

// Finds `node` (an element, or a text or attribute inside one) in `document`, counting
// lines as the indented serialisation lays them out: the XML declaration is line 1.
// Found from the tree, not from libxml2's line field, which holds 16 bits only.
std::optional<ElementPosition> position_of(const xmlDoc* document, const xmlNode* node);

// Where the schema error `report` lies, as the start of its failure line. For a node with
// a value: its origin (see describe_origin), what the error says about the value in German,
// and its place in the file: "config.ini, Schlüssel MSG_ID: Wert ist zu lang ({OUT_FILE},
// Zeile 5): ". For another element inside a transaction: the record's place, as
// "CSV-Datei {CSV_FILE}, Zeile {record} ({OUT_FILE}, Zeile {line}): "; for any other:
// "{OUT_FILE}, Zeile {line}: "; for an error without a node: "{OUT_FILE}: ".
std::string describe_location(const SepaConfig& config, const RecordPlaces& places,
                              const xmlDoc* document, const XmlErrorReport& report);

}  // namespace lastschrift
