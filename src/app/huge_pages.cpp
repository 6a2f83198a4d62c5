// Transparent huge pages for big, freshly allocated buffers.
#include "app/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace lastschrift {

void prefer_huge_pages(const void* data, std::size_t size) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // Rounds the start up and the end down: 6 MiB starting at 3 MiB give the range from 4 to 8 MiB.
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
  // Without a whole aligned page inside, last - first could wrap around.
  if (last <= first) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace lastschrift
