// How an .xlsx package is found and laid out: its relationships lead from the package to the
// workbook, and from the workbook to its sheets, shared strings and styles.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/package_parts.h"

namespace lastschrift {

// The most that a part read whole, other than the shared strings, may hold: relationships,
// workbook and styles of a club's list are a few KiB.
inline constexpr std::size_t max_small_part = std::size_t{16} << 20;

// The package's relationships part.
inline constexpr std::string_view package_relationships_part = "_rels/.rels";

// The part named by the officeDocument relationship (transitional or strict) of the package
// relationships `xml` of `package`, or nullopt when there is none. Ends the run when `xml` is
// malformed.
std::optional<std::string> office_document_part(std::string_view xml, const PackageName& package);

// True when the root element of the part `xml`, named `part`, of `package` is a SpreadsheetML
// workbook (transitional or strict). Ends the run when `xml` is malformed before its root
// element.
bool is_workbook_xml(std::string_view xml, std::string_view part, const PackageName& package);

// A visible worksheet: its name on the tab and its part.
struct XlsxSheet {
  std::string name;
  std::string part;
};

// What the reader of the first visible worksheet needs from the workbook.
struct XlsxWorkbook {
  std::string sheet_name;
  std::string sheet_part;
  std::vector<XlsxSheet> sheets;     // every visible worksheet in tab order, the first included
  std::string shared_strings_part;   // empty when the workbook has none
  std::string styles_part;           // empty when the workbook has none
  bool date1904 = false;             // serials count from 1904-01-01
  bool recalculate_on_load = false;  // calcPr fullCalcOnLoad: stored results are stale
};

// Reads the workbook part `part` and its relationships. Ends the run when the workbook has no
// visible worksheet ("Tabelle {file} hat kein sichtbares Blatt") or a needed part is missing.
XlsxWorkbook read_workbook(const PackageParts& parts, std::string_view part);

// The part that `target` names, relative to the folder of the part `source` (empty: the
// package root) or absolute with a leading '/', with "." and ".." resolved.
std::string resolve_target(std::string_view source, std::string_view target);

}  // namespace lastschrift
