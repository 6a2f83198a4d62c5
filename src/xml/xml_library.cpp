// Process-wide settings of libxml2: silent default error handlers.
#include "xml/xml_library.h"

#include <libxml/parser.h>

namespace lastschrift {

void drop_xml_error(void*, XmlErrorRecord*) noexcept {}

void drop_xml_message(void*, const char*, ...) noexcept {}

void prepare_xml_library() {
  // Before the handlers are set: libxml2 2.15 built without threads resets them when it
  // initialises itself on first use.
  xmlInitParser();
  xmlSetGenericErrorFunc(nullptr, drop_xml_message);
  xmlSetStructuredErrorFunc(nullptr, drop_xml_error);
}

}  // namespace lastschrift
