// Writing the finished document to OUT_FILE.
#pragma once

#include <libxml/tree.h>

#include "config/sepa_config.h"

namespace lastschrift {

// Creates the directory "output" (with parents), then replaces OUT_FILE with the
// indented UTF-8 serialisation of `document`, through a temporary file in the same
// directory, so that a failed write leaves any earlier file intact.
void write_document(const SepaConfig& config, xmlDoc* document);

}  // namespace lastschrift
