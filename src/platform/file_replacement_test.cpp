// Tests that replacing a file never leaves it truncated or loses the earlier one.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/failure.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::size_t bytes_accepted_before_failure = 0;

// Takes bytes up to the limit, then reports a full disk.
std::ptrdiff_t write_until_disk_is_full(int file, const void* data, std::size_t size) {
  if (bytes_accepted_before_failure == 0) {
    errno = ENOSPC;
    return -1;
  }
  const std::size_t taken = std::min(size, bytes_accepted_before_failure);
  bytes_accepted_before_failure -= taken;
  return write_to_file(file, data, taken);
}

class FileReplacement : public ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    target_ = (directory() / "out.xml").string();
  }

  std::size_t files_in_directory() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory()), {}));
  }

  std::string target_;
};

// Large enough to pass through the sink's buffer several times.
std::string big_content() {
  std::string content;
  for (int i = 0; i < 300000; ++i) content += "line " + std::to_string(i) + "\n";
  return content;
}

TEST_F(FileReplacement, WritesNewContentWithOrdinaryPermissions) {
  { std::ofstream(target_) << "earlier"; }
  fs::permissions(target_, fs::perms::owner_read);
  const std::string content = big_content();
  const mode_t previous_mask = ::umask(022);
  replace_file(target_, [&](FileSink& sink) {
    for (std::size_t at = 0; at < content.size(); at += 1000) {
      sink.append(content.data() + at, std::min<std::size_t>(1000, content.size() - at));
    }
  });
  ::umask(previous_mask);
  EXPECT_EQ(read_file(target_), content);
  struct stat status {};
  ASSERT_EQ(::stat(target_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(files_in_directory(), 1u);
}

TEST_F(FileReplacement, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  { std::ofstream(target_) << "earlier"; }
  const std::string content = big_content();
  for (std::size_t limit : {std::size_t{0}, std::size_t{4096}, content.size() - 1}) {
    bytes_accepted_before_failure = limit;
    try {
      replace_file(
          target_, [&](FileSink& sink) { sink.append(content.data(), content.size()); },
          write_until_disk_is_full);
      ADD_FAILURE() << "a failing write was reported as success";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), "Ausgabedatei " + target_ +
                                    " kann nicht geschrieben werden: kein Platz mehr auf dem "
                                    "Datenträger");
    }
    EXPECT_EQ(read_file(target_), "earlier");
    EXPECT_EQ(files_in_directory(), 1u);
  }
}

TEST_F(FileReplacement, FailureInsideTheProducerRemovesTheTemporaryFile) {
  EXPECT_THROW(replace_file(target_, [](FileSink&) { error("abgebrochen"); }), Failure);
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(files_in_directory(), 0u);
}

TEST_F(FileReplacement, ReportsAMissingDirectoryAndATargetThatIsADirectory) {
  const std::string missing = (directory() / "fehlt" / "out.xml").string();
  try {
    replace_file(missing, [](FileSink& sink) { sink.append("x", 1); });
    ADD_FAILURE();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.what(), "Ausgabedatei " + missing +
                                  " kann nicht geschrieben werden: Datei oder Verzeichnis nicht "
                                  "gefunden");
  }
  fs::create_directories(directory() / "ordner" / "inhalt");
  const std::string folder = (directory() / "ordner").string();
  EXPECT_THROW(replace_file(folder, [](FileSink& sink) { sink.append("x", 1); }), Failure);
  EXPECT_TRUE(fs::is_directory(directory() / "ordner" / "inhalt"));
  EXPECT_EQ(files_in_directory(), 1u);
}

}  // namespace
}  // namespace lastschrift
