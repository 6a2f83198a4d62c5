// Telling the list's format by its content and handing it to the reader for that format.
#include "tables/table_file.h"

#include <optional>

#include "base/failure.h"
#include "platform/input_file.h"
#include "tables/text_table.h"

namespace lastschrift {

TableName read_table_file(const std::string& path, const RowVisitor& visit) {
  std::optional<std::string> bytes = read_file_if_openable(path);
  if (!bytes) error("CSV-Datei " + path + " kann nicht geöffnet werden");
  return read_table(std::move(*bytes), path, visit);
}

TableName read_table(std::string bytes, std::string_view file_name, const RowVisitor& visit) {
  return read_text_table(bytes, file_name, visit);
}

}  // namespace lastschrift
