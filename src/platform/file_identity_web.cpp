// Files in the page are known by their paths: each given file is one file under one name.
#include "platform/file_identity.h"

#include "platform/page_files.h"

namespace lastschrift {
namespace {

std::optional<FoundFile> given_file_at(const std::string& path) {
  const std::uint64_t number = page_file_number(path);
  if (number == 0) return std::nullopt;
  return FoundFile{FileKind::regular, FileIdentity{1, number}, 1, {}};
}

}  // namespace

std::optional<FoundFile> file_read_at(const std::string& path) {
  return given_file_at(path);
}

// The page replaces nothing on a disk; but an OUT_FILE that names one of the given files
// is refused as it would be beside them on a disk.
std::optional<FoundFile> file_replaced_at(const std::string& path) {
  return given_file_at(path);
}

}  // namespace lastschrift
