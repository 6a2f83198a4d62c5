// Driving libxml2's schema validator with the events of a document being written.
#include "xml/schema_event_check.h"

#include <climits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "xml/xml_writer.h"

namespace lastschrift {
namespace {

const xmlChar* xml(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// libxml2's parser hands the validator attribute values with each & as "&#38;", and the
// validator turns that back into &: a value is given to it in the parser's form.
std::string in_parser_form(std::string_view value) {
  std::string form;
  for (const char c : value) {
    if (c == '&') {
      form += "&#38;";
    } else {
      form += c;
    }
  }
  return form;
}

}  // namespace

SchemaEventCheck::SchemaEventCheck(xmlSchema* schema, ProblemReceiver receiver)
    : receiver_(std::move(receiver)), context_(xmlSchemaNewValidCtxt(schema)) {
  if (!context_) throw std::bad_alloc();
  xmlSchemaSetValidStructuredErrors(context_.get(), receive, this);
  // Without a handler of our own to split events with, the plug hands back the validator's.
  plug_ = xmlSchemaSAXPlug(context_.get(), &events_, &events_context_);
  if (plug_ == nullptr || events_ == nullptr) throw std::bad_alloc();
}

SchemaEventCheck::~SchemaEventCheck() {
  xmlSchemaSAXUnplug(plug_);
}

void SchemaEventCheck::receive(void* self, XmlErrorRecord* error) noexcept {
  if (self == nullptr || error == nullptr) return;
  try {
    static_cast<SchemaEventCheck*>(self)->receiver_(report_of(error),
                                                    error->level == XML_ERR_WARNING);
  } catch (...) {  // nothing may unwind through libxml2; the validity stays known
  }
}

void SchemaEventCheck::start_element(const char* name, const char* namespace_uri,
                                     std::span<const XmlWriterAttribute> attributes,
                                     bool declares_namespace) {
  // Five pointers per attribute: local name, prefix, namespace, value begin, value end.
  std::vector<std::string> values;
  std::vector<const xmlChar*> fields;
  values.reserve(attributes.size());
  fields.reserve(5 * attributes.size());
  for (const XmlWriterAttribute& attribute : attributes) {
    const std::string& value = values.emplace_back(in_parser_form(attribute.value));
    const xmlChar* begin = xml(value.c_str());
    fields.insert(fields.end(),
                  {xml(attribute.name), nullptr, nullptr, begin, begin + value.size()});
  }
  // The default namespace: no prefix, then its name.
  const xmlChar* declaration[2] = {nullptr, xml(namespace_uri)};
  events_->startElementNs(events_context_, xml(name), nullptr, xml(namespace_uri),
                          declares_namespace ? 1 : 0, declaration,
                          static_cast<int>(attributes.size()), 0, fields.data());
}

void SchemaEventCheck::characters(std::string_view text) {
  // libxml2 takes lengths as int; the validator joins the pieces of one element's text.
  while (!text.empty()) {
    const std::size_t piece = std::min<std::size_t>(text.size(), INT_MAX);
    events_->characters(events_context_, xml(text.data()), static_cast<int>(piece));
    text.remove_prefix(piece);
  }
}

void SchemaEventCheck::end_element(const char* name, const char* namespace_uri) {
  events_->endElementNs(events_context_, xml(name), nullptr, xml(namespace_uri));
}

bool SchemaEventCheck::valid() const {
  return xmlSchemaIsValid(context_.get()) == 1;
}

}  // namespace lastschrift
