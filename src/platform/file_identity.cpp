// Comparing what file_read_at and file_replaced_at found, the same on every system.
#include "platform/file_identity.h"

namespace lastschrift {

bool is_the_same_name(const FoundFile& replaced, const FoundFile& read) {
  // A file the system has no identity for (a Windows device or pipe) is the same as nothing.
  if (replaced.identity != read.identity || replaced.identity == FileIdentity{}) return false;
  // With one name only, the same file is the same name, however the paths are spelt (a
  // file system that ignores case, "./", links).
  if (replaced.names <= 1 || read.names <= 1) return true;
  return replaced.resolved_path.empty() || read.resolved_path.empty() ||
         replaced.resolved_path == read.resolved_path;
}

}  // namespace lastschrift
