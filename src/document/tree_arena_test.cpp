// Tests that the arena behind libxml2's hooks keeps what libxml2 stores and changes no byte
// of the document.
#include "document/tree_arena.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

#include <cstring>
#include <string>

#include "document/document.h"

namespace lastschrift {
namespace {

std::string serialised(xmlDoc* document) {
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(document, &text, &size, "UTF-8", 1);
  std::string result(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
  xmlFree(text);
  return result;
}

XmlDocument small_document() {
  SepaConfig config;
  config.PAIN_VERSION = "pain.008.001.08";
  config.CREDITOR_NAME = "Verein & Co";
  config.COLLECTION_DATE = "2027-01-15";
  Transaction transaction;
  transaction.iban = "DE89370400440532013000";
  transaction.amount = Amount::from_cents(1250);
  transaction.name = "Weiß, Björn";
  transaction.signature_date = "2020-02-29";
  transaction.remittance_text = "Beitrag\nzweite Zeile";
  return build_document(config, {transaction, transaction}, 2, Amount::from_cents(2500));
}

TEST(TreeArena, BuildsTheSameDocumentAsTheOrdinaryHeap) {
  XmlDocument on_heap = small_document();
  const std::string expected = serialised(on_heap.get());
  on_heap.reset();  // freed through the heap, also once the hooks are in place

  install_tree_arena();
  XmlDocument in_arena = small_document();
  EXPECT_EQ(serialised(in_arena.get()), expected);
}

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
