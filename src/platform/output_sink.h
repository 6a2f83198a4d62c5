// Buffered writing of one long output file, with the page cache it uses kept bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lastschrift {

// How bytes reach an open file: returns the number of bytes taken (at least one), or -1
// with errno set. write_to_file in the program, a failing stand-in in tests.
using WriteFunction = std::ptrdiff_t (*)(int file, const void* data, std::size_t size);

// The system's write call on the open file `file` (a file descriptor; on Windows a C runtime
// descriptor, whose handle is written with WriteFile), at most INT_MAX bytes at a time.
std::ptrdiff_t write_to_file(int file, const void* data, std::size_t size);

// Buffered output to an open file; remembers the first failure instead of throwing,
// since it is fed from inside libxml2's callbacks. Where the system allows it, a long file
// is handed to the disk in windows as it grows and each window leaves the page cache once
// it is on disk, so writing a file of any length needs only a few windows of memory.
class FileSink {
 public:
  FileSink(int file, WriteFunction write_function);

  // Takes `size` bytes; false once any write has failed.
  bool append(const char* data, std::size_t size);
  // Writes out what is buffered; false once any write has failed.
  bool flush();
  // The errno of the first failed write, or 0.
  int failure() const { return failure_; }

 private:
  bool write_out(const char* data, std::size_t size);
  void settle_written_windows();
  // Per system: start writing [offset, offset + length) to the disk without waiting.
  static void start_writeback(int file, std::int64_t offset, std::int64_t length);
  // Per system: wait until [offset, offset + length) is on disk, then drop it from the cache.
  static void drop_written(int file, std::int64_t offset, std::int64_t length);

  int file_;
  WriteFunction write_function_;
  std::string buffer_;
  int failure_ = 0;
  std::int64_t written_ = 0;  // bytes written so far
  std::int64_t started_ = 0;  // writeback started up to here
  std::int64_t dropped_ = 0;  // on disk and dropped from the page cache up to here
};

}  // namespace lastschrift
