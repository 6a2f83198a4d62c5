// One part of a package read as a stream of XML events with libxml2's SAX2 push parser, never
// as a tree: no network, no entities of a DTD (any DTD is refused), libxml2 silent.
#pragma once

#include <libxml/parser.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tables/package_parts.h"
#include "tables/xml_library.h"

namespace lastschrift {

// An element as the parser reports it: local name, namespace and (on start) attributes.
class XmlElement {
 public:
  XmlElement(const xmlChar* name, const xmlChar* namespace_uri, const xmlChar** attributes,
             int attribute_count);

  std::string_view name() const { return name_; }
  std::string_view namespace_uri() const { return namespace_uri_; }
  // The value of the attribute `name` in the namespace `namespace_uri` (empty: none), with
  // references already replaced; nullopt when the element has no such attribute.
  std::optional<std::string_view> attribute(std::string_view name,
                                            std::string_view namespace_uri = {}) const;

 private:
  std::string_view name_;
  std::string_view namespace_uri_;
  const xmlChar** attributes_;
  int attribute_count_;
};

// Receives the events of one part. A handler may end the run with error() at any event; the
// parser stops and the failure reaches the caller of feed() or finish().
class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  virtual void start_element(const XmlElement& element) = 0;
  virtual void end_element(const XmlElement& element) = 0;
  // Character data of the current element, in pieces of any length (CDATA included).
  virtual void characters(std::string_view text) = 0;
};

// Parses the part `part` of the table `file_name`, fed piece by piece. Malformed XML ends the
// run with "Tabelle {file}: Teil {part} ist kein wohlgeformtes XML: {message} (Zeile {n})",
// a DTD with "Tabelle {file}: Teil {part} enthält eine DTD; Tabellen dürfen keine haben".
class XmlPushParser {
 public:
  XmlPushParser(XmlEventHandler& handler, std::string_view file_name, std::string_view part);
  ~XmlPushParser();
  XmlPushParser(const XmlPushParser&) = delete;
  XmlPushParser& operator=(const XmlPushParser&) = delete;

  // Parses the next piece of the part.
  void feed(std::string_view piece);
  // Ends the part: what is still open is malformed.
  void finish();
  // For a handler: the rest of the part is not needed; later pieces are ignored.
  void stop();
  bool stopped() const { return stopped_; }

 private:
  struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const;
  };

  // libxml2 hands every callback the parser as its user data.
  static XmlPushParser& of(void* context);
  static void on_start(void* context, const xmlChar* name, const xmlChar* prefix,
                       const xmlChar* namespace_uri, int namespace_count,
                       const xmlChar** namespaces, int attribute_count, int defaulted_count,
                       const xmlChar** attributes);
  static void on_end(void* context, const xmlChar* name, const xmlChar* prefix,
                     const xmlChar* namespace_uri);
  static void on_characters(void* context, const xmlChar* text, int length);
  static void on_doctype(void* context, const xmlChar* name, const xmlChar* external_id,
                         const xmlChar* system_id);
  static void on_error(void* context, XmlErrorRecord* error);

  template <typename Event>
  void deliver(Event event) noexcept;
  void parse(const char* data, int size, bool terminate);
  [[noreturn]] void fail_malformed() const;

  XmlEventHandler& handler_;
  std::string file_name_;
  std::string part_;
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context_;
  std::exception_ptr failure_;
  std::string error_message_;
  int error_line_ = 0;
  bool has_error_ = false;
  bool stopped_ = false;
};

// Streams the part `part` of `parts` through `handler`; false when the package has no such part.
bool parse_part(const PackageParts& parts, std::string_view part, std::string_view file_name,
                XmlEventHandler& handler);

// Parses the whole text `xml` of the part `part` through `handler`.
void parse_text(std::string_view xml, std::string_view part, std::string_view file_name,
                XmlEventHandler& handler);

}  // namespace lastschrift
