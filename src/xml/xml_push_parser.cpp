// Reading a part as XML events: libxml2's SAX2 push parser, with every failure, whether found
// by libxml2 or thrown by a handler, kept until libxml2's frames have been left.
#include "xml/xml_push_parser.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"

namespace lastschrift {
namespace {

std::string one_line(const char* text) {
  std::string line = text == nullptr ? "" : text;
  for (char& character : line) {
    if (character == '\n' || character == '\r') character = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

xmlSAXHandler event_handlers(startElementNsSAX2Func start, endElementNsSAX2Func end,
                             charactersSAXFunc characters, internalSubsetSAXFunc doctype,
                             xmlStructuredErrorFunc error) {
  xmlSAXHandler handlers;
  std::memset(&handlers, 0, sizeof handlers);
  handlers.initialized = XML_SAX2_MAGIC;
  // Whatever libxml2 still reports the old way is dropped as well.
  handlers.warning = drop_xml_message;
  handlers.error = drop_xml_message;
  handlers.fatalError = drop_xml_message;
  handlers.startElementNs = start;
  handlers.endElementNs = end;
  handlers.characters = characters;
  handlers.ignorableWhitespace = characters;
  handlers.cdataBlock = characters;
  handlers.internalSubset = doctype;
  handlers.serror = error;
  return handlers;
}

// Pieces handed to libxml2 at once: its length parameter is an int.
constexpr std::size_t max_chunk = 1 << 20;

}  // namespace

XmlElement::XmlElement(const xmlChar* name, const xmlChar* namespace_uri,
                       const xmlChar** attributes, int attribute_count)
    : name_(name),
      namespace_uri_(namespace_uri),
      attributes_(attributes),
      attribute_count_(attribute_count) {}

std::optional<std::string_view> XmlElement::attribute(std::string_view name,
                                                      std::string_view namespace_uri) const {
  for (int index = 0; index < attribute_count_; ++index) {
    const RawAttribute attribute = raw_attribute(index);
    if (equals(attribute.name, name) && equals(attribute.namespace_uri, namespace_uri)) {
      return attribute.value;
    }
  }
  return std::nullopt;
}

void XmlPushParser::ContextDeleter::operator()(xmlParserCtxt* context) const {
  xmlFreeParserCtxt(context);
}

XmlPushParser::XmlPushParser(XmlEventHandler& handler, const XmlPartWords& words,
                             std::string_view part)
    : handler_(handler), words_(words), part_(part) {
  xmlSAXHandler handlers = event_handlers(on_start, on_end, on_characters, on_doctype, on_error);
  context_.reset(xmlCreatePushParserCtxt(&handlers, this, nullptr, 0, part_.c_str()));
  if (!context_) error(words_.no_memory(part_));
  // NOENT: without it libxml2 hands "&amp;" in an attribute value on as "&#38;". No entity
  // of a DTD can be substituted, as any DTD ends the part at its start.
  xmlCtxtUseOptions(context_.get(), XML_PARSE_NONET | XML_PARSE_NOENT);
}

XmlPushParser::~XmlPushParser() = default;

XmlPushParser& XmlPushParser::of(void* context) {
  return *static_cast<XmlPushParser*>(context);
}

void XmlPushParser::feed(std::string_view piece) {
  while (!piece.empty() && !stopped_) {
    const std::size_t size = std::min(piece.size(), max_chunk);
    parse(piece.data(), static_cast<int>(size), false);
    piece.remove_prefix(size);
  }
}

void XmlPushParser::finish() {
  if (!stopped_) parse(nullptr, 0, true);
}

void XmlPushParser::stop() noexcept {
  stopped_ = true;
  xmlStopParser(context_.get());
}

void XmlPushParser::parse(const char* data, int size, bool terminate) {
  const int status = xmlParseChunk(context_.get(), data, size, terminate ? 1 : 0);
  if (failure_) std::rethrow_exception(failure_);
  if (stopped_) return;
  if (has_error_ || status != 0) fail_malformed();
}

void XmlPushParser::fail_malformed() const {
  std::string message = error_message_;
  int line = error_line_;
  // Should libxml2 have sent its error elsewhere (2.9 with a global handler set), the context
  // still keeps the last one.
  if (!has_error_) {
    if (const xmlError* last = xmlCtxtGetLastError(context_.get()); last != nullptr) {
      message = one_line(last->message);
      line = last->line;
    }
  }
  if (message.empty()) message = "unerwartetes Ende";
  error(words_.malformed(part_, message, line));
}

template <typename Event>
void XmlPushParser::deliver(Event event) noexcept {
  // After a fault of the XML the handler sees nothing more, so that the fault is reported.
  if (failure_ || stopped_ || has_error_) return;
  try {
    event();
    if (handler_.done()) stop();
  } catch (...) {
    failure_ = std::current_exception();
    xmlStopParser(context_.get());
  }
}

void XmlPushParser::on_start(void* context, const xmlChar* name, const xmlChar*,
                             const xmlChar* namespace_uri, int, const xmlChar**,
                             int attribute_count, int, const xmlChar** attributes) {
  XmlPushParser& self = of(context);
  self.deliver([&] {
    self.handler_.start_element(XmlElement(name, namespace_uri, attributes, attribute_count));
  });
}

void XmlPushParser::on_end(void* context, const xmlChar* name, const xmlChar*,
                           const xmlChar* namespace_uri) {
  XmlPushParser& self = of(context);
  self.deliver([&] { self.handler_.end_element(XmlElement(name, namespace_uri, nullptr, 0)); });
}

void XmlPushParser::on_characters(void* context, const xmlChar* text, int length) {
  XmlPushParser& self = of(context);
  self.deliver([&] {
    self.handler_.characters(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
  });
}

void XmlPushParser::on_doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  XmlPushParser& self = of(context);
  self.deliver([&] { error(self.words_.has_doctype(self.part_)); });
}

void XmlPushParser::on_error(void* context, XmlErrorRecord* error) {
  if (context == nullptr || error == nullptr || error->level < XML_ERR_ERROR) return;
  XmlPushParser& self = of(context);
  if (self.has_error_) return;
  self.has_error_ = true;
  self.error_line_ = error->line;
  try {
    self.error_message_ = one_line(error->message);
  } catch (...) {
  }
}

void parse_text(std::string_view xml, std::string_view part, const XmlPartWords& words,
                XmlEventHandler& handler) {
  XmlPushParser parser(handler, words, part);
  parser.feed(xml);
  parser.finish();
}

}  // namespace lastschrift
