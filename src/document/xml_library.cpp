// Process-wide settings of libxml2: memory hooks and silent default error handlers.
#include "document/xml_library.h"

#include <libxml/xmlerror.h>

#include "document/tree_arena.h"

namespace lastschrift {
namespace {

void drop_generic(void*, const char*, ...) {}
void drop_structured(void*, xmlError*) {}

}  // namespace

void prepare_xml_library() {
  install_tree_arena();
  xmlSetGenericErrorFunc(nullptr, drop_generic);
  xmlSetStructuredErrorFunc(nullptr, drop_structured);
}

}  // namespace lastschrift
