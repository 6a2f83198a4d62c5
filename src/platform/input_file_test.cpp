// Tests of reading input files: regular files, pipes fed by a writer, and the kinds of file
// that are treated as not openable.
#include "platform/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/failure_of.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

using InputFile = ScratchDirectory;

// Bytes of every value, longer than any buffer the reader starts with.
std::string long_text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 + i / 251);
  return text;
}

TEST_F(InputFile, ReadsARegularFileWhole) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3'000'000}}) {
    const std::string text = long_text(size);
    const fs::path path = directory() / "liste.tsv";
    std::ofstream(path, std::ios::binary) << text;
    const std::optional<std::string> read = read_file_if_openable(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, text);
  }
}

TEST_F(InputFile, ReadsAPipeUntilItsWriterClosesIt) {
  const fs::path fifo = directory() / "liste.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = long_text(1'400'000);  // many times the first buffer
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
  const std::optional<std::string> read = read_file_if_openable(fifo.string());
  writer.join();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), text.size());
  EXPECT_TRUE(*read == text);
}

TEST_F(InputFile, TreatsWhatHoldsNoTextAsNotOpenable) {
  fs::create_directory(directory() / "ordner");
  for (const std::string& path :
       {(directory() / "fehlt.tsv").string(), (directory() / "ordner").string(),
        std::string("/dev/zero"), std::string("/dev/null")}) {
    EXPECT_FALSE(read_file_if_openable(path)) << path;
  }
}

TEST(InputFileErrors, ReportsAReadErrorWithTheSystemsWords) {
  // /proc/self/mem opens as a regular file, but reading at offset 0 fails.
  EXPECT_EQ(failure_of([] { read_file_if_openable("/proc/self/mem"); }),
            "Datei /proc/self/mem kann nicht gelesen werden: Ein-/Ausgabefehler");
}

}  // namespace
}  // namespace lastschrift
