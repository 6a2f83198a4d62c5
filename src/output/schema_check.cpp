// Loading the message schema, and the verdict on the document checked while it was written.
#include "output/schema_check.h"

#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include <new>
#include <vector>

#include "base/failure.h"
#include "base/further_rows.h"
#include "output/output_location.h"
#include "output/schema_files.h"
#include "xml/xml_errors.h"

namespace lastschrift {
namespace {

struct SchemaParserFree {
  void operator()(xmlSchemaParserCtxt* parser) const { xmlSchemaFreeParserCtxt(parser); }
};

std::string located(const std::optional<XmlErrorReport>& report) {
  if (!report) return "unbekannter Fehler";
  std::string text = report->message;
  if (report->line > 0) text += " (Zeile " + std::to_string(report->line) + ")";
  return text;
}

// The problem the failure line shows. An error is what made the document invalid; a warning
// alone is shown only for want of one. Where records fail, the line starts at the first of
// them, the one met first in the list.
const std::optional<SchemaProblem>& shown_problem(const SchemaFindings& findings) {
  if (findings.first_record_error) return findings.first_record_error;
  return findings.last_error ? findings.last_error : findings.last_warning;
}

}  // namespace

MessageSchema load_message_schema(const SepaConfig& config) {
  const std::string& path = config.XSD_FILE;
  MessageSchema loaded;
  try {
    std::optional<std::string> text = read_schema_file(path);
    if (!text) error("Schemadatei " + path + " fehlt oder kann nicht geöffnet werden");

    // Includes and entities come from local files only, read by the program itself.
    SchemaFileLoading loading(path);
    XmlErrorCapture errors;
    loaded.document_.reset(xmlReadMemory(text->data(), static_cast<int>(text->size()), path.c_str(),
                                         nullptr, XML_PARSE_NONET));
    if (!loaded.document_) {
      if (loading.refusal()) error(*loading.refusal());
      error("Schemadatei " + path + " ist kein wohlgeformtes XML: " + located(errors.last()));
    }
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
        xmlSchemaNewDocParserCtxt(loaded.document_.get()));
    if (!parser) throw std::bad_alloc();
    xmlSchemaSetParserStructuredErrors(parser.get(), XmlErrorCapture::collect, &errors);
    loaded.schema_.reset(xmlSchemaParse(parser.get()));
    if (!loaded.schema_) {
      if (loading.refusal()) error(*loading.refusal());
      error("Schemadatei " + path + " ist kein gültiges XML Schema: " + located(errors.last()));
    }
  } catch (const Failure& failure) {
    loaded.schema_.reset();
    loaded.document_.reset();
    loaded.failure_ = failure.what();
  }
  return loaded;
}

void validate_document(const SepaConfig& config, const RecordPlaces& places,
                       const MessageSchema& schema, const SchemaFindings& findings) {
  if (schema.failure()) error(*schema.failure());
  if (findings.valid) return;
  const std::optional<SchemaProblem>& shown = shown_problem(findings);
  if (!shown) error("Schemaprüfung nicht möglich: interner Fehler von libxml2");
  std::vector<std::size_t> rows;
  for (const std::size_t record : findings.further_records) rows.push_back(places.row(record));
  error("Schemaprüfung fehlgeschlagen: " +
        describe_location(config, places, *shown, further_rows(rows)) + shown->message);
}

}  // namespace lastschrift
