// For the tests of replace_file on every system: a scratch directory with a target in it,
// content large enough to pass through the sink's buffer, and reading a file back.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/file_replacement.h"
#include "testing/scratch_directory.h"

namespace lastschrift {

// The bytes of the file at `path` as they are on the disk.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Large enough to pass through the sink's buffer several times; lines end in "\n".
inline std::string big_content() {
  std::string content;
  for (int i = 0; i < 300000; ++i) content += "line " + std::to_string(i) + "\n";
  return content;
}

inline void write_in_pieces(FileSink& sink, const std::string& content) {
  for (std::size_t at = 0; at < content.size(); at += 1000) {
    sink.append(content.data() + at, std::min<std::size_t>(1000, content.size() - at));
  }
}

inline constexpr TemporaryName BOTH_NAMINGS[] = {TemporaryName::when_complete,
                                                 TemporaryName::from_the_start};

// A scratch directory with the target out.xml (not yet there) in it.
class FileReplacement : public ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    target_ = (directory() / "out.xml").string();
  }

  std::size_t files_in_directory() const {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(directory()), {}));
  }

  std::string target_;
};

}  // namespace lastschrift
