// The read loop and the read-failure line shared by the systems' input file readers.
#include "platform/input_reading.h"

#include "base/failure.h"
#include "platform/system_error.h"
#include "platform/virtual_memory.h"

namespace lastschrift {

void fail_reading(const std::string& path, int error_number) {
  error("Datei " + path + " kann nicht gelesen werden: " + system_error_text(error_number));
}

std::string read_until_end(
    std::size_t expected,
    const std::function<std::size_t(char* data, std::size_t room)>& read_some) {
  std::string content;
  content.reserve(expected);
  prefer_huge_pages(content.data(), content.capacity());
  content.resize(expected);
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    const std::size_t got = read_some(content.data() + used, content.size() - used);
    if (got == 0) break;
    used += got;
  }
  content.resize(used);
  return content;
}

}  // namespace lastschrift
