// Tests of the origin of each value in the document: every value of a whole example
// document is what its named source holds, and how each kind of source is named.
#include "output/value_origin.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.h"
#include "rules/amount.h"
#include "testing/example_document.h"
#include "testing/written_document.h"

namespace lastschrift {
namespace {

std::vector<const xmlNode*> child_elements(const xmlNode* element) {
  std::vector<const xmlNode*> children;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) children.push_back(child);
  }
  return children;
}

// A declaration of `element` and what it holds, as it stands in `document`, under which
// every value and every attribute fails ('#' matches none of them, not even an empty one).
std::string declaration(const xmlNode* element, bool repeats) {
  std::string text = std::string("<xs:element name=\"") +
                     reinterpret_cast<const char*>(element->name) + "\"" +
                     (repeats ? " maxOccurs=\"unbounded\"" : "");
  const std::vector<const xmlNode*> children = child_elements(element);
  if (children.empty() && element->properties == nullptr) return text + " type=\"t:Never\"/>";
  if (children.empty()) {
    text += "><xs:complexType><xs:simpleContent><xs:extension base=\"t:Never\">";
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
      text += std::string("<xs:attribute name=\"") +
              reinterpret_cast<const char*>(attribute->name) + "\" type=\"t:Never\"/>";
    }
    return text + "</xs:extension></xs:simpleContent></xs:complexType></xs:element>";
  }
  text += "><xs:complexType><xs:sequence>";
  for (std::size_t i = 0; i < children.size(); ++i) {
    const bool same_follows =
        i + 1 < children.size() && xmlStrEqual(children[i]->name, children[i + 1]->name);
    text += declaration(children[i], same_follows);
    while (i + 1 < children.size() && xmlStrEqual(children[i]->name, children[i + 1]->name)) ++i;
  }
  return text + "</xs:sequence></xs:complexType></xs:element>";
}

std::string failing_schema(const xmlDoc* document) {
  const xmlNode* root = xmlDocGetRootElement(document);
  const std::string ns = reinterpret_cast<const char*>(root->ns->href);
  return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:t=\"" + ns +
         "\" targetNamespace=\"" + ns + "\" elementFormDefault=\"qualified\">" +
         "<xs:simpleType name=\"Never\"><xs:restriction base=\"xs:string\">"
         "<xs:pattern value=\"#\"/></xs:restriction></xs:simpleType>" +
         declaration(root, false) + "</xs:schema>";
}

// The value that a pattern error quotes: "… The value 'X' is not accepted by the pattern …".
std::string quoted_value(const std::string& message) {
  const std::string start = "The value '";
  const std::size_t begin = message.find(start);
  const std::size_t end = message.rfind("' is not accepted");
  if (begin == std::string::npos || end == std::string::npos) return "(kein Wert: " + message + ")";
  return message.substr(begin + start.size(), end - begin - start.size());
}

// `text` as a failure message shows it: line breaks become spaces.
std::string on_one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The attribute that an error names, or empty.
std::string named_attribute(const std::string& message) {
  const std::string mark = ", attribute '";
  const std::size_t begin = message.find(mark);
  if (begin == std::string::npos) return "";
  return message.substr(begin + mark.size(),
                        message.find('\'', begin + mark.size()) - begin - mark.size());
}

// Each line of the written file on which an element with a value starts, in order.
std::vector<std::size_t> value_lines(const xmlNode* element) {
  std::vector<std::size_t> lines;
  const std::vector<const xmlNode*> children = child_elements(element);
  if (children.empty()) lines.push_back(static_cast<std::size_t>(xmlGetLineNo(element)));
  for (const xmlNode* child : children) {
    for (const std::size_t line : value_lines(child)) lines.push_back(line);
  }
  return lines;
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
      {"IBAN", std::string(transaction.iban())},
      {"BIC", std::string(transaction.bic())},
      {"Beitrag", format_amount(transaction.amount())},
      {"Name,Vorname", std::string(transaction.name())},
      {"Mandatsreferenz", std::string(transaction.mandate_reference())},
      {"Datum_Mandatsunterschrift", std::string(transaction.signature_date())},
      {"EndToEnd_Referenz", std::string(transaction.end_to_end_reference())},
      {"Verwendungszweck", std::string(transaction.remittance_text())},
  };
  for (const auto& [column, value] : fields) {
    if (column == name) return value;
  }
  ADD_FAILURE() << "no such column: " << name;
  return "";
}

// Every value of the document is what its named source holds: written with a schema that
// rejects every value, each rejection quotes the value and comes back with the place the
// writer gave it, whose origin must hold that very value, on the line the element has in
// the file.
TEST(ValueOrigin, EveryValueIsWhatItsNamedSourceHolds) {
  const SepaConfig config = example_config();
  const DebtorList list = example_list();
  const PainDocument document = build_document(config, list);
  StringOutput unchecked;
  static_cast<void>(document.write(unchecked, nullptr));
  const TestDocument tree = parsed(unchecked.text);
  ASSERT_TRUE(tree);
  const TestSchema schema = schema_from_text(failing_schema(tree.get()));
  ASSERT_TRUE(schema);
  StringOutput output;
  const SchemaFindings findings = document.write(output, schema.get());

  std::size_t from_records = 0;
  std::vector<std::size_t> element_lines;
  for (const SchemaProblem& problem : findings.errors) {
    const std::string attribute = named_attribute(problem.message);
    const std::optional<ValueOrigin> origin = origin_of(problem.place, attribute);
    ASSERT_TRUE(origin) << problem.message;
    const std::string value = quoted_value(problem.message);
    if (attribute.empty()) element_lines.push_back(problem.place.output_line);
    switch (origin->kind) {
      case OriginKind::config_key:
        EXPECT_TRUE(value.starts_with(setting(config, origin->name))) << problem.message;
        break;
      case OriginKind::list_column:
        ASSERT_TRUE(problem.place.record_index) << problem.message;
        EXPECT_EQ(value,
                  on_one_line(field(list.transactions[*problem.place.record_index], origin->name)))
            << problem.message;
        ++from_records;
        break;
      case OriginKind::count:
        EXPECT_EQ(value, "2") << problem.message;
        break;
      case OriginKind::total:
        EXPECT_EQ(value, "12.45") << problem.message;
        break;
      default:
        EXPECT_EQ(describe_origin(list.places, *origin, problem.place.record_index),
                  "fester Wert des Programms");
        EXPECT_FALSE(value.empty()) << problem.message;
    }
  }
  EXPECT_EQ(findings.errors.size(), 19u + 2 * 9);  // every value, the attributes included
  EXPECT_EQ(from_records, 2u * 8);
  EXPECT_EQ(element_lines, value_lines(xmlDocGetRootElement(tree.get())));
}

TEST(ValueOrigin, NamesEachKindOfSourceInWords) {
  DebtorList list = example_list();
  list.places = RecordPlaces{};
  list.places.table = TableName{"mitglieder.xlsx", "Mitglieder"};
  list.places.add(7);
  list.places.add(9);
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
  ElementPlace place;
  EXPECT_FALSE(origin_of(place));
  place.record_index = 1;
  EXPECT_FALSE(origin_of(place));
  for (const ElementValue& entry : message_elements()) {
    if (entry.kind != OriginKind::transactions) continue;
    place.entry = &entry;  // a record's DrctDbtTxInf
    EXPECT_FALSE(origin_of(place));
  }
  ElementPlace root;
  root.root = true;
  ASSERT_TRUE(origin_of(root));
  EXPECT_EQ(describe_origin(example_list().places, *origin_of(root), std::nullopt),
            "config.ini, Schlüssel PAIN_VERSION");
}

}  // namespace
}  // namespace lastschrift
