// A document checked against a compiled XML Schema while it is written: libxml2's schema
// validator is handed the document's elements, attributes and texts as SAX events, with no
// tree and no parser.
#pragma once

#include <libxml/xmlschemas.h>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "xml/xml_errors.h"

namespace lastschrift {

struct XmlWriterAttribute;

// Checks the events of one document against `schema`, which must outlive it. The validator
// reports each problem while it handles the event that shows it: a value's facets and a
// missing child at the element's end, an unexpected element or attribute at its start.
class SchemaEventCheck {
 public:
  // Receives each problem as libxml2 reports it (errors and warnings alike), inside the
  // event that shows it. Must not throw: it runs inside libxml2's frames.
  using ProblemReceiver = std::function<void(XmlErrorReport&& report, bool warning)>;

  SchemaEventCheck(xmlSchema* schema, ProblemReceiver receiver);
  ~SchemaEventCheck();
  SchemaEventCheck(const SchemaEventCheck&) = delete;
  SchemaEventCheck& operator=(const SchemaEventCheck&) = delete;

  // The start of the element `name` in `namespace_uri`, which the root declares as the
  // default namespace (`declares_namespace`). Both texts must stay alive until its end.
  void start_element(const char* name, const char* namespace_uri,
                     std::span<const XmlWriterAttribute> attributes, bool declares_namespace);
  // Text of the innermost open element.
  void characters(std::string_view text);
  void end_element(const char* name, const char* namespace_uri);

  // Whether no error has been reported so far.
  bool valid() const;

 private:
  struct ContextFree {
    void operator()(xmlSchemaValidCtxt* context) const { xmlSchemaFreeValidCtxt(context); }
  };
  static void receive(void* self, XmlErrorRecord* error) noexcept;

  ProblemReceiver receiver_;
  std::unique_ptr<xmlSchemaValidCtxt, ContextFree> context_;
  xmlSAXHandler* events_ = nullptr;  // the validator's own handler, owned by the plug
  void* events_context_ = nullptr;
  xmlSchemaSAXPlugPtr plug_ = nullptr;
};

}  // namespace lastschrift
