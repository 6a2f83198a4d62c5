// Tests that the arena behind libxml2's hooks keeps what libxml2 stores.
#include "xml/tree_arena.h"

#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>

#include <cstring>

namespace lastschrift {
namespace {

TEST(TreeArena, KeepsContentAcrossReallocationAndServesTheHeapOutsideAScope) {
  install_tree_arena();
  char* grown = nullptr;
  {
    const TreeArenaScope scope;
    auto* memory = static_cast<char*>(xmlMalloc(10));
    std::memcpy(memory, "abcdefghi", 10);
    auto* other = static_cast<char*>(xmlMalloc(64));  // the first block is no longer the last
    std::memset(other, 'x', 64);
    grown = static_cast<char*>(xmlRealloc(memory, 4096));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "abcdefghi");
    EXPECT_EQ(other[0], 'x');
    xmlFree(other);  // a no-op inside the arena
    char* copy = xmlMemStrdup("kopie");
    EXPECT_STREQ(copy, "kopie");
    xmlFree(copy);
  }
  // Outside a scope, reallocating arena memory moves it to the heap intact.
  auto* moved = static_cast<char*>(xmlRealloc(grown, 8192));
  EXPECT_STREQ(moved, "abcdefghi");
  xmlFree(moved);
  void* heap = xmlMalloc(32);
  ASSERT_NE(heap, nullptr);
  xmlFree(heap);
}

}  // namespace
}  // namespace lastschrift
