// The system calls under the output sink: write, and Linux's writeback and cache hints.
#include "platform/output_sink.h"

#include <fcntl.h>
#include <unistd.h>

namespace lastschrift {

std::ptrdiff_t write_to_file(int file, const void* data, std::size_t size) {
  return ::write(file, data, size);
}

// Only an economy of memory: failures here are ignored, since the final fsync reports any
// write error, and sync_file_range does not exist for every kind of file.
void FileSink::start_writeback(int file, std::int64_t offset, std::int64_t length) {
  ::sync_file_range(file, offset, length, SYNC_FILE_RANGE_WRITE);
}

void FileSink::drop_written(int file, std::int64_t offset, std::int64_t length) {
  ::sync_file_range(
      file, offset, length,
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  ::posix_fadvise(file, offset, length, POSIX_FADV_DONTNEED);
}

}  // namespace lastschrift
