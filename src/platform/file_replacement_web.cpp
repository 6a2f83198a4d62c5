// In the page the document is made in memory and handed to the page only when complete:
// no temporary file, nothing to rename, nothing left over when a run fails.
#include "platform/file_replacement.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_writing.h"
#include "platform/page_files.h"

namespace lastschrift {
namespace {

// Drops a document that was not completed, whichever way the run leaves.
struct UnfinishedDocument {
  bool finished = false;
  ~UnfinishedDocument() {
    if (!finished) drop_page_document();
  }
};

}  // namespace

int flush_to_disk(int) {
  return 0;
}

void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function, TemporaryName, DiskFlushes,
                  const std::function<void()>& last_check) {
  // The page's working folder holds the given files and the folders the run made (output/):
  // a document in any other folder cannot be written, as on a disk without that folder.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code failure;
  if (!folder.empty() && !std::filesystem::is_directory(folder, failure))
    fail_writing(path, ENOENT);
  UnfinishedDocument document;
  start_page_document();
  FileSink sink(PAGE_DOCUMENT_FILE, write_function);
  produce(sink);
  if (!sink.flush()) fail_writing(path, sink.failure());
  if (last_check) last_check();
  keep_page_document(path);
  document.finished = true;
}

}  // namespace lastschrift
