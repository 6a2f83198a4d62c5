// An open POSIX file descriptor that closes itself.
#pragma once

#include <unistd.h>

namespace lastschrift {

// Owns `fd` (negative: none) and closes it on destruction unless it was closed before.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

  // Closes the descriptor held so far and takes `fd` instead.
  void reset(int fd) {
    close();
    fd_ = fd;
  }

  // Closes the descriptor now; returns ::close's result (0 when there was none).
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace lastschrift
