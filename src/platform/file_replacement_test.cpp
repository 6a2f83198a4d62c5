// Tests that replacing a file never leaves it truncated or loses the earlier one, and that
// names in UTF-8 reach the file system as they are, on every system.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/failure.h"
#include "testing/failure_of.h"
#include "testing/file_replacement_fixture.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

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

// A disk that took every byte but cannot keep them.
int fail_to_flush(int) {
  errno = EIO;
  return -1;
}

TEST_F(FileReplacement, FailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
  std::ofstream(target_) << "earlier";
  const std::string content = big_content();
  const std::string disk_full = "kein Platz mehr auf dem Datenträger";
  // The disk is full at the first byte, within the content or at its last byte; or it
  // takes the whole content and then fails to flush the file.
  const struct {
    std::size_t bytes_accepted;
    DiskFlushes flushes;
    std::string reason;
  } failures[] = {{0, {}, disk_full},
                  {4096, {}, disk_full},
                  {content.size() - 1, {}, disk_full},
                  {content.size(), {fail_to_flush, flush_to_disk}, "Ein-/Ausgabefehler"}};
  for (TemporaryName naming : BOTH_NAMINGS) {
    for (const auto& failure : failures) {
      bytes_accepted_before_failure = failure.bytes_accepted;
      EXPECT_EQ(failure_of([&] {
                  replace_file(
                      target_, [&](FileSink& sink) { sink.append(content.data(), content.size()); },
                      write_until_disk_is_full, naming, failure.flushes);
                }),
                "Ausgabedatei " + target_ + " kann nicht geschrieben werden: " + failure.reason);
      EXPECT_EQ(read_file(target_), "earlier");
      EXPECT_EQ(files_in_directory(), 1u);
    }
  }
}

TEST_F(FileReplacement, FailureInsideTheProducerRemovesTheTemporaryFile) {
  for (TemporaryName naming : BOTH_NAMINGS) {
    EXPECT_EQ(failure_of([&] {
                replace_file(
                    target_, [](FileSink&) { error("abgebrochen"); }, write_to_file, naming);
              }),
              "abgebrochen");
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(files_in_directory(), 0u);
  }
}

TEST_F(FileReplacement, ReportsAMissingDirectoryAndATargetThatIsADirectory) {
  const std::string missing = (directory() / "fehlt" / "out.xml").string();
  EXPECT_EQ(failure_of([&] { replace_file(missing, [](FileSink& sink) { sink.append("x", 1); }); }),
            "Ausgabedatei " + missing +
                " kann nicht geschrieben werden: Datei oder Verzeichnis nicht gefunden");
  fs::create_directories(directory() / "ordner" / "inhalt");
  const std::string folder = (directory() / "ordner").string();
  for (TemporaryName naming : BOTH_NAMINGS) {
    EXPECT_EQ(failure_of([&] {
                replace_file(
                    folder, [](FileSink& sink) { sink.append("x", 1); }, write_to_file, naming);
              }),
              "Ausgabedatei " + folder + " kann nicht geschrieben werden: ist ein Verzeichnis");
    EXPECT_TRUE(fs::is_directory(directory() / "ordner" / "inhalt"));
    EXPECT_EQ(files_in_directory(), 1u);
  }
}

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Every byte value, line ends of both kinds and the Ctrl-Z that a text mode would stop at.
std::string bytes_a_text_mode_would_change() {
  std::string bytes = big_content() + "\r\n\n\x1a Müller\n";
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

TEST_F(FileReplacement, WritesTheBytesUnchangedUnderANameInUtf8) {
  const std::string content = bytes_a_text_mode_would_change();
  const fs::path folder = directory() / fs::path(u8"Überweisungen März €");
  fs::create_directory(folder);
  const fs::path target = folder / fs::path(u8"Lastschrift-Jürgen.xml");
  for (TemporaryName naming : BOTH_NAMINGS) {
    replace_file(
        utf8_of(target), [&](FileSink& sink) { write_in_pieces(sink, content); }, write_to_file,
        naming);
    EXPECT_EQ(read_file(target), content);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
  }
}

}  // namespace
}  // namespace lastschrift
