// Checking the document against the XML Schema of its message version.
#pragma once

#include <libxml/tree.h>

#include "config/sepa_config.h"
#include "debtors/transactions.h"

namespace lastschrift {

// Loads XSD_FILE (from local files only, never the network) and validates `document` in
// memory against it. Returns when the document is valid; otherwise ends the run with the
// last validation error, prefixed by where the value came from (a key of config.ini, a
// column of a record of the list at its place in `places`, ...) and its line in OUT_FILE
// (see describe_location).
void validate_document(const SepaConfig& config, const RecordPlaces& places, xmlDoc* document);

}  // namespace lastschrift
