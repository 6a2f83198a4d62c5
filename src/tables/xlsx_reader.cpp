// Reading an .xlsx workbook: from the package relationships to the rows of its first visible
// worksheet.
#include "tables/xlsx_reader.h"

#include <optional>
#include <string>

#include "base/failure.h"
#include "tables/xlsx_package.h"
#include "tables/xlsx_sheet.h"
#include "tables/xlsx_strings.h"
#include "tables/xlsx_styles.h"

namespace lastschrift {
namespace {

// The workbook part, or nullopt when the package leads to none.
std::optional<std::string> workbook_part(const PackageParts& parts) {
  const std::optional<std::string> relationships =
      parts.read(package_relationships_part, max_small_part);
  if (!relationships) return std::nullopt;
  std::optional<std::string> part = office_document_part(*relationships, parts.name());
  if (!part) return std::nullopt;
  const std::optional<std::string> workbook = parts.read(*part, max_small_part);
  if (!workbook || !is_workbook_xml(*workbook, *part, parts.name())) return std::nullopt;
  return part;
}

}  // namespace

bool looks_like_xlsx(const PackageParts& parts) {
  // Reading a part may end the run when the package is damaged; only the XML that was read
  // is judged here, and malformed XML is no workbook.
  const std::optional<std::string> relationships =
      parts.read(package_relationships_part, max_small_part);
  if (!relationships) return false;
  std::optional<std::string> part;
  try {
    part = office_document_part(*relationships, parts.name());
  } catch (const Failure&) {
    return false;
  }
  if (!part) return false;
  const std::optional<std::string> workbook = parts.read(*part, max_small_part);
  if (!workbook) return false;
  try {
    return is_workbook_xml(*workbook, *part, parts.name());
  } catch (const Failure&) {
    return false;
  }
}

TableName read_xlsx(const PackageParts& parts, const RowVisitor& visit, HeaderSearch* search) {
  const std::optional<std::string> part = workbook_part(parts);
  if (!part) error(parts.name().describe() + " ist keine Excel-Arbeitsmappe");
  const XlsxWorkbook workbook = read_workbook(parts, *part);
  const SharedStrings strings = SharedStrings::read(parts, workbook.shared_strings_part);
  const CellFormats formats = CellFormats::read(parts, workbook.styles_part);
  if (search == nullptr) {
    TableName table = parts.name().sheet(workbook.sheet_name);
    read_xlsx_sheet(parts, workbook, workbook.sheet_part, strings, formats, table, visit);
    return table;
  }
  for (const XlsxSheet& sheet : workbook.sheets) {
    TableName table = parts.name().sheet(sheet.name);
    search->start_sheet(sheet.name);
    if (read_xlsx_sheet(parts, workbook, sheet.part, strings, formats, table, visit, search)) {
      return table;
    }
  }
  search->fail(parts.name());
}

}  // namespace lastschrift
