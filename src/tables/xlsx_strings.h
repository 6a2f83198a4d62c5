// The texts of an .xlsx workbook: its shared-strings table and the escapes of every text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/package_parts.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {

// Whether `element` is in one of the two SpreadsheetML namespaces: transitional and strict.
bool is_spreadsheet_element(const XmlElement& element);

// Rewrites `text` from `from` on as its reader sees it: each `_xHHHH_` becomes the character
// U+HHHH (so `_x005F_` is a literal underscore; a surrogate pair written as two escapes is
// one character; U+0000 and a lone surrogate stay as written), then CR LF and CR become LF.
// The text only shrinks, so this works in place.
void decode_xlsx_text(std::string& text, std::size_t from = 0);

// The shared-strings table, held whole in one buffer: rich-text runs joined, phonetic runs
// left out, each text decoded by decode_xlsx_text.
class SharedStrings {
 public:
  // Reads the part `part` of `parts` (an empty table when there is none). Ends the run when
  // it is malformed, or holds more than 16,777,216 texts or more than 256 MiB of them.
  static SharedStrings read(const PackageParts& parts, std::string_view part);

  // The text number `index`, or nullopt when there is none.
  std::optional<std::string_view> at(std::size_t index) const;
  std::size_t size() const { return ends_.size(); }

 private:
  friend class SharedStringsBuilder;
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace lastschrift
