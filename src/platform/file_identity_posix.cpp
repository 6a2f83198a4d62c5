// File kinds and identities through stat: device and inode number, links followed.
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace lastschrift {
namespace {

FileKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::regular;
  if (S_ISDIR(mode)) return FileKind::directory;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::device;
  if (S_ISFIFO(mode)) return FileKind::fifo;
  if (S_ISSOCK(mode)) return FileKind::socket;
  return FileKind::other;
}

struct FreeWithFree {
  void operator()(char* text) const { std::free(text); }
};

}  // namespace

std::optional<FoundFile> file_read_at(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  FoundFile found;
  found.kind = kind_of(status.st_mode);
  found.identity = {static_cast<std::uint64_t>(status.st_dev),
                    static_cast<std::uint64_t>(status.st_ino)};
  found.names = static_cast<std::uint64_t>(status.st_nlink);
  if (found.names > 1) {
    const std::unique_ptr<char, FreeWithFree> resolved(::realpath(path.c_str(), nullptr));
    if (resolved) found.resolved_path = resolved.get();
  }
  return found;
}

// replace_file follows a symbolic link at `path` to its target, as stat does.
std::optional<FoundFile> file_replaced_at(const std::string& path) {
  return file_read_at(path);
}

}  // namespace lastschrift
