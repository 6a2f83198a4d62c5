// The member list as tab-separated UTF-8 text, read into rows of text cells.
#pragma once

#include <string>
#include <string_view>

#include "tables/table.h"

namespace lastschrift {

// Checks that `text` is UTF-8 text, naming the line and what the file probably is when it is
// not ("CSV-Datei {file_name}, Zeile 3: …"), then splits it in place and hands its records
// to `visit`: the first line is the header (row 1, also when empty); later lines without
// any character are skipped, the others are numbered 2, 3, … in order, however many lines
// each takes. Every field is a text cell, also an empty one. `text` is rewritten.
TableName read_text_table(std::string& text, std::string_view file_name, const RowVisitor& visit);

}  // namespace lastschrift
