// Input files in the page: the ones the user gave it, already in memory.
#include "platform/input_file.h"

#include "platform/page_files.h"

namespace lastschrift {

std::optional<std::string> read_file_if_openable(const std::string& path, std::size_t at_most) {
  const std::string* content = page_file(path);
  if (content == nullptr) return std::nullopt;
  return content->substr(0, at_most);
}

}  // namespace lastschrift
