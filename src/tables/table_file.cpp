// Telling the list's format by its content and handing it to the reader for that format.
#include "tables/table_file.h"

#include <optional>

#include "base/failure.h"
#include "platform/directory.h"
#include "platform/input_file.h"
#include "tables/list_advice.h"
#include "tables/ods_reader.h"
#include "tables/sheet_header.h"
#include "tables/text_table.h"
#include "tables/xlsx_reader.h"
#include "tables/zip_archive.h"

namespace lastschrift {
namespace {

// The first bytes of an OLE compound file: an old Excel workbook (.xls), and also an .xlsx
// that Excel saved with a password, which it encrypts inside such a file.
constexpr std::string_view OLE_SIGNATURE = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

TableName read_spreadsheet(std::string_view bytes, std::string_view file_name,
                           const RowVisitor& visit, std::span<const std::string_view> names) {
  const ZipArchive archive(bytes, std::string(file_name));
  HeaderSearch search(names);
  HeaderSearch* const header_search = names.empty() ? nullptr : &search;
  if (looks_like_ods(archive)) return read_ods(archive, visit, header_search);
  if (looks_like_xlsx(archive)) return read_xlsx(archive, visit, header_search);
  error("Datei " + std::string(file_name) +
        " ist ein ZIP-Archiv, aber keine Tabelle (.xlsx oder .ods), etwa ein Word-Dokument; "
        "bitte unter CSV_FILE die Tabelle mit den Mitgliedern angeben");
}

bool has_extension(std::string_view file_name, std::string_view extension) {
  if (file_name.size() <= extension.size()) return false;
  const std::string_view end = file_name.substr(file_name.size() - extension.size());
  for (std::size_t index = 0; index < end.size(); ++index) {
    const char c = end[index];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != extension[index]) {
      return false;
    }
  }
  return true;
}

// "Tabelle {file}" for a file whose name says spreadsheet, "CSV-Datei {file}" for any other.
std::string by_kind_of_name(const std::string& file_name) {
  for (const std::string_view extension : {".xlsx", ".xlsm", ".ods", ".xls"}) {
    if (has_extension(file_name, extension)) return describe_spreadsheet(file_name);
  }
  return "CSV-Datei " + file_name;
}

// Of the files beside a missing list, the one the treasurer most likely meant: a workbook
// before a text list, the kinds the program reads best first.
std::optional<std::string> likely_meant(const std::string& path) {
  const std::vector<std::string> namesakes = namesakes_of(path);
  for (const std::string_view extension :
       {".xlsx", ".ods", ".xlsm", ".xls", ".tsv", ".csv", ".txt"}) {
    for (const std::string& namesake : namesakes) {
      if (has_extension(namesake, extension)) return namesake;
    }
  }
  return std::nullopt;
}

// Why the list at `path` could not be opened, and what to do about it.
std::string why_not_opened(const std::string& path) {
  switch (what_stands_at(path)) {
    case PathKind::nothing: {
      std::string reason = "die Datei gibt es nicht";
      if (const std::optional<std::string> meant = likely_meant(path)) {
        reason += "; daneben liegt " + *meant + ": " + enter_as_list(*meant);
      }
      return reason;
    }
    case PathKind::folder:
      return "das ist ein Ordner, keine Datei";
    case PathKind::file:
      return "die Datei lässt sich nicht lesen (fehlt die Berechtigung?)";
    case PathKind::other:
      break;
  }
  return "das ist keine gewöhnliche Datei";
}

std::string old_workbook_advice(std::string_view file_name) {
  std::string advice = "; bitte in Excel ohne Kennwort als „Excel-Arbeitsmappe (*.xlsx)“ speichern";
  if (has_extension(file_name, ".xlsx")) return advice;
  return advice + " und " + enter_as_list(with_extension(file_name, "xlsx"));
}

}  // namespace

TableName read_table_file(const std::string& path, const RowVisitor& visit,
                          std::span<const std::string_view> header_names) {
  std::optional<std::string> bytes = read_file_if_openable(path);
  if (!bytes) {
    error(by_kind_of_name(path) + " kann nicht geöffnet werden: " + why_not_opened(path));
  }
  return read_table(std::move(*bytes), path, visit, header_names);
}

TableName read_table(std::string bytes, std::string_view file_name, const RowVisitor& visit,
                     std::span<const std::string_view> header_names) {
  if (std::string_view(bytes).starts_with(OLE_SIGNATURE)) {
    error(describe_spreadsheet(file_name) +
          " ist eine alte Excel-Datei (.xls) oder mit einem Kennwort geschützt" +
          old_workbook_advice(file_name));
  }
  if (looks_like_zip(bytes)) return read_spreadsheet(bytes, file_name, visit, header_names);
  return read_text_table(bytes, file_name, visit);
}

}  // namespace lastschrift
