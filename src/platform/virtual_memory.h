// Address space reserved up front and committed as it is needed, and large pages under it.
#pragma once

#include <cstddef>

namespace lastschrift {

// Reserves `size` bytes of address space with no memory behind them yet; nullptr when the
// system refuses. The reservation lasts until the process ends.
void* reserve_address_space(std::size_t size);

// Makes [start, start + size) of a reservation readable and writable; false when the system
// has no memory for it. `start` and `size` are multiples of the page size.
bool commit_memory(void* start, std::size_t size);

// Asks for two-megabyte pages under the part of [data, data + size) that is not touched
// yet: first touches of fresh memory dominate the cost of long lists, and large pages take
// a fraction of the faults. Only a hint: nothing happens on failure or for small buffers.
void prefer_huge_pages(const void* data, std::size_t size);

}  // namespace lastschrift
