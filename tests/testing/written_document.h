// For tests: documents written into memory, and schemas compiled from a file or a text.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <string>
#include <string_view>

#include "xml/xml_library.h"
#include "xml/xml_writer.h"

namespace lastschrift {

// The writer's bytes, kept in memory.
class StringOutput : public XmlOutput {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

struct TestSchemaFree {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
using TestSchema = std::unique_ptr<xmlSchema, TestSchemaFree>;

// The schema in the text `xsd`; nullptr when it does not compile.
inline TestSchema schema_from_text(const std::string& xsd) {
  xmlSchemaParserCtxt* parser = xmlSchemaNewMemParserCtxt(xsd.data(), static_cast<int>(xsd.size()));
  TestSchema schema(xmlSchemaParse(parser));
  xmlSchemaFreeParserCtxt(parser);
  return schema;
}

// The schema file at `path`; nullptr when it does not compile.
inline TestSchema schema_from_file(const std::string& path) {
  xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(path.c_str());
  TestSchema schema(xmlSchemaParse(parser));
  xmlSchemaFreeParserCtxt(parser);
  return schema;
}

struct TestDocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using TestDocument = std::unique_ptr<xmlDoc, TestDocumentFree>;

// `bytes` parsed as a tree, with line numbers beyond 65535, libxml2 silent; nullptr when
// malformed.
inline TestDocument parsed(const std::string& bytes) {
  prepare_xml_library();
  return TestDocument(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_BIG_LINES));
}

}  // namespace lastschrift
