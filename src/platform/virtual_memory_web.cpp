// WebAssembly has one linear memory that only grows: no address space to reserve, so the
// callers keep to the ordinary heap.
#include "platform/virtual_memory.h"

namespace lastschrift {

void* reserve_address_space(std::size_t) {
  return nullptr;
}

bool commit_memory(void*, std::size_t) {
  return false;
}

void prefer_huge_pages(const void*, std::size_t) {}

}  // namespace lastschrift
