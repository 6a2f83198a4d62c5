// One part of a package read as a stream of XML events with libxml2's SAX2 push parser, never
// as a tree: no network, no entities of a DTD (any DTD is refused), libxml2 silent. Both
// spreadsheet formats read their parts through it.
#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "xml/xml_library.h"

namespace lastschrift {

// One attribute of an element: local name, namespace (empty: none) and value, with references
// already replaced.
struct XmlAttribute {
  std::string_view name;
  std::string_view namespace_uri;
  std::string_view value;
};

// An element as the parser reports it: local name, namespace and (on start) attributes. Its
// texts stay libxml2's NUL-terminated strings until asked for, so that an event whose element
// the handler does not look at costs no measuring of them.
class XmlElement {
 public:
  XmlElement(const xmlChar* name, const xmlChar* namespace_uri, const xmlChar** attributes,
             int attribute_count);

  std::string_view name() const { return text_of(name_); }
  std::string_view namespace_uri() const { return text_of(namespace_uri_); }
  // Whether the local name is `name`.
  bool is_named(std::string_view name) const { return equals(name_, name); }
  // Whether the element is in the namespace `namespace_uri` (empty: none).
  bool is_in(std::string_view namespace_uri) const { return equals(namespace_uri_, namespace_uri); }
  // The value of the attribute `name` in the namespace `namespace_uri` (empty: none), with
  // references already replaced; nullopt when the element has no such attribute.
  std::optional<std::string_view> attribute(std::string_view name,
                                            std::string_view namespace_uri = {}) const;
  // Calls `visit` with each XmlAttribute of the element, in document order.
  template <typename Visit>
  void for_each_attribute(Visit visit) const;

 private:
  // A NUL-terminated text of libxml2's, empty for none.
  static std::string_view text_of(const xmlChar* text) {
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text));
  }
  // Whether the NUL-terminated `text` (nullptr: empty) is `expected`, without measuring it.
  static bool equals(const xmlChar* text, std::string_view expected);

  // The attribute at `index` as libxml2 keeps it.
  struct RawAttribute {
    const xmlChar* name;
    const xmlChar* namespace_uri;
    std::string_view value;
  };
  RawAttribute raw_attribute(int index) const;

  const xmlChar* name_;
  const xmlChar* namespace_uri_;
  const xmlChar** attributes_;
  int attribute_count_;
};

// Receives the events of one part. A handler may end the run with error() (or any other
// exception) at any event; the parser stops and the exception reaches the caller of feed() or
// finish() unchanged.
class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;
  virtual void start_element(const XmlElement& element) = 0;
  virtual void end_element(const XmlElement& element) = 0;
  // Character data of the current element, in pieces of any length (CDATA included).
  virtual void characters(std::string_view text) = 0;
  // True once the handler needs nothing more of the part: from then on the parser ignores the
  // rest of the part.
  bool done() const { return done_; }

 protected:
  // Called by a handler that needs nothing more of the part.
  void stop_reading() { done_ = true; }

 private:
  bool done_ = false;
};

// The failure lines of reading a part, worded by whoever knows what the part belongs to, so
// that they name the user's file and not only the part.
class XmlPartWords {
 public:
  virtual ~XmlPartWords() = default;
  // The part `part` is not well-formed XML: libxml2's `message`, on one line, at line `line`.
  virtual std::string malformed(std::string_view part, std::string_view message,
                                int line) const = 0;
  // The part `part` holds a document type declaration, which is never read.
  virtual std::string has_doctype(std::string_view part) const = 0;
  // No memory could be had for a parser of the part `part`.
  virtual std::string no_memory(std::string_view part) const = 0;
};

// Parses the part `part`, fed piece by piece. Malformed XML (an undeclared namespace prefix
// included), a DTD, or a parser that finds no memory end the run with the line `words` gives
// for it. `words` must outlive the parser.
class XmlPushParser {
 public:
  XmlPushParser(XmlEventHandler& handler, const XmlPartWords& words, std::string_view part);
  ~XmlPushParser();
  XmlPushParser(const XmlPushParser&) = delete;
  XmlPushParser& operator=(const XmlPushParser&) = delete;

  // Parses the next piece of the part; does nothing once the handler is done.
  void feed(std::string_view piece);
  // Ends the part unless the handler is done: what is still open is malformed.
  void finish();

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

  // Runs one event of the handler, keeping what it throws; never throws itself.
  template <typename Event>
  void deliver(Event event) noexcept;
  void stop() noexcept;
  void parse(const char* data, int size, bool terminate);
  [[noreturn]] void fail_malformed() const;

  XmlEventHandler& handler_;
  const XmlPartWords& words_;
  std::string part_;
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context_;
  std::exception_ptr failure_;
  std::string error_message_;
  int error_line_ = 0;
  bool has_error_ = false;
  bool stopped_ = false;
};

inline bool XmlElement::equals(const xmlChar* text, std::string_view expected) {
  const char* chars = text == nullptr ? "" : reinterpret_cast<const char*>(text);
  // An empty view may have no data at all, which strncmp must not be given.
  if (expected.empty()) return chars[0] == '\0';
  // strncmp stops at the NUL of `chars`, and `expected` holds none.
  return std::strncmp(chars, expected.data(), expected.size()) == 0 &&
         chars[expected.size()] == '\0';
}

inline XmlElement::RawAttribute XmlElement::raw_attribute(int index) const {
  // Five pointers per attribute: local name, prefix, namespace, value begin, value end.
  const xmlChar* const* attribute = attributes_ + 5 * index;
  const auto* begin = reinterpret_cast<const char*>(attribute[3]);
  const auto* end = reinterpret_cast<const char*>(attribute[4]);
  return {attribute[0], attribute[2],
          std::string_view(begin, static_cast<std::size_t>(end - begin))};
}

template <typename Visit>
void XmlElement::for_each_attribute(Visit visit) const {
  for (int index = 0; index < attribute_count_; ++index) {
    const RawAttribute attribute = raw_attribute(index);
    visit(XmlAttribute{text_of(attribute.name), text_of(attribute.namespace_uri), attribute.value});
  }
}

// Parses the whole text `xml` of the part `part` through `handler`.
void parse_text(std::string_view xml, std::string_view part, const XmlPartWords& words,
                XmlEventHandler& handler);

}  // namespace lastschrift
