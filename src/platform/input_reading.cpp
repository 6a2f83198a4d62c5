// The read loop and the read-failure line shared by the systems' input file readers.
#include "platform/input_reading.h"

#include <algorithm>

#include "base/failure.h"
#include "platform/system_error.h"
#include "platform/virtual_memory.h"

namespace lastschrift {

void fail_reading(const std::string& path, int error_number) {
  error("Datei " + path + " kann nicht gelesen werden: " + system_error_text(error_number));
}

std::string read_until_end(
    std::size_t expected, std::size_t at_most,
    const std::function<std::size_t(char* data, std::size_t room)>& read_some) {
  std::string content;
  // At least one byte of room, even for at_most 0: a read into no room returns 0, which would pass
  // for the end.
  expected = std::clamp<std::size_t>(expected, 1, std::max<std::size_t>(at_most, 1));
  content.reserve(expected);
  // Asked before resize, whose zero fill is the first to touch the memory.
  prefer_huge_pages(content.data(), content.capacity());
  content.resize(expected);
  std::size_t used = 0;
  while (used < at_most) {
    if (used == content.size()) {
      // Comparing with half of at_most keeps the doubling from overflowing: with at_most 100, a
      // size of 40 grows to 80, then to 100.
      content.resize(content.size() <= at_most / 2 ? content.size() * 2 : at_most);
    }
    const std::size_t got = read_some(content.data() + used, content.size() - used);
    if (got == 0) break;
    used += got;
  }
  content.resize(used);
  return content;
}

}  // namespace lastschrift
