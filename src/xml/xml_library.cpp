// Process-wide settings of libxml2: memory hooks and silent default error handlers.
#include "xml/xml_library.h"

#include <libxml/parser.h>

#include "xml/xml_memory.h"

namespace lastschrift {

void drop_xml_error(void*, XmlErrorRecord*) noexcept {}

void drop_xml_message(void*, const char*, ...) noexcept {}

void prepare_xml_library() {
  install_xml_memory_hooks();
  // Before the handlers are set: libxml2 2.15 built without threads resets them when it
  // initialises itself on first use.
  xmlInitParser();
  xmlSetGenericErrorFunc(nullptr, drop_xml_message);
  xmlSetStructuredErrorFunc(nullptr, drop_xml_error);
}

}  // namespace lastschrift
