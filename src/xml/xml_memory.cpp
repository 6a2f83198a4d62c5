// libxml2's memory hooks: the heap, and the new handler when it is empty.
#include "xml/xml_memory.h"

#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace lastschrift {
namespace {

// realloc of `memory`, or a fresh block when it is nullptr; the new handler is asked until
// the heap gives the block or there is no handler.
void* from_the_heap(void* memory, std::size_t size) {
  for (;;) {
    void* result = memory == nullptr ? std::malloc(size) : std::realloc(memory, size);
    if (result != nullptr || size == 0) return result;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    try {
      handler();
    } catch (...) {  // nothing may unwind through libxml2
      return nullptr;
    }
  }
}

void* allocate(std::size_t size) {
  return from_the_heap(nullptr, size);
}

void* reallocate(void* memory, std::size_t size) {
  return from_the_heap(memory, size);
}

char* duplicate(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(allocate(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void install_xml_memory_hooks() {
  xmlMemSetup(std::free, allocate, reallocate, duplicate);
}

}  // namespace lastschrift
