// Memory for the document tree. Building it makes millions of small libxml2 nodes; taking
// them from one large, huge-page backed region instead of the general heap saves most of
// the time the build spends allocating and touching fresh memory, and the heap's
// per-allocation overhead.
#pragma once

namespace lastschrift {

// Routes libxml2's allocations through the arena's hooks. libxml2 requires this before any
// other libxml2 call; the hooks serve from the ordinary heap unless a TreeArenaScope is alive.
void install_tree_arena();

// Whether a TreeArenaScope takes the tree's memory from the arena: false in the build
// with LASTSCHRIFT_TREE_ON_HEAP.
bool tree_arena_enabled();

// While alive, libxml2's allocations come from the arena. Freeing arena memory is a no-op,
// so only the long-lived tree should be built inside a scope; the region is returned when
// the process ends. Built with LASTSCHRIFT_TREE_ON_HEAP (the sanitizer build), a scope
// changes nothing, so that AddressSanitizer watches every block of the tree.
class TreeArenaScope {
 public:
  TreeArenaScope();
  ~TreeArenaScope();
  TreeArenaScope(const TreeArenaScope&) = delete;
  TreeArenaScope& operator=(const TreeArenaScope&) = delete;
};

}  // namespace lastschrift
