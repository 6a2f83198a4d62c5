// Reading whole input files into memory with one read loop.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/failure.h"
#include "platform/file_descriptor_posix.h"
#include "platform/input_file.h"
#include "platform/system_error.h"
#include "platform/virtual_memory.h"

namespace lastschrift {
namespace {

[[noreturn]] void fail_reading(const std::string& path, int error_number) {
  error("Datei " + path + " kann nicht gelesen werden: " + system_error_text(error_number));
}

}  // namespace

std::optional<std::string> read_file_if_openable(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.is_open()) return std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) fail_reading(path, errno);
  // Only a regular file or a pipe holds text to read: a device such as /dev/zero would be
  // read until memory runs out, and a directory holds no text at all.
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) return std::nullopt;

  std::string content;
  // The size is a hint only: the file may grow or shrink while it is read.
  const std::size_t expected =
      S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : 65536;
  content.reserve(expected);
  prefer_huge_pages(content.data(), content.capacity());
  content.resize(expected);
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    const ssize_t got = ::read(file.get(), content.data() + used, content.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail_reading(path, errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  content.resize(used);
  return content;
}

}  // namespace lastschrift
