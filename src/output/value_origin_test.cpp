// Tests of the origin of each value in the document: every value of a whole example
// document is what its named source holds, and how each kind of source is named.
#include "output/value_origin.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"
#include "output/output_location.h"
#include "rules/amount.h"
#include "testing/example_document.h"

namespace lastschrift {
namespace {

using Described = std::vector<std::pair<std::string, std::string>>;  // path, origin in words

XmlDocument example_document() {
  return build_document(example_config(), example_list());
}

bool has_element_children(const xmlNode* element) {
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

// Calls visit(node) for every element and attribute in document order.
template <typename Visit>
void for_each_node(const xmlNode* element, Visit visit) {
  visit(element);
  for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    visit(reinterpret_cast<const xmlNode*>(attribute));
  }
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) for_each_node(child, visit);
  }
}

std::string words_for(const xmlDoc* document, const xmlNode* node) {
  const std::optional<ValueOrigin> origin = origin_of(node);
  if (!origin) return "(keine Herkunft)";
  const std::optional<ElementPosition> position = position_of(document, node);
  return describe_origin(example_list().places, *origin,
                         position ? position->record_index : std::nullopt);
}

const std::string M = "Document/CstmrDrctDbtInitn/";

std::string text_of(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content == nullptr ? "" : reinterpret_cast<const char*>(content);
  xmlFree(content);
  return text;
}

// What the configuration holds under `key`, as the document must show it.
std::string setting(const SepaConfig& config, std::string_view key) {
  const std::pair<std::string_view, std::string> settings[] = {
      {"MSG_ID", config.MSG_ID},
      {"COLLECTION_DATE", config.COLLECTION_DATE},
      {"CREDITOR_NAME", config.CREDITOR_NAME},
      {"PMT_INF_ID", config.PMT_INF_ID},
      {"SEQ_TYPE", config.SEQ_TYPE},
      {"CREDITOR_IBAN", config.CREDITOR_IBAN},
      {"CREDITOR_BIC", config.CREDITOR_BIC},
      {"CREDITOR_ID", config.CREDITOR_ID},
  };
  for (const auto& [name, value] : settings) {
    if (name == key) return value;
  }
  ADD_FAILURE() << "no such key: " << key;
  return "";
}

// What a record holds in the column `name`, as the document must show it.
std::string field(const Transaction& transaction, std::string_view name) {
  const std::pair<std::string_view, std::string> fields[] = {
      {"IBAN", std::string(transaction.iban)},
      {"BIC", std::string(transaction.bic)},
      {"Beitrag", format_amount(transaction.amount)},
      {"Name,Vorname", std::string(transaction.name)},
      {"Mandatsreferenz", std::string(transaction.mandate_reference)},
      {"Datum_Mandatsunterschrift", transaction.signature_date},
      {"EndToEnd_Referenz", std::string(transaction.end_to_end_reference)},
      {"Verwendungszweck", std::string(transaction.remittance_text)},
  };
  for (const auto& [column, value] : fields) {
    if (column == name) return value;
  }
  ADD_FAILURE() << "no such column: " << name;
  return "";
}

// Every value of the document is what its named source holds: the table that drives the
// building and the one that names origins cannot disagree without this failing.
TEST(ValueOrigin, EveryValueIsWhatItsNamedSourceHolds) {
  const SepaConfig config = example_config();
  const DebtorList list = example_list();
  const XmlDocument document = example_document();
  std::size_t values = 0, from_records = 0;
  for_each_node(xmlDocGetRootElement(document.get()), [&](const xmlNode* node) {
    if (node->type == XML_ELEMENT_NODE && has_element_children(node)) return;
    ++values;
    const std::optional<ValueOrigin> origin = origin_of(node);
    ASSERT_TRUE(origin) << path_of(node);
    const std::string text = text_of(node);
    const std::optional<ElementPosition> position = position_of(document.get(), node);
    switch (origin->kind) {
      case OriginKind::config_key:
        EXPECT_TRUE(text.starts_with(setting(config, origin->name))) << path_of(node);
        break;
      case OriginKind::list_column:
        ASSERT_TRUE(position && position->record_index) << path_of(node);
        EXPECT_EQ(text, field(list.transactions[*position->record_index], origin->name))
            << path_of(node);
        ++from_records;
        break;
      case OriginKind::count:
        EXPECT_EQ(text, "2") << path_of(node);
        break;
      case OriginKind::total:
        EXPECT_EQ(text, "12.45") << path_of(node);
        break;
      default:
        EXPECT_EQ(words_for(document.get(), node), "fester Wert des Programms");
        EXPECT_FALSE(text.empty()) << path_of(node);
    }
  });
  EXPECT_EQ(values, 19u + 2 * 9);
  EXPECT_EQ(from_records, 2u * 8);
}

TEST(ValueOrigin, NamesEachKindOfSourceInWords) {
  DebtorList list = example_list();
  list.places.table = TableName{"mitglieder.xlsx", "Mitglieder"};
  list.places.rows = {7, 9};
  const struct {
    ValueOrigin origin;
    std::optional<std::size_t> record_index;
    std::string words;
  } cases[] = {
      {{OriginKind::config_key, "MSG_ID"}, std::nullopt, "config.ini, Schlüssel MSG_ID"},
      {{OriginKind::list_column, "IBAN"},
       1,
       "Tabelle mitglieder.xlsx, Blatt „Mitglieder“, Zeile 9, Spalte IBAN"},
      {{OriginKind::count, ""},
       std::nullopt,
       "Anzahl der Buchungen in Tabelle mitglieder.xlsx, Blatt „Mitglieder“"},
      {{OriginKind::total, ""},
       std::nullopt,
       "Summe der Spalte Beitrag in Tabelle mitglieder.xlsx, Blatt „Mitglieder“"},
      {{OriginKind::fixed, ""}, std::nullopt, "fester Wert des Programms"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(describe_origin(list.places, test.origin, test.record_index), test.words);
  }
  EXPECT_EQ(describe_origin(example_list().places, {OriginKind::list_column, "BIC"}, 0),
            "CSV-Datei mitglieder.tsv, Zeile 2, Spalte BIC");
}

TEST(ValueOrigin, ElementsThatHoldOthersHaveNoneButTheRoot) {
  const XmlDocument document = example_document();
  const xmlNode* root = xmlDocGetRootElement(document.get());
  std::size_t containers = 0;
  for_each_node(root, [&](const xmlNode* node) {
    if (node == root || node->type != XML_ELEMENT_NODE || !has_element_children(node)) return;
    EXPECT_FALSE(origin_of(node)) << path_of(node);
    ++containers;
  });
  EXPECT_EQ(containers, 17u + 2 * 10);
  EXPECT_EQ(words_for(document.get(), root), "config.ini, Schlüssel PAIN_VERSION");
}

TEST(ValueOrigin, TextCountsAsItsElement) {
  const XmlDocument document = example_document();
  const xmlNode* message_id = xmlDocGetRootElement(document.get())->children->children->children;
  ASSERT_EQ(path_of(message_id), M + "GrpHdr/MsgId");
  ASSERT_EQ(message_id->children->type, XML_TEXT_NODE);
  EXPECT_EQ(path_of(message_id->children), "");
  EXPECT_EQ(words_for(document.get(), message_id->children), "config.ini, Schlüssel MSG_ID");
  EXPECT_EQ(path_of(nullptr), "");
  EXPECT_FALSE(origin_of(nullptr));
}

}  // namespace
}  // namespace lastschrift
