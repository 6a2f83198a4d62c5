// The OpenDocument spreadsheet (.ods) as a member list: its first visible sheet, streamed.
#pragma once

#include <string_view>

#include "tables/package_parts.h"
#include "tables/sheet_header.h"
#include "tables/table.h"

namespace lastschrift {

// True when the package is an OpenDocument spreadsheet or spreadsheet template: its part
// `mimetype` says so exactly or, without that part, META-INF/manifest.xml gives that media
// type to the package's root "/". A text document (.odt) or any other package is none.
bool looks_like_ods(const PackageParts& parts);

// Reads the first visible sheet of the .ods `parts` and hands its rows to `visit`: the header
// row (the sheet's row 1) first, then every later row with a value within the header's
// columns, with the sheet's own row numbers and typed cells as table.h describes them.
// Returns the file and sheet name. Ends the run with one German line naming the file for a
// password-protected file, a part that is missing, holds a DTD or is not well-formed XML, no
// visible sheet, a sheet without header, a sheet larger than 1,048,576 rows or 16,384
// columns, or a cell that cannot be read or holds more than 1 MiB of text.
TableName read_ods(const PackageParts& parts, const RowVisitor& visit,
                   HeaderSearch* search = nullptr);

}  // namespace lastschrift
