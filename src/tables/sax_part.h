// One package part fed piece by piece to libxml2's SAX2 push parser, with the refusals that
// every part of a spreadsheet shares: no DTD, well-formed XML, nothing printed.
#pragma once

#include <libxml/parser.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "tables/xml_library.h"

namespace lastschrift {

// The events of one part, as a reader of that part receives them. Element and attribute
// names come with their namespace URI (nullptr for none). A reader may throw from any event:
// the exception is carried past libxml2 and rethrown from SaxPart::feed or finish.
class SaxEvents {
 public:
  virtual ~SaxEvents() = default;
  // `attributes` holds `attribute_count` groups of five pointers: local name, prefix, URI,
  // value start, value end (the value is not NUL-terminated).
  virtual void start_element(const xmlChar* local_name, const xmlChar* uri, int attribute_count,
                             const xmlChar** attributes) = 0;
  virtual void end_element(const xmlChar* local_name, const xmlChar* uri) = 0;
  virtual void characters(std::string_view text) = 0;
  // True once the reader needs nothing more of the part: parsing stops there.
  virtual bool done() const = 0;
};

// Parses the part `part` of the spreadsheet `file_name` for `events`: without network, without
// entity substitution. Ends the run with one line naming file and part on a DTD or on XML
// that is not well-formed.
class SaxPart {
 public:
  SaxPart(SaxEvents& events, std::string_view file_name, std::string_view part);
  ~SaxPart();
  SaxPart(const SaxPart&) = delete;
  SaxPart& operator=(const SaxPart&) = delete;

  // Parses the next piece of the part; does nothing once the reader is done.
  void feed(std::string_view piece);
  // Tells the parser that the part has ended (unless the reader is done already), so that a
  // truncated part is refused.
  void finish();

 private:
  struct ContextDeleter {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
  };

  static SaxPart& of(void* user);
  static void on_start(void* user, const xmlChar* local_name, const xmlChar* prefix,
                       const xmlChar* uri, int namespace_count, const xmlChar** namespaces,
                       int attribute_count, int defaulted_count, const xmlChar** attributes);
  static void on_end(void* user, const xmlChar* local_name, const xmlChar* prefix,
                     const xmlChar* uri);
  static void on_characters(void* user, const xmlChar* text, int length);
  static void on_internal_subset(void* user, const xmlChar*, const xmlChar*, const xmlChar*);
  static void on_error(void* user, XmlErrorRecord* error);

  // Runs one event of the reader, keeping what it throws; never throws itself.
  template <typename Event>
  void guarded(Event event) noexcept;
  void parse(const char* bytes, int size, bool terminate);
  void stop_parser() noexcept;

  SaxEvents& events_;
  std::string file_name_;
  std::string part_;
  std::unique_ptr<xmlParserCtxt, ContextDeleter> context_;
  std::exception_ptr thrown_;
  bool has_dtd_ = false;
  bool stopped_ = false;
  std::string first_error_;
  int first_error_line_ = 0;
};

}  // namespace lastschrift
