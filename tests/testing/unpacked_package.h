// For tests: a package whose parts are the files of an unpacked .xlsx or .ods directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "testing/memory_package.h"

namespace lastschrift {

// Every file under `directory` as the part named by its path relative to it ("xl/workbook.xml"),
// of the spreadsheet file `file`.
inline MemoryPackage unpacked_package(const std::filesystem::path& directory, std::string file) {
  MemoryPackage package(std::move(file));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    package.put(entry.path().lexically_relative(directory).generic_string(), std::move(content));
  }
  return package;
}

}  // namespace lastschrift
