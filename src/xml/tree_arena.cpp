// A bump allocator behind libxml2's memory hooks, used while the document tree is built.
#include "xml/tree_arena.h"

#include <libxml/xmlmemory.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/virtual_memory.h"

namespace lastschrift {
namespace {

constexpr std::size_t RESERVED_BYTES = std::size_t{64} << 30;  // address space only
constexpr std::size_t COMMIT_STEP = std::size_t{64} << 20;
constexpr std::size_t ALIGNMENT = 8;  // libxml2's structures hold nothing wider

// libxml2's hooks are process-wide, so the arena behind them is too.
struct Region {
  char* base = nullptr;
  char* used_end = nullptr;
  char* committed_end = nullptr;
  bool active = false;
  bool refused = false;  // the system gave no address space: serve from the heap for good

  bool contains(const void* pointer) const {
    const char* p = static_cast<const char*>(pointer);
    return base != nullptr && p >= base && p < base + RESERVED_BYTES;
  }

  bool reserve() {
    if (refused) return false;
    void* start = reserve_address_space(RESERVED_BYTES);
    if (start == nullptr) {
      refused = true;
      return false;
    }
    base = used_end = committed_end = static_cast<char*>(start);
    prefer_huge_pages(base, RESERVED_BYTES);
    return true;
  }

  bool commit(std::size_t needed) {
    const std::size_t step =
        std::max(COMMIT_STEP, (needed + COMMIT_STEP - 1) / COMMIT_STEP * COMMIT_STEP);
    if (committed_end + step > base + RESERVED_BYTES) return false;
    if (!commit_memory(committed_end, step)) return false;
    committed_end += step;
    return true;
  }

  void* take(std::size_t size) {
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
    if (base == nullptr && !reserve()) return nullptr;
    if (static_cast<std::size_t>(committed_end - used_end) < rounded && !commit(rounded)) {
      return nullptr;
    }
    void* result = used_end;
    used_end += rounded;
    return result;
  }
};

Region region;

// The ordinary heap (realloc of `memory`, or a fresh block when it is nullptr). When the
// heap has nothing left, the program's new handler is asked first, as operator new does:
// it may end the run with its own line, which is safer than libxml2 2.9 being told, since
// that does not come through every failed allocation.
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
  if (region.active) {
    if (void* memory = region.take(size)) return memory;
  }
  return from_the_heap(nullptr, size);
}

void release(void* memory) {
  if (!region.contains(memory)) std::free(memory);
}

void* reallocate(void* memory, std::size_t size) {
  if (!region.contains(memory)) return from_the_heap(memory, size);
  // The old size is not recorded; everything up to the end of the used part is readable.
  const auto readable = static_cast<std::size_t>(region.used_end - static_cast<char*>(memory));
  void* moved = allocate(size);
  if (moved != nullptr) std::memmove(moved, memory, std::min(size, readable));
  return moved;
}

char* duplicate(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(allocate(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void install_tree_arena() {
  xmlMemSetup(release, allocate, reallocate, duplicate);
}

bool tree_arena_enabled() {
#ifdef LASTSCHRIFT_TREE_ON_HEAP
  return false;
#else
  return true;
#endif
}

TreeArenaScope::TreeArenaScope() {
  if (tree_arena_enabled()) region.active = true;
}

TreeArenaScope::~TreeArenaScope() {
  region.active = false;
}

}  // namespace lastschrift
