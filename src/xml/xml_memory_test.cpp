// Tests that libxml2's memory hooks keep what libxml2 stores. (That they ask the new
// handler when memory runs out is shown under real limits by tests/hostile/memory_limit.)
#include "xml/xml_memory.h"

#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>

#include <cstring>

namespace lastschrift {
namespace {

TEST(XmlMemoryHooks, KeepContentAcrossReallocation) {
  install_xml_memory_hooks();
  auto* memory = static_cast<char*>(xmlMalloc(10));
  ASSERT_NE(memory, nullptr);
  std::memcpy(memory, "abcdefghi", 10);
  auto* grown = static_cast<char*>(xmlRealloc(memory, 4096));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "abcdefghi");
  char* copy = xmlMemStrdup("kopie");
  EXPECT_STREQ(copy, "kopie");
  xmlFree(copy);
  xmlFree(grown);
}

}  // namespace
}  // namespace lastschrift
