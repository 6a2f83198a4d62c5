// Writing a file through a temporary sibling and an atomic rename.
#include "document/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/failure.h"

namespace lastschrift {
namespace {

// Writes a file by filling a temporary one beside it and renaming that over the target once its
// data is on disk. replace_file owns the order of steps; FileSink gathers small pieces into a 1
// MiB buffer, writes them out and keeps the first error, which replace_file reads at the last
// flush. TemporaryFile removes the file on each way out that does not reach keep().
constexpr std::size_t kBufferSize = 1 << 20;
constexpr off_t kWritebackWindow = off_t{32} << 20;

// The temporary file must share the target's directory, because rename cannot cross file systems.
// "out.xml" gives ".", "/out.xml" gives "/".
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

// The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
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
    // mkstemp replaces the X's in place, hence the writable, zero-terminated copy. On failure
    // path_ stays empty and nothing is unlinked.
    fd_ = ::mkstemp(name.data());
    if (fd_ >= 0) path_ = name.data();
  }
  ~TemporaryFile() {
    close();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // Forgotten even if close failed, so the destructor does not close the number again.
    fd_ = -1;
    return result;
  }
  void keep() { path_.clear(); }

 private:
  int fd_ = -1;
  std::string path_;
};

[[noreturn]] void fail_writing(const std::string& path, int error_number) {
  error("Ausgabedatei " + path +
        " kann nicht geschrieben werden: " + system_error_text(error_number));
}

}  // namespace

FileSink::FileSink(int fd, WriteFunction write_function)
    : fd_(fd), write_function_(write_function) {
  buffer_.reserve(kBufferSize);
}

bool FileSink::append(const char* data, std::size_t size) {
  if (failure_ != 0) return false;
  // The buffer goes out first, which keeps the bytes in order; a piece of 1 MiB or more then skips
  // the buffer.
  if (buffer_.size() + size > kBufferSize) {
    if (!flush()) return false;
    if (size >= kBufferSize) return write_out(data, size);
  }
  buffer_.append(data, size);
  return true;
}

bool FileSink::flush() {
  if (failure_ != 0) return false;
  const bool written = write_out(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool FileSink::write_out(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write_function_(fd_, data, size);
    // An interrupted write is repeated, and a short one continues with the rest. A result of 0
    // sets no errno, so it counts as EIO instead of looping forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure_ = written < 0 ? errno : EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += written;
  }
  settle_written_windows();
  return true;
}

// Only an economy of memory: failures here are ignored, since the final fsync reports any
// write error, and sync_file_range does not exist for every kind of file.
void FileSink::settle_written_windows() {
  // With 70 MiB written, started_ reaches 64 MiB and dropped_ 32 MiB.
  while (written_ - started_ >= kWritebackWindow) {
    ::sync_file_range(fd_, started_, kWritebackWindow, SYNC_FILE_RANGE_WRITE);
    started_ += kWritebackWindow;
  }
  // The window before the one being written back has had time to reach the disk.
  while (started_ - dropped_ > kWritebackWindow) {
    ::sync_file_range(
        fd_, dropped_, kWritebackWindow,
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    ::posix_fadvise(fd_, dropped_, kWritebackWindow, POSIX_FADV_DONTNEED);
    dropped_ += kWritebackWindow;
  }
}

void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function) {
  TemporaryFile temporary(path);
  if (temporary.fd() < 0) fail_writing(path, errno);

  FileSink sink(temporary.fd(), write_function);
  produce(sink);
  // Also reports a failure from an earlier append, so `produce` need not check.
  if (!sink.flush()) fail_writing(path, sink.failure());
  if (::fchmod(temporary.fd(), permissions_of_a_new_file()) != 0) fail_writing(path, errno);
  // Must come before the rename, or a crash could leave the new name on incomplete data.
  if (::fsync(temporary.fd()) != 0) fail_writing(path, errno);
  if (temporary.close() != 0) fail_writing(path, errno);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) fail_writing(path, errno);
  // The temporary name is gone after the rename, so the destructor must not unlink it.
  temporary.keep();
}

}  // namespace lastschrift
