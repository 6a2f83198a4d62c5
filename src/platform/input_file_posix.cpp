// Reading input files through a POSIX file descriptor.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_descriptor_posix.h"
#include "platform/input_reading.h"

namespace lastschrift {
namespace {

constexpr std::size_t PIPE_BUFFER_START = 65536;

class PosixReadableFile final : public ReadableFile {
 public:
  // Takes `descriptor`, open for reading.
  PosixReadableFile(const std::string& path, int descriptor) : path_(path), file_(descriptor) {
    if (::fstat(file_.get(), &status_) != 0) fail_reading(path_, errno);
  }

  // Only a regular file or a pipe holds text to read: a device such as /dev/zero would be
  // read until memory runs out, and a directory holds no text at all.
  bool holds_text() const { return S_ISREG(status_.st_mode) || S_ISFIFO(status_.st_mode); }

  std::size_t read(char* data, std::size_t room) override {
    for (;;) {
      const ssize_t got = ::read(file_.get(), data, room);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) fail_reading(path_, errno);
    }
  }

  bool can_start_over() const override { return S_ISREG(status_.st_mode); }

  void start_over() override {
    if (::lseek(file_.get(), 0, SEEK_SET) != 0) fail_reading(path_, errno);
  }

  std::size_t expected_size() const override {
    return S_ISREG(status_.st_mode) ? static_cast<std::size_t>(status_.st_size) + 1
                                    : PIPE_BUFFER_START;
  }

 private:
  std::string path_;
  FileDescriptor file_;
  struct stat status_ {};
};

}  // namespace

std::unique_ptr<ReadableFile> open_readable_file(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  auto file = std::make_unique<PosixReadableFile>(path, descriptor);
  if (!file->holds_text()) return nullptr;
  return file;
}

}  // namespace lastschrift
