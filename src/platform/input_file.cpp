// Reading input files whole, the same on every system.
#include "platform/input_file.h"

#include "platform/input_reading.h"

namespace lastschrift {

std::optional<std::string> read_file_if_openable(const std::string& path, std::size_t at_most) {
  const std::unique_ptr<ReadableFile> file = open_readable_file(path);
  if (!file) return std::nullopt;
  return file->read_rest(at_most);
}

std::string ReadableFile::read_rest(std::size_t at_most) {
  return read_until_end(expected_size(), at_most,
                        [&](char* data, std::size_t room) { return read(data, room); });
}

}  // namespace lastschrift
