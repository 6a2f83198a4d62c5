// Reserved address space through VirtualAlloc, and no large pages (see prefer_huge_pages).
#include "platform/virtual_memory.h"

#include "platform/windows_support_windows.h"

namespace lastschrift {

void* reserve_address_space(std::size_t size) {
  return ::VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
}

bool commit_memory(void* start, std::size_t size) {
  return ::VirtualAlloc(start, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

// Windows gives large pages only to a fresh allocation by a user who holds the "Lock pages
// in memory" privilege, never as a hint for memory already reserved: the plain pages stay.
void prefer_huge_pages(const void*, std::size_t) {}

}  // namespace lastschrift
