// Telling the list's format by its content and handing it to the reader for that format.
#include "tables/table_file.h"

#include <memory>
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

// False when a file beginning with `first_bytes` (as many as OLE_SIGNATURE has, or all it
// has) is certainly read as a text list.
bool may_be_spreadsheet(std::string_view first_bytes) {
  return first_bytes.starts_with(OLE_SIGNATURE) || may_be_zip(first_bytes);
}

// The first bytes of `file`, as many as tell whether it may be a spreadsheet.
std::string first_bytes_of(ReadableFile& file) {
  std::string bytes(OLE_SIGNATURE.size(), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const std::size_t got = file.read(bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

// A text list's bytes, read from its file.
class TextFile : public TextSource {
 public:
  explicit TextFile(ReadableFile& file) : file_(file) {}

  std::size_t read(char* data, std::size_t room) override { return file_.read(data, room); }
  void start_over() override { file_.start_over(); }
  std::size_t expected_size() const override { return file_.expected_size(); }

 private:
  ReadableFile& file_;
};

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
                          std::span<const std::string_view> header_names, std::size_t piece_bytes) {
  const std::unique_ptr<ReadableFile> file = open_readable_file(path);
  if (!file) {
    error(by_kind_of_name(path) + " kann nicht geöffnet werden: " + why_not_opened(path));
  }
  // A text list is read piece by piece, from a file that can be read twice; a spreadsheet
  // (a ZIP package) is read whole, and so is a pipe.
  if (file->can_start_over()) {
    const bool text = !may_be_spreadsheet(first_bytes_of(*file));
    file->start_over();
    if (text) {
      TextFile source(*file);
      return read_text_table(source, path, visit, piece_bytes);
    }
  }
  return read_table(file->read_rest(), path, visit, header_names, piece_bytes);
}

TableName read_table(std::string bytes, std::string_view file_name, const RowVisitor& visit,
                     std::span<const std::string_view> header_names, std::size_t piece_bytes) {
  if (std::string_view(bytes).starts_with(OLE_SIGNATURE)) {
    error(describe_spreadsheet(file_name) +
          " ist eine alte Excel-Datei (.xls) oder mit einem Kennwort geschützt" +
          old_workbook_advice(file_name));
  }
  if (looks_like_zip(bytes)) return read_spreadsheet(bytes, file_name, visit, header_names);
  return read_text_table(bytes, file_name, visit, piece_bytes);
}

}  // namespace lastschrift
