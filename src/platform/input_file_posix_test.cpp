// Tests of reading input files on POSIX systems: a FIFO fed by a writer, devices that are
// treated as not openable, and a read error after opening.
#include "platform/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/failure_of.h"
#include "testing/long_text.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

using InputFile = ScratchDirectory;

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

TEST_F(InputFile, ReadsAPipeOnlyOnce) {
  const fs::path fifo = directory() / "liste.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "Name\nMüller\n"; });
  const std::unique_ptr<ReadableFile> file = open_readable_file(fifo.string());
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->can_start_over());
  EXPECT_EQ(file->read_rest(), "Name\nMüller\n");
  writer.join();
}

TEST(InputFileDevices, TreatsDevicesAsNotOpenable) {
  for (const char* path : {"/dev/zero", "/dev/null"}) {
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
