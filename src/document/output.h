// Writing the document to OUT_FILE and checking it against the message schema.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>

#include "config/sepa_config.h"
#include "rules/amount.h"

namespace lastschrift {

// Creates the directory "output" (with parents), then replaces OUT_FILE with the
// indented UTF-8 serialisation of `document`, through a temporary file in the same
// directory, so that a failed write leaves any earlier file intact.
void write_document(const SepaConfig& config, xmlDoc* document);

// Validates `document` in memory against XSD_FILE and prints the four summary lines;
// ends the run with the last validation error, located in OUT_FILE and the debtor list.
void validate_document(const SepaConfig& config, xmlDoc* document, std::size_t count, Amount total);

}  // namespace lastschrift
