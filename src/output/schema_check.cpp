// Loading the message schema and validating the document held in memory against it.
#include "output/schema_check.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "base/failure.h"
#include "document/document.h"
#include "output/output_location.h"
#include "output/schema_files.h"
#include "xml/xml_errors.h"

namespace lastschrift {
namespace {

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

// The schema document and the schema compiled from it; the schema refers into the document.
struct LoadedSchema {
  XmlDocument document;
  std::unique_ptr<xmlSchema, SchemaFree> schema;
};

LoadedSchema load_schema(const std::string& path) {
  std::optional<std::string> text = read_schema_file(path);
  if (!text) error("Schemadatei " + path + " fehlt oder kann nicht geöffnet werden");

  // Includes and entities come from local files only, read by the program itself.
  SchemaFileLoading loading(path);
  XmlErrorCapture errors;
  LoadedSchema loaded;
  loaded.document.reset(xmlReadMemory(text->data(), static_cast<int>(text->size()), path.c_str(),
                                      nullptr, XML_PARSE_NONET));
  if (!loaded.document) {
    if (loading.refusal()) error(*loading.refusal());
    error("Schemadatei " + path + " ist kein wohlgeformtes XML: " + located(errors.last()));
  }
  std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
      xmlSchemaNewDocParserCtxt(loaded.document.get()));
  if (!parser) throw std::bad_alloc();
  xmlSchemaSetParserStructuredErrors(parser.get(), XmlErrorCapture::collect, &errors);
  loaded.schema.reset(xmlSchemaParse(parser.get()));
  if (!loaded.schema) {
    if (loading.refusal()) error(*loading.refusal());
    error("Schemadatei " + path + " ist kein gültiges XML Schema: " + located(errors.last()));
  }
  return loaded;
}

}  // namespace

void validate_document(const SepaConfig& config, const RecordPlaces& places, xmlDoc* document) {
  LoadedSchema loaded = load_schema(config.XSD_FILE);
  XmlErrorCapture errors;
  std::unique_ptr<xmlSchemaValidCtxt, ValidatorFree> validator(
      xmlSchemaNewValidCtxt(loaded.schema.get()));
  if (!validator) throw std::bad_alloc();
  xmlSchemaSetValidStructuredErrors(validator.get(), XmlErrorCapture::collect, &errors);
  const int result = xmlSchemaValidateDoc(validator.get(), document);
  if (result != 0) {
    if (!errors.last()) error("Schemaprüfung nicht möglich: interner Fehler von libxml2");
    error("Schemaprüfung fehlgeschlagen: " +
          describe_location(config, places, document, *errors.last()) + errors.last()->message);
  }
}

}  // namespace lastschrift
