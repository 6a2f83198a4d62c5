// Writing the finished document to OUT_FILE and checking it against the message schema.
#include "document/output.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/failure.h"
#include "app/text_file.h"
#include "document/document.h"
#include "document/file_replacement.h"
#include "document/output_location.h"
#include "document/xml_errors.h"

namespace lastschrift {
namespace {

// The more specific message has to come first: a plain file called output also makes
// create_directories fail, and the system text alone would not say that a file is in the way. An
// output directory that already exists sets no error code, so repeated runs pass through here.
void create_output_directory() {
  std::error_code failure;
  std::filesystem::create_directories("output", failure);
  if (failure && std::filesystem::exists("output") && !std::filesystem::is_directory("output")) {
    error("Verzeichnis output kann nicht angelegt werden: eine Datei dieses Namens ist im Weg");
  }
  if (failure) {
    error("Verzeichnis output kann nicht angelegt werden: " + system_error_text(failure.value()));
  }
}

// Write callback for libxml2, which expects the number of bytes taken or -1. A refused append
// becomes -1 so that the save stops; the cause stays in the sink for serialise to look at.
int write_to_sink(void* sink, const char* data, int size) {
  return static_cast<FileSink*>(sink)->append(data, static_cast<std::size_t>(size)) ? size : -1;
}

// The sink belongs to the caller of serialise, so libxml2 must not end it when the save context
// closes; 0 reports success.
int close_nothing(void*) {
  return 0;
}

void serialise(xmlDoc* document, FileSink& sink, const std::string& path) {
  XmlErrorCapture errors;
  xmlSaveCtxt* save = xmlSaveToIO(write_to_sink, close_nothing, &sink, "UTF-8", XML_SAVE_FORMAT);
  if (save == nullptr) throw std::bad_alloc();
  const long saved = xmlSaveDoc(save, document);
  // Closing flushes what libxml2 still buffers, so a write error may first appear here. It also
  // frees the context, which is why it runs even when xmlSaveDoc has failed, and why both results
  // are checked only afterwards.
  const int closed = xmlSaveClose(save);
  if (sink.failure() != 0) return;  // the caller reports the write error itself
  if (saved < 0 || closed < 0) {
    error("Ausgabedatei " + path + " kann nicht geschrieben werden: " +
          (errors.last() ? errors.last()->message : std::string("Fehler beim Serialisieren")));
  }
}

struct SchemaParserFree {
  void operator()(xmlSchemaParserCtxt* parser) const { xmlSchemaFreeParserCtxt(parser); }
};
struct SchemaFree {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct ValidatorFree {
  void operator()(xmlSchemaValidCtxt* validator) const { xmlSchemaFreeValidCtxt(validator); }
};

std::string located(const std::optional<XmlErrorReport>& report) {
  if (!report) return "unbekannter Fehler";
  std::string text = report->message;
  if (report->line > 0) text += " (Zeile " + std::to_string(report->line) + ")";
  return text;
}

// Keeps the network out of reach while a schema loads: includes and entities may only
// come from local files.
class NoNetworkLoading {
 public:
  // The entity loader is one setting for the whole process, so the former one is kept and put back
  // by the destructor. Guards must therefore end in the reverse order of their creation.
  NoNetworkLoading() : previous_(xmlGetExternalEntityLoader()) {
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  }
  ~NoNetworkLoading() { xmlSetExternalEntityLoader(previous_); }
  NoNetworkLoading(const NoNetworkLoading&) = delete;
  NoNetworkLoading& operator=(const NoNetworkLoading&) = delete;

 private:
  xmlExternalEntityLoader previous_;
};

// The schema document and the schema compiled from it; the schema refers into the document.
struct LoadedSchema {
  // Members are destroyed in reverse order, so the schema goes before the document it points into.
  // Swapping these two would leave the schema with dangling pointers while it is freed.
  XmlDocument document;
  std::unique_ptr<xmlSchema, SchemaFree> schema;
};

LoadedSchema load_schema(const std::string& path) {
  std::optional<std::string> text = read_file_if_openable(path);
  if (!text) error("Schemadatei " + path + " fehlt oder kann nicht geöffnet werden");

  // XML_PARSE_NONET below covers just that one read. Files included by the schema are loaded
  // later, inside xmlSchemaParse, so the guard has to live until that call is done.
  NoNetworkLoading no_network;
  XmlErrorCapture errors;
  LoadedSchema loaded;
  // Passing the path as the document's URL gives relative includes in the schema a base to be
  // resolved against.
  loaded.document.reset(xmlReadMemory(text->data(), static_cast<int>(text->size()), path.c_str(),
                                      nullptr, XML_PARSE_NONET));
  if (!loaded.document) {
    error("Schemadatei " + path + " ist kein wohlgeformtes XML: " + located(errors.last()));
  }
  std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
      xmlSchemaNewDocParserCtxt(loaded.document.get()));
  if (!parser) throw std::bad_alloc();
  // The parser keeps a pointer to errors, which is declared earlier and so outlives it.
  xmlSchemaSetParserStructuredErrors(parser.get(), XmlErrorCapture::collect, &errors);
  loaded.schema.reset(xmlSchemaParse(parser.get()));
  if (!loaded.schema) {
    error("Schemadatei " + path + " ist kein gültiges XML Schema: " + located(errors.last()));
  }
  return loaded;
}

void print_summary(const SepaConfig& config, std::size_t count, Amount total) {
  std::cout << "✅ SEPA-Datei erfolgreich erstellt\n"
            << "📄 Version: " << config.PAIN_VERSION << '\n'
            << "🔢 Buchungen: " << count << '\n'
            << "💶 Summe: " << format_amount(total) << " EUR\n";
}

}  // namespace

// The directory comes first because replace_file puts its temporary file beside OUT_FILE, by
// default within output. The directory is made even if OUT_FILE lies elsewhere.
void write_document(const SepaConfig& config, xmlDoc* document) {
  create_output_directory();
  replace_file(config.OUT_FILE,
               [&](FileSink& sink) { serialise(document, sink, config.OUT_FILE); });
}

void validate_document(const SepaConfig& config, xmlDoc* document, std::size_t count,
                       Amount total) {
  LoadedSchema loaded = load_schema(config.XSD_FILE);
  XmlErrorCapture errors;
  std::unique_ptr<xmlSchemaValidCtxt, ValidatorFree> validator(
      xmlSchemaNewValidCtxt(loaded.schema.get()));
  if (!validator) throw std::bad_alloc();
  xmlSchemaSetValidStructuredErrors(validator.get(), XmlErrorCapture::collect, &errors);
  const int result = xmlSchemaValidateDoc(validator.get(), document);
  // libxml2 returns 0 for a valid document, a positive error code for an invalid one and -1 for an
  // internal failure. Any nonzero result without a captured report ends the run in the next line,
  // which is what makes dereferencing errors.last() after it possible.
  if (result != 0) {
    if (!errors.last()) error("Schemaprüfung nicht möglich: interner Fehler von libxml2");
    error("Schemaprüfung fehlgeschlagen: " + describe_location(config, document, *errors.last()) +
          errors.last()->message);
  }
  print_summary(config, count, total);
}

}  // namespace lastschrift
