// What OUT_FILE may replace: only a regular file, and never one of the program's inputs.
#pragma once

#include <optional>
#include <string>

#include "config/sepa_config.h"

namespace lastschrift {

// Ends the run, before anything is written, when OUT_FILE names a folder or something other
// than a regular file (a device, a FIFO, a socket), or when writing it would replace the
// very file config.ini, the member list (CSV_FILE) or the schema file (XSD_FILE) is, however
// the paths are spelt and whatever links lead there. Each case is one line that names what
// is in the way and says to choose another name under OUT_FILE. A second hard link of an
// input is no input: replacing it leaves the input as it is. Returns when OUT_FILE does not
// exist yet, or cannot be looked at (writing it then says why).
void check_output_target(const SepaConfig& config);

// The line that refuses OUT_FILE because it is config.ini, the member list or the schema
// file (see above), as it stands now; nullopt when it is none of them. Asked again where the
// file is replaced, once its folders exist: a path such as output/../mitglieder.tsv reaches
// the list only then.
std::optional<std::string> input_replaced_by(const SepaConfig& config);

}  // namespace lastschrift
