// Writing the document to OUT_FILE, checked against the schema on the way.
#pragma once

#include <libxml/xmlschemas.h>

#include "config/sepa_config.h"
#include "document/document.h"

namespace lastschrift {

// Creates the directory "output" (with parents), then replaces OUT_FILE with `document`,
// written in one pass through a temporary file in the same directory, so that a failed or
// interrupted write, or a value that ends the run, leaves any earlier file intact. Each
// element is handed to the check against `schema` as it is written (none without one);
// returns what the check found, once the file is in place. Immediately before the new file
// takes the name, OUT_FILE is compared with the inputs (input_replaced_by): one of them is
// refused with that line, and an "output" folder made by this call is removed.
SchemaFindings write_document(const SepaConfig& config, const PainDocument& document,
                              xmlSchema* schema);

}  // namespace lastschrift
