// Streaming one worksheet of an .xlsx workbook into rows of typed cells.
#pragma once

#include "tables/package_parts.h"
#include "tables/sheet_header.h"
#include "tables/table.h"
#include "tables/xlsx_package.h"
#include "tables/xlsx_strings.h"
#include "tables/xlsx_styles.h"

namespace lastschrift {

// Streams the sheet part `sheet_part` of `workbook` and hands `visit` its rows as read_xlsx
// promises; `table` names the file and sheet in messages. With a `search`, the header is the
// first row it accepts among the first HEADER_ROWS_SEARCHED, the rows above it are not handed
// on, and false is returned when there is none; without, the header is row 1.
bool read_xlsx_sheet(const PackageParts& parts, const XlsxWorkbook& workbook,
                     std::string_view sheet_part, const SharedStrings& strings,
                     const CellFormats& formats, const TableName& table, const RowVisitor& visit,
                     HeaderSearch* search = nullptr);

}  // namespace lastschrift
