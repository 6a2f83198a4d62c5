// Telling the list's format by its content and handing it to the reader for that format.
#include "tables/table_file.h"

#include <optional>

#include "base/failure.h"
#include "platform/input_file.h"
#include "tables/ods_reader.h"
#include "tables/text_table.h"
#include "tables/xlsx_reader.h"
#include "tables/zip_archive.h"

namespace lastschrift {
namespace {

// The first bytes of an OLE compound file: an old Excel workbook (.xls), and also an .xlsx
// that Excel saved with a password, which it encrypts inside such a file.
constexpr std::string_view OLE_SIGNATURE = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

TableName read_spreadsheet(std::string_view bytes, std::string_view file_name,
                           const RowVisitor& visit) {
  const ZipArchive archive(bytes, std::string(file_name));
  if (looks_like_ods(archive)) return read_ods(archive, visit);
  if (looks_like_xlsx(archive)) return read_xlsx(archive, visit);
  error("Datei " + std::string(file_name) +
        " ist ein ZIP-Archiv, aber keine Tabelle (.xlsx oder .ods), etwa ein Word-Dokument; "
        "bitte unter CSV_FILE die Tabelle mit den Mitgliedern angeben");
}

}  // namespace

TableName read_table_file(const std::string& path, const RowVisitor& visit) {
  std::optional<std::string> bytes = read_file_if_openable(path);
  if (!bytes) error("CSV-Datei " + path + " kann nicht geöffnet werden");
  return read_table(std::move(*bytes), path, visit);
}

TableName read_table(std::string bytes, std::string_view file_name, const RowVisitor& visit) {
  if (std::string_view(bytes).starts_with(OLE_SIGNATURE)) {
    error(describe_spreadsheet(file_name) +
          " ist eine alte Excel-Datei (.xls) oder mit einem Kennwort geschützt; bitte in Excel "
          "ohne Kennwort als „Excel-Arbeitsmappe (*.xlsx)“ speichern");
  }
  if (looks_like_zip(bytes)) return read_spreadsheet(bytes, file_name, visit);
  return read_text_table(bytes, file_name, visit);
}

}  // namespace lastschrift
