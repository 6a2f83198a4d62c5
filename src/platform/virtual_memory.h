// Large pages under long buffers.
#pragma once

#include <cstddef>

namespace lastschrift {

// Asks for two-megabyte pages under the part of [data, data + size) that is not touched
// yet: first touches of fresh memory dominate the cost of long lists, and large pages take
// a fraction of the faults. Only a hint: nothing happens on failure or for small buffers.
void prefer_huge_pages(const void* data, std::size_t size);

}  // namespace lastschrift
