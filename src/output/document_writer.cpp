// Writing the finished document to OUT_FILE as indented UTF-8 XML.
#include "output/document_writer.h"

#include <libxml/xmlsave.h>

#include <new>
#include <optional>
#include <string>

#include "base/failure.h"
#include "output/output_target.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "xml/xml_errors.h"

namespace lastschrift {
namespace {

int write_to_sink(void* sink, const char* data, int size) {
  return static_cast<FileSink*>(sink)->append(data, static_cast<std::size_t>(size)) ? size : -1;
}

int close_nothing(void*) {
  return 0;
}

void serialise(xmlDoc* document, FileSink& sink, const std::string& path) {
  XmlErrorCapture errors;
  xmlSaveCtxt* save = xmlSaveToIO(write_to_sink, close_nothing, &sink, "UTF-8", XML_SAVE_FORMAT);
  if (save == nullptr) throw std::bad_alloc();
  const long saved = xmlSaveDoc(save, document);
  const int closed = xmlSaveClose(save);
  if (sink.failure() != 0) return;  // the caller reports the write error itself
  if (saved < 0 || closed < 0) {
    error("Ausgabedatei " + path + " kann nicht geschrieben werden: " +
          (errors.last() ? errors.last()->message : std::string("Fehler beim Serialisieren")));
  }
}

}  // namespace

void write_document(const SepaConfig& config, xmlDoc* document) {
  const bool made_output = create_directory_path("output");
  // Only now does a path through "output" reach what it names: OUT_FILE is compared with
  // the inputs once more where the file is replaced.
  std::optional<std::string> refusal;
  const auto last_check = [&] {
    refusal = input_replaced_by(config);
    if (refusal) error(*refusal);
  };
  try {
    replace_file(
        config.OUT_FILE, [&](FileSink& sink) { serialise(document, sink, config.OUT_FILE); },
        write_to_file, TemporaryName::when_complete, DiskFlushes{}, last_check);
  } catch (const Failure&) {
    // Nothing was written: the folder made for the file goes again.
    if (refusal && made_output) remove_empty_directory("output");
    throw;
  }
}

}  // namespace lastschrift
