// Transparent huge pages through madvise.
#include "platform/virtual_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace lastschrift {

// Only whole two-megabyte pages inside the buffer are advised; the result of madvise is ignored.
void prefer_huge_pages(const void* data, std::size_t size) {
  constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up, the end down: 1 to 7 MiB becomes 2 to 6 MiB.
  const std::uintptr_t first = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
  const std::uintptr_t last = (start + size) & ~(HUGE_PAGE - 1);
  if (last <= first) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace lastschrift
