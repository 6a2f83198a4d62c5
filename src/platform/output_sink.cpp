// The output buffer and its writeback windows, the same on every system.
#include "platform/output_sink.h"

#include <cerrno>

namespace lastschrift {
namespace {

// Bytes collect in a one-megabyte buffer and leave it through write_out, which advances written_;
// settle_written_windows then moves started_ and dropped_ after it. The first failure stays in
// failure_ and makes later calls refuse. No destructor writes the rest, so the last call has to be
// flush.
constexpr std::size_t BUFFER_SIZE = 1 << 20;
constexpr std::int64_t WRITEBACK_WINDOW = std::int64_t{32} << 20;

}  // namespace

FileSink::FileSink(int file, WriteFunction write_function)
    : file_(file), write_function_(write_function) {
  buffer_.reserve(BUFFER_SIZE);
}

bool FileSink::append(const char* data, std::size_t size) {
  if (failure_ != 0) return false;
  if (buffer_.size() + size > BUFFER_SIZE) {
    if (!flush()) return false;
    // The flush has just emptied the buffer, so a large block can bypass it without overtaking
    // earlier bytes.
    if (size >= BUFFER_SIZE) return write_out(data, size);
  }
  buffer_.append(data, size);
  return true;
}

bool FileSink::flush() {
  if (failure_ != 0) return false;
  const bool written = write_out(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool FileSink::write_out(const char* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t written = write_function_(file_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A result of 0 sets no errno and would loop forever, hence EIO.
      failure_ = written < 0 ? errno : EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += written;
  }
  settle_written_windows();
  return true;
}

void FileSink::settle_written_windows() {
  // With 100 MiB written, started_ ends at 96 MiB and dropped_ at 64 MiB.
  while (written_ - started_ >= WRITEBACK_WINDOW) {
    start_writeback(file_, started_, WRITEBACK_WINDOW);
    started_ += WRITEBACK_WINDOW;
  }
  // The window before the one being written back has had time to reach the disk.
  while (started_ - dropped_ > WRITEBACK_WINDOW) {
    drop_written(file_, dropped_, WRITEBACK_WINDOW);
    dropped_ += WRITEBACK_WINDOW;
  }
}

}  // namespace lastschrift
