// Process-wide settings of libxml2: memory hooks and silent default error handlers.
#include "tables/xml_library.h"

#include "tables/tree_arena.h"

namespace lastschrift {

void drop_xml_error(void*, XmlErrorRecord*) noexcept {}

void drop_xml_message(void*, const char*, ...) noexcept {}

void prepare_xml_library() {
  install_tree_arena();
  xmlSetGenericErrorFunc(nullptr, drop_xml_message);
  xmlSetStructuredErrorFunc(nullptr, drop_xml_error);
}

}  // namespace lastschrift
