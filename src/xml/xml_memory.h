// libxml2's memory from the ordinary heap, with the program's own answer when it runs out.
#pragma once

namespace lastschrift {

// Routes libxml2's allocations through hooks that take the ordinary heap and, when the heap
// has nothing left, ask the program's new handler first, as operator new does: it may end
// the run with its own line, which is safer than libxml2 being told, since libxml2 2.9 does
// not come through every failed allocation. libxml2 requires this before any other libxml2
// call.
void install_xml_memory_hooks();

}  // namespace lastschrift
