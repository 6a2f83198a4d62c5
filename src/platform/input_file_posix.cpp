// Reading whole input files into memory with one read loop.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_descriptor_posix.h"
#include "platform/input_reading.h"

namespace lastschrift {

std::optional<std::string> read_file_if_openable(const std::string& path, std::size_t at_most) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) fail_reading(path, errno);
  // Only a regular file or a pipe holds text to read: a device such as /dev/zero would be
  // read until memory runs out, and a directory holds no text at all.
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) return std::nullopt;

  const std::size_t expected =
      S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : 65536;
  return read_until_end(expected, at_most, [&](char* data, std::size_t room) {
    for (;;) {
      const ssize_t got = ::read(file.get(), data, room);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) fail_reading(path, errno);
    }
  });
}

}  // namespace lastschrift
