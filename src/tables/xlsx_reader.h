// The member list read straight from an .xlsx workbook (also .xlsm and .xltx; macros are
// never run): the first visible worksheet as rows of typed cells.
#pragma once

#include <string_view>

#include "tables/package_parts.h"
#include "tables/sheet_header.h"
#include "tables/table.h"

namespace lastschrift {

// True when the package's officeDocument relationship leads to a part that exists and is a
// SpreadsheetML workbook, transitional or strict. A .docx is none. Malformed relationships or
// a malformed workbook part count as none; only a damaged package ends the run.
bool looks_like_xlsx(const PackageParts& parts);

// Reads the first visible worksheet of the workbook in `parts` and hands `visit` its header
// row (row 1) and every later row with a value within the header's columns, numbered as the
// sheet numbers them. Ends the run, with one German line naming the package's file
// (and sheet), when the workbook has no visible worksheet, the sheet has no header, a part is
// malformed or holds a DTD, a row or cell lies beyond the sheet's bounds, or a cell cannot
// be read. Returns the file and the sheet's name.
// With a `search`, the first visible worksheet whose header it finds (see HeaderSearch).
TableName read_xlsx(const PackageParts& parts, const RowVisitor& visit,
                    HeaderSearch* search = nullptr);

}  // namespace lastschrift
