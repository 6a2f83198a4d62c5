// Tests of the pain.008 tree: namespace, the characters that XML does not allow, and the
// same bytes whether the tree lives in the arena or on the heap.
#include "document/document.h"

#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "xml/tree_arena.h"
#include "testing/example_document.h"

namespace lastschrift {
namespace {

TEST(DocumentStructure, DeclaresTheNamespaceOnceWithoutPrefix) {
  SepaConfig config = example_config();
  config.PAIN_VERSION = "pain.008.001.10";
  XmlDocument document = build_document(config, example_list());
  const xmlNode* root = xmlDocGetRootElement(document.get());
  ASSERT_NE(root->nsDef, nullptr);
  EXPECT_EQ(root->nsDef->next, nullptr);
  EXPECT_EQ(root->nsDef->prefix, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->nsDef->href),
               "urn:iso:std:iso:20022:tech:xsd:pain.008.001.10");
}

TEST(DocumentStructure, RejectsCharactersThatXmlDoesNotAllowNamingTheField) {
  struct Case {
    std::string control;
    std::string expected;
  };
  const Case cases[] = {
      {std::string("a\x01") + "b",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Verwendungszweck: Zeichen U+0001 ist in XML "
       "nicht erlaubt"},
      {std::string("x\0y", 3),
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Verwendungszweck: Zeichen U+0000 ist in XML "
       "nicht erlaubt"},
      {"\xEF\xBF\xBE",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Verwendungszweck: Zeichen U+FFFE ist in XML "
       "nicht erlaubt"},
      {"\xEF\xBF\xBF",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Verwendungszweck: Zeichen U+FFFF ist in XML "
       "nicht erlaubt"},
  };
  for (const Case& c : cases) {
    std::vector<Transaction> transactions = example_transactions();
    transactions[1].remittance_text = c.control;
    try {
      build_document(example_config(), list_of(transactions));
      ADD_FAILURE() << "accepted " << c.expected;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), c.expected);
    }
  }
  SepaConfig config = example_config();
  config.CREDITOR_NAME = "Verein\x1b";
  try {
    build_document(config, example_list());
    ADD_FAILURE() << "accepted an escape character in CREDITOR_NAME";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(),
                 "config.ini, Schlüssel CREDITOR_NAME: Zeichen U+001B ist in XML nicht erlaubt");
  }
}

TEST(DocumentStructure, RejectsVersionsThatCannotBeWrittenAsTheNamespace) {
  const std::pair<std::string, std::string> cases[] = {
      {"pain.008.001.08&x", "Zeichen U+0026"},
      {"pain.008.001.08<", "Zeichen U+003C"},
      {"pain.008\n.001.08", "Zeichen U+000A"},
      {"pain.008.001.08\t", "Zeichen U+0009"},
  };
  for (const auto& [version, character] : cases) {
    SepaConfig config = example_config();
    config.PAIN_VERSION = version;
    try {
      build_document(config, example_list());
      ADD_FAILURE() << "accepted " << version;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), "config.ini, Schlüssel PAIN_VERSION: " + character +
                                    " kann im Namensraum der Datei nicht stehen");
    }
  }
  SepaConfig config = example_config();
  config.PAIN_VERSION = "pain.008.001.08 \"'>";
  const XmlDocument document = build_document(config, example_list());
  EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(document.get())->nsDef->href),
               "urn:iso:std:iso:20022:tech:xsd:pain.008.001.08 \"'>");
}

// The first element named `name` in document order, or nullptr.
const xmlNode* first_named(const xmlNode* node, std::string_view name) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (reinterpret_cast<const char*>(node->name) == name) return node;
    if (const xmlNode* found = first_named(node->children, name)) return found;
  }
  return nullptr;
}

TEST(DocumentStructure, KeepsTabLineBreaksAndOtherUnicodeAsTheyAre) {
  std::vector<Transaction> transactions = example_transactions();
  const std::string text = "a\tb\r\nc \xEF\xBF\xBD \xF0\x9F\x98\x80";
  transactions[0].remittance_text = text;
  const XmlDocument document = build_document(example_config(), list_of(transactions));
  const xmlNode* remittance = first_named(xmlDocGetRootElement(document.get()), "Ustrd");
  ASSERT_NE(remittance, nullptr);
  xmlChar* content = xmlNodeGetContent(remittance);
  EXPECT_EQ(reinterpret_cast<const char*>(content), text);
  xmlFree(content);
}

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
  return build_document(config, list_of({transaction, transaction}));
}

TEST(TreeArena, BuildsTheSameDocumentAsTheOrdinaryHeap) {
  if (!tree_arena_enabled()) {
    GTEST_SKIP() << "this build keeps the tree on the ordinary heap (for the sanitizers): "
                    "there is no arena to compare with";
  }
  XmlDocument on_heap = small_document();
  const std::string expected = serialised(on_heap.get());
  on_heap.reset();  // freed through the heap, also once the hooks are in place

  install_tree_arena();
  XmlDocument in_arena = small_document();
  EXPECT_EQ(serialised(in_arena.get()), expected);
}

}  // namespace
}  // namespace lastschrift
