// libxml2 set up for the whole run, before any other use of it.
#pragma once

namespace lastschrift {

// Routes libxml2's allocations through the tree arena's hooks and drops every diagnostic
// that no XmlErrorCapture collects, so that libxml2 never prints anything itself, not even
// when memory runs out while the tree is built. Call once, before any other libxml2 call.
void prepare_xml_library();

}  // namespace lastschrift
