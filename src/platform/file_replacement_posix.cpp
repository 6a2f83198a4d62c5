// Writing a file through a temporary sibling and an atomic rename.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/failure.h"
#include "platform/file_descriptor_posix.h"
#include "platform/file_replacement.h"
#include "platform/system_error.h"

namespace lastschrift {
namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t permissions_of_a_new_file() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file, removed again unless it has been renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    std::string pattern = directory_of(target) + "/." + file_name_of(target) + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return;
    file_.reset(fd);
    path_ = name.data();
  }
  ~TemporaryFile() {
    file_.close();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  FileDescriptor& file() { return file_; }
  const std::string& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  FileDescriptor file_;
  std::string path_;
};

[[noreturn]] void fail_writing(const std::string& path, int error_number) {
  error("Ausgabedatei " + path +
        " kann nicht geschrieben werden: " + system_error_text(error_number));
}

}  // namespace

void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function) {
  TemporaryFile temporary(path);
  if (!temporary.file().is_open()) fail_writing(path, errno);
  const int fd = temporary.file().get();

  FileSink sink(fd, write_function);
  produce(sink);
  if (!sink.flush()) fail_writing(path, sink.failure());
  if (::fchmod(fd, permissions_of_a_new_file()) != 0) fail_writing(path, errno);
  if (::fsync(fd) != 0) fail_writing(path, errno);
  if (temporary.file().close() != 0) fail_writing(path, errno);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) fail_writing(path, errno);
  temporary.keep();
}

}  // namespace lastschrift
