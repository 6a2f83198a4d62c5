/*
 * Builds German advice from a file name; save_as_workbook passes the name with its new extension
 * through enter_as_list, so both kinds of advice share one wording.
 */
#include "tables/list_advice.h"

namespace lastschrift {

std::string with_extension(std::string_view file_name, std::string_view extension) {
  // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, the start of the
  // name.
  const std::size_t last_part = file_name.find_last_of("/\\") + 1;
  const std::size_t dot = file_name.rfind('.');
  // A dot in a directory name or at the very start of the last part does not count:
  // "daten.v1/liste" becomes "daten.v1/liste.xlsx", and ".liste" becomes ".liste.xlsx".
  const std::size_t end = dot != std::string_view::npos && dot > last_part ? dot : file_name.size();
  return std::string(file_name.substr(0, end)) + "." + std::string(extension);
}

std::string enter_as_list(std::string_view file_name) {
  return "in config.ini CSV_FILE = " + std::string(file_name) + " eintragen";
}

std::string save_as_workbook(std::string_view file_name) {
  return "bitte in Excel als „Excel-Arbeitsmappe (*.xlsx)“ speichern und " +
         enter_as_list(with_extension(file_name, "xlsx"));
}

}  // namespace lastschrift
