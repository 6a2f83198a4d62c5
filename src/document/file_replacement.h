// Replacing a file so that a failed or interrupted write never leaves it truncated.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lastschrift {

// How bytes reach the file descriptor; ::write in the program, a failing stand-in in tests.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);

// Buffered output to a file descriptor; remembers the first failure instead of throwing,
// since it is fed from inside libxml2's callbacks. A long file is handed to the disk in
// windows as it grows, and the page cache drops each window once it is on disk, so writing
// a file of any length needs only a few windows of memory.
class FileSink {
 public:
  FileSink(int fd, WriteFunction write_function);
  bool append(const char* data, std::size_t size);
  bool flush();
  int failure() const { return failure_; }  // errno of the first failed write, or 0

 private:
  bool write_out(const char* data, std::size_t size);
  void settle_written_windows();

  int fd_;
  WriteFunction write_function_;
  std::string buffer_;
  int failure_ = 0;
  off_t written_ = 0;  // bytes written so far
  off_t started_ = 0;  // writeback started up to here
  off_t dropped_ = 0;  // on disk and dropped from the page cache up to here
};

// Writes the file at `path` anew: `produce` fills a temporary file in the same directory,
// which then gets the permissions of a newly created file (0666 less the umask), is
// flushed to disk and renamed over `path`. On any failure the temporary file is removed,
// an earlier file at `path` stays as it was, and the run ends naming `path`.
void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function = ::write);

}  // namespace lastschrift
