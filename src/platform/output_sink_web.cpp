// The output sink in the page writes into the document handed back to the page.
#include "platform/output_sink.h"

#include <cerrno>

#include "platform/page_files.h"

namespace lastschrift {

std::ptrdiff_t write_to_file(int file, const void* data, std::size_t size) {
  if (file != PAGE_DOCUMENT_FILE) {
    errno = EBADF;
    return -1;
  }
  page_document_being_written().append(static_cast<const char*>(data), size);
  return static_cast<std::ptrdiff_t>(size);
}

// Memory has no disk behind it to hand windows to.
void FileSink::start_writeback(int, std::int64_t, std::int64_t) {}

void FileSink::drop_written(int, std::int64_t, std::int64_t) {}

}  // namespace lastschrift
