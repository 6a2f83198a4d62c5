// The system calls under the output sink on Windows: WriteFile on the descriptor's handle.
#include "platform/output_sink.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/windows_support_windows.h"

namespace lastschrift {

std::ptrdiff_t write_to_file(int file, const void* data, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
  DWORD written = 0;
  if (!::WriteFile(handle, data, asked, &written, nullptr)) {
    errno = last_windows_error();
    return -1;
  }
  return static_cast<std::ptrdiff_t>(written);
}

// Windows has no call to start writing a range of a file to the disk, nor to drop it from
// the cache: the file is written with the plain writes and flushed once at the end.
void FileSink::start_writeback(int, std::int64_t, std::int64_t) {}

void FileSink::drop_written(int, std::int64_t, std::int64_t) {}

}  // namespace lastschrift
