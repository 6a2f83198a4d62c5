// Writing the finished document to OUT_FILE.
#pragma once

#include <libxml/tree.h>

#include "config/sepa_config.h"

namespace lastschrift {

// Creates the directory "output" (with parents), then replaces OUT_FILE with the
// indented UTF-8 serialisation of `document`, through a temporary file in the same
// directory, so that a failed write leaves any earlier file intact. Immediately before the
// new file takes the name, OUT_FILE is compared with the inputs (input_replaced_by): one of
// them is refused with that line, and an "output" folder made by this call is removed.
void write_document(const SepaConfig& config, xmlDoc* document);

}  // namespace lastschrift
