// Tests of reading input files on every system: regular files whole and unchanged, under
// names in UTF-8, and the kinds of file that are treated as not openable.
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/long_text.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

using InputFile = ScratchDirectory;

TEST_F(InputFile, ReadsARegularFileWhole) {
  // Size 0 must give an empty string and not nullopt, which is kept for files that cannot be
  // opened.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3'000'000}}) {
    const std::string text = long_text(size);
    const fs::path path = directory() / "liste.tsv";
    std::ofstream(path, std::ios::binary) << text;
    const std::optional<std::string> read = read_file_if_openable(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, text);
  }
}

TEST_F(InputFile, ReadsAFileInPiecesAndAgainFromItsStart) {
  const std::string text = long_text(300'000);
  const fs::path path = directory() / "liste.tsv";
  std::ofstream(path, std::ios::binary) << text;
  const std::unique_ptr<ReadableFile> file = open_readable_file(path.string());
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->can_start_over());
  // 300,000 is no multiple of 70,000, so a pass also meets a piece that does not fill the buffer:
  // four full ones, then 20,000 bytes, then the 0 that ends the loop.
  std::string piece(70'000, '\0');
  for (int reading = 0; reading < 2; ++reading) {
    std::string read;
    while (const std::size_t got = file->read(piece.data(), piece.size())) {
      read.append(piece, 0, got);
    }
    EXPECT_TRUE(read == text) << reading;
    // The rewind after the second pass matters too: without it, read_rest below would start at the
    // end and return nothing.
    file->start_over();
  }
  EXPECT_TRUE(file->read_rest() == text);
  EXPECT_FALSE(open_readable_file((directory() / "fehlt.tsv").string()));
}

TEST_F(InputFile, ReadsAFileUnderANameInUtf8) {
  const fs::path folder = directory() / fs::path(u8"Mitglieder März €");
  fs::create_directory(folder);
  const fs::path path = folder / fs::path(u8"Übersicht-Jürgen.tsv");
  // Text mode on Windows would turn \r\n into \n and take \x1a for the end of the file, so these
  // bytes show that reading is binary.
  std::ofstream(path, std::ios::binary) << "Name\tIBAN\r\n\x1a"
                                        << "Müller\n";
  // u8string gives UTF-8 on every system, whereas string() on Windows may use the system's code
  // page.
  const std::u8string name = path.u8string();
  const std::optional<std::string> read =
      read_file_if_openable(std::string(name.begin(), name.end()));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read,
            "Name\tIBAN\r\n\x1a"
            "Müller\n");
}

TEST_F(InputFile, TreatsAMissingFileAndADirectoryAsNotOpenable) {
  fs::create_directory(directory() / "ordner");
  // On POSIX systems the directory does open and is turned down only by its type; the last path
  // fails because its folder is missing.
  for (const std::string& path :
       {(directory() / "fehlt.tsv").string(), (directory() / "ordner").string(),
        (directory() / "fehlt" / "liste.tsv").string()}) {
    EXPECT_FALSE(read_file_if_openable(path)) << path;
  }
}

}  // namespace
}  // namespace lastschrift
