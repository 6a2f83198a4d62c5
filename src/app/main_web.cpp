// Entry points of the web page's module. The page gives the files, runs the conversion
// once, reads the lines from standard output and takes the document back; every run has a
// module instance of its own, so nothing of one run is left for the next. The functions
// are exported by the link (EXPORTED_FUNCTIONS in CMakeLists.txt).
#include <cstddef>
#include <string>

#include "app/run.h"
#include "platform/page_files.h"

extern "C" {

void page_give_file(const char* path, const char* data, std::size_t size) {
  lastschrift::give_page_file(path, std::string(data, size));
}

// The exit status the console program would end with.
int page_run() {
  return lastschrift::run();
}

// The document written, as OUT_FILE's path and its bytes; an empty path when there is none.
const char* page_document_path() {
  const auto& document = lastschrift::written_page_document();
  return document ? document->path.c_str() : "";
}

const char* page_document_data() {
  const auto& document = lastschrift::written_page_document();
  return document ? document->content.data() : nullptr;
}

std::size_t page_document_size() {
  const auto& document = lastschrift::written_page_document();
  return document ? document->content.size() : 0;
}

}  // extern "C"
