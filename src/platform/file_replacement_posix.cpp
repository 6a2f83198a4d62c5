// Writing a file through a temporary one in the same directory and an atomic rename.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/file_descriptor_posix.h"
#include "platform/file_writing.h"
#include "platform/interruption.h"

namespace lastschrift {
namespace {

constexpr int MAX_LINK_HOPS = 40;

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

std::optional<std::string> link_text(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The file that writing to `path` reaches: a symbolic link is followed to its target,
// which is then replaced in its own directory while the link stays as it is.
std::string final_target(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    const std::optional<std::string> target = link_text(current);
    if (!target) fail_writing(path, errno);
    current = !target->empty() && target->front() == '/' ? *target
                                                         : directory_of(current) + "/" + *target;
  }
  fail_writing(path, ELOOP);
}

mode_t permissions_of_a_new_file() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The new content until it is in place. Where the file system allows it, the file has no
// name at all while it is written (O_TMPFILE); it gets a hidden name beside the target only
// just before the rename. Elsewhere it has that name from the start.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& target, TemporaryName naming)
      : directory_(directory_of(target)),
        hidden_prefix_(directory_ + "/." + file_name_of(target) + ".tmp-") {
    // Naming the unnamed file later goes through /proc/self/fd.
    if (naming == TemporaryName::when_complete && ::access("/proc/self/fd", X_OK) == 0) {
      file_.reset(::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    }
    if (file_.is_open()) return;
    error_ = make_under_fresh_name(
        hidden_prefix_,
        [&](const std::string& name) {
          file_.reset(::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
          return file_.is_open() ? 0 : errno;
        },
        name_);
  }

  ~TemporaryFile() {
    file_.close();
    if (!name_.empty()) ::unlink(name_.c_str());
    forget_file_to_remove();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The open file, or -1 with error() telling why it could not be made.
  int fd() const { return file_.get(); }
  int error() const { return error_; }
  const std::string& directory() const { return directory_; }

  // Closes the finished file and renames it over `target`; errno on failure, else 0.
  int put_in_place(const std::string& target) {
    if (name_.empty()) {
      const std::string descriptor_path = "/proc/self/fd/" + std::to_string(file_.get());
      const int linked = make_under_fresh_name(
          hidden_prefix_,
          [&](const std::string& name) {
            return ::linkat(AT_FDCWD, descriptor_path.c_str(), AT_FDCWD, name.c_str(),
                            AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
          },
          name_);
      if (linked != 0) return linked;
    }
    if (file_.close() != 0) return errno;
    if (::rename(name_.c_str(), target.c_str()) != 0) return errno;
    name_.clear();
    return 0;
  }

 private:
  std::string directory_;
  std::string hidden_prefix_;
  FileDescriptor file_;
  std::string name_;  // empty while the file has no name, and once it is in place
  int error_ = 0;
};

// The new file takes over the permission bits and, where allowed, the group of the file it
// replaces (it may hold members' names and IBANs and have been made private); a file that
// is new gets the permissions of any new file.
int take_over_access(int fd, const std::string& target) {
  struct stat earlier {};
  if (::stat(target.c_str(), &earlier) != 0) {
    if (errno != ENOENT) return errno;
    return ::fchmod(fd, permissions_of_a_new_file()) == 0 ? 0 : errno;
  }
  if (::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0 && errno != EPERM) return errno;
  return ::fchmod(fd, earlier.st_mode & 07777) == 0 ? 0 : errno;
}

// Makes the rename itself durable. File systems that cannot flush a directory say EINVAL.
int flush_directory(const std::string& directory, FlushFunction flush) {
  FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.is_open()) return errno;
  if (flush(folder.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

}  // namespace

int flush_to_disk(int file) {
  return ::fsync(file);
}

void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function, TemporaryName naming, DiskFlushes flushes,
                  const std::function<void()>& last_check) {
  const std::string target = final_target(path);
  TemporaryFile temporary(target, naming);
  const int fd = temporary.fd();
  if (fd < 0) fail_writing(path, temporary.error());

  FileSink sink(fd, write_function);
  produce(sink);
  if (!sink.flush()) fail_writing(path, sink.failure());
  if (const int failure = take_over_access(fd, target)) fail_writing(path, failure);
  if (flushes.file(fd) != 0) fail_writing(path, errno);
  if (last_check) last_check();
  if (const int failure = temporary.put_in_place(target)) fail_writing(path, failure);
  if (const int failure = flush_directory(temporary.directory(), flushes.directory))
    fail_writing(path, failure);
}

}  // namespace lastschrift
