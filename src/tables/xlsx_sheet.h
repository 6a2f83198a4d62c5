// Streaming one worksheet of an .xlsx workbook into rows of typed cells.
#pragma once

#include "tables/package_parts.h"
#include "tables/table.h"
#include "tables/xlsx_package.h"
#include "tables/xlsx_strings.h"
#include "tables/xlsx_styles.h"

namespace lastschrift {

// Streams the sheet part of `workbook` and hands `visit` its rows as read_xlsx promises;
// `table` names the file and sheet in messages.
void read_xlsx_sheet(const PackageParts& parts, const XlsxWorkbook& workbook,
                     const SharedStrings& strings, const CellFormats& formats,
                     const TableName& table, const RowVisitor& visit);

}  // namespace lastschrift
