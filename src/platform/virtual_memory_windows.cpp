// No large pages on Windows (see prefer_huge_pages).
#include "platform/virtual_memory.h"

#include "platform/windows_support_windows.h"

namespace lastschrift {

// Windows gives large pages only to a fresh allocation by a user who holds the "Lock pages
// in memory" privilege, never as a hint for memory already reserved: the plain pages stay.
void prefer_huge_pages(const void*, std::size_t) {}

}  // namespace lastschrift
