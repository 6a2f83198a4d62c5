// Tests of reading input files on Windows: a named pipe fed by a writer, devices that are
// treated as not openable, and a read error after opening.
#include "platform/input_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "testing/failure_of.h"
#include "testing/long_text.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

using InputFile = ScratchDirectory;

TEST(InputFilePipes, ReadsANamedPipeUntilItsWriterClosesIt) {
  const std::string name =
      "\\\\.\\pipe\\lastschrift-test-" + std::to_string(std::random_device{}());
  const HANDLE pipe = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << ::GetLastError();
  const std::string text = long_text(1'400'000);  // many times the first buffer
  std::thread writer([&] {
    ::ConnectNamedPipe(pipe, nullptr);
    for (std::size_t at = 0; at < text.size(); at += 100'000) {
      DWORD written = 0;
      ::WriteFile(pipe, text.data() + at,
                  static_cast<DWORD>(std::min<std::size_t>(100'000, text.size() - at)), &written,
                  nullptr);
    }
    ::FlushFileBuffers(pipe);  // waits until the reader has every byte
    ::CloseHandle(pipe);
  });
  std::optional<std::string> read;
  std::string failure;
  try {
    read = read_file_if_openable(name);
  } catch (const std::exception& thrown) {
    failure = thrown.what();
  }
  writer.join();
  EXPECT_EQ(failure, "");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), text.size());
  EXPECT_TRUE(*read == text);
}

TEST_F(InputFile, TreatsDevicesAsNotOpenable) {
  const std::string devices[] = {"NUL", "nul",    "\\\\.\\NUL",
                                 "CON", "CONIN$", (directory() / "NUL").string()};
  for (const std::string& path : devices) EXPECT_FALSE(read_file_if_openable(path)) << path;
}

// Whether a second handle can read the locked start of `path` all the same.
bool reading_passes_the_lock(const fs::path& path) {
  const HANDLE reader =
      ::CreateFileW(path.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  char byte = 0;
  DWORD got = 0;
  const bool passed = ::ReadFile(reader, &byte, 1, &got, nullptr) && got == 1;
  ::CloseHandle(reader);
  return passed;
}

// Another program locked the start of the file (LockFileEx): reading it fails after opening.
TEST_F(InputFile, ReportsAReadErrorWithTheSystemsWords) {
  const fs::path path = directory() / "liste.tsv";
  std::ofstream(path, std::ios::binary) << long_text(10000);
  const HANDLE locker =
      ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locker, INVALID_HANDLE_VALUE);
  OVERLAPPED start{};
  ASSERT_TRUE(::LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK, 0, 4096, 0, &start));
  if (reading_passes_the_lock(path)) {
    ::CloseHandle(locker);
    GTEST_SKIP() << "this system lets a read pass another handle's byte-range lock (wine "
                    "does, Windows does not): it needs a real Windows";
  }
  EXPECT_EQ(failure_of([&] { read_file_if_openable(path.string()); }),
            "Datei " + path.string() +
                " kann nicht gelesen werden: die Datei ist in einem anderen Programm geöffnet "
                "(etwa Excel); bitte dort schließen");
  ::UnlockFileEx(locker, 0, 4096, 0, &start);
  ::CloseHandle(locker);
}

}  // namespace
}  // namespace lastschrift
