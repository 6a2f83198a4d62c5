// Writing the finished document to OUT_FILE as indented UTF-8 XML.
#include "output/document_writer.h"

#include <libxml/xmlsave.h>

#include <filesystem>
#include <new>
#include <string>

#include "base/failure.h"
#include "output/xml_errors.h"
#include "platform/file_replacement.h"
#include "platform/system_error.h"

namespace lastschrift {
namespace {

void create_output_directory() {
  std::error_code failure;
  std::filesystem::create_directories("output", failure);
  if (failure && std::filesystem::exists("output") && !std::filesystem::is_directory("output")) {
    error("Verzeichnis output kann nicht angelegt werden: eine Datei dieses Namens ist im Weg");
  }
  if (failure) {
    error("Verzeichnis output kann nicht angelegt werden: " + system_error_text(failure));
  }
}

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
  create_output_directory();
  replace_file(config.OUT_FILE,
               [&](FileSink& sink) { serialise(document, sink, config.OUT_FILE); });
}

}  // namespace lastschrift
