// The advice with which lines about the member list's file end: which file to enter in
// config.ini, and how to turn what the program cannot read into a workbook it can.
#pragma once

#include <string>
#include <string_view>

namespace lastschrift {

// `file_name` with what follows the dot of its last part replaced by `extension`, or with
// `extension` added when that part has no dot: ("daten/liste.tsv", "xlsx") → "daten/liste.xlsx".
std::string with_extension(std::string_view file_name, std::string_view extension);

// "in config.ini CSV_FILE = {file_name} eintragen"
std::string enter_as_list(std::string_view file_name);

// "bitte in Excel als „Excel-Arbeitsmappe (*.xlsx)“ speichern und in config.ini CSV_FILE =
// {name}.xlsx eintragen", for the list now read from `file_name`.
std::string save_as_workbook(std::string_view file_name);

}  // namespace lastschrift
