// Where an element of the document stands in the written file and in the debtor list.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <optional>
#include <string>

#include "config/sepa_config.h"
#include "output/xml_errors.h"

namespace lastschrift {

// Where an element appears: its line in the indented output file, and the debtor-list
// record number when it lies inside a DrctDbtTxInf.
struct ElementPosition {
  std::size_t output_line = 0;
  std::optional<std::size_t> record_number;
};

// Finds `node` (an element, or a text or attribute inside one) in `document`, counting
// lines as the indented serialisation lays them out: the XML declaration is line 1.
// Found from the tree, not from libxml2's line field, which holds 16 bits only.
std::optional<ElementPosition> position_of(const xmlDoc* document, const xmlNode* node);

// "{OUT_FILE}, Zeile {line}: " or "{OUT_FILE}, Zeile {line} (CSV-Datei {CSV_FILE},
// Zeile {record}): " for the error's node; just "{OUT_FILE}: " when the error has none.
std::string describe_location(const SepaConfig& config, const xmlDoc* document,
                              const XmlErrorReport& report);

}  // namespace lastschrift
