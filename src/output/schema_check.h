// Checking the document against the XML Schema of its message version.
#pragma once

#include <libxml/tree.h>

#include "config/sepa_config.h"

namespace lastschrift {

// Loads XSD_FILE (from local files only, never the network) and validates `document` in
// memory against it. Returns when the document is valid; otherwise ends the run with the
// last validation error, located in OUT_FILE and, inside a transaction, in the debtor list.
void validate_document(const SepaConfig& config, xmlDoc* document);

}  // namespace lastschrift
