// Tests of the pain.008 document: namespace, the characters that XML does not allow, texts
// kept as they are, and the schema check's problems with the element and line they concern.
#include "document/document.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "testing/example_document.h"
#include "testing/written_document.h"

namespace lastschrift {
namespace {

// Builds documents from example data with single values changed, writes them into a string and
// checks the result. The structure tests write without a schema and either parse the text back
// with libxml2 or expect build_document to throw a Failure with an exact message. The schema tests
// write with the shipped schema and compare the findings: which layout entry, record and output
// line each problem names. This helper serves both groups, since its unchecked output is also the
// reference that a checked run must match byte for byte.
std::string written(const SepaConfig& config, const DebtorList& list) {
  const PainDocument document = build_document(config, list);
  StringOutput output;
  const SchemaFindings findings = document.write(output, nullptr);
  EXPECT_TRUE(findings.valid);
  return output.text;
}

TEST(DocumentStructure, DeclaresTheNamespaceOnceWithoutPrefix) {
  SepaConfig config = example_config();
  config.PAIN_VERSION = "pain.008.001.10";
  const TestDocument document = parsed(written(config, example_list()));
  ASSERT_TRUE(document);
  const xmlNode* root = xmlDocGetRootElement(document.get());
  // nsDef is the linked list of namespaces declared on this element, so it must exist before its
  // fields are read, and an empty `next` shows that the root declares just one.
  ASSERT_NE(root->nsDef, nullptr);
  EXPECT_EQ(root->nsDef->next, nullptr);
  EXPECT_EQ(root->nsDef->prefix, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(root->nsDef->href),
               "urn:iso:std:iso:20022:tech:xsd:pain.008.001.10");
}

// Puts one forbidden character into a value, first in the second record and then in config.ini,
// and expects the message to name the place as well as the code point.
TEST(DocumentStructure, RejectsCharactersThatXmlDoesNotAllowNamingTheField) {
  struct Case {
    std::string control;
    std::string expected;
  };
  // The first literal is split because "\x01b" would be read as the single escape 0x1B. The second
  // gives its length of 3, since construction from a plain C string would stop at the zero byte.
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
    std::vector<TransactionValues> transactions = example_transactions();
    // Index 1 is the second record, which the messages call Zeile 3.
    transactions[1].remittance_text = c.control;
    try {
      static_cast<void>(build_document(example_config(), list_of(transactions)));
      // ADD_FAILURE records the failure without throwing or returning, so the remaining cases
      // still run when one is wrongly accepted.
      ADD_FAILURE() << "accepted " << c.expected;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), c.expected);
    }
  }
  SepaConfig config = example_config();
  config.CREDITOR_NAME = "Verein\x1b";
  try {
    static_cast<void>(build_document(config, example_list()));
    ADD_FAILURE() << "accepted an escape character in CREDITOR_NAME";
  } catch (const Failure& failure) {
    // Both sides are C strings here, and EXPECT_EQ would compare their addresses. In the loop
    // above the expected side is a std::string, which compares by content.
    EXPECT_STREQ(failure.what(),
                 "config.ini, Schlüssel CREDITOR_NAME: Zeichen U+001B ist in XML nicht erlaubt");
  }
}

TEST(DocumentStructure, RejectsVersionsThatCannotBeWrittenAsTheNamespace) {
  // An ampersand or a less-than sign cannot stand raw in an XML attribute value, and a parser
  // turns a raw tab or line feed there into a space, so the namespace read back would differ from
  // the setting.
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
      static_cast<void>(build_document(config, example_list()));
      ADD_FAILURE() << "accepted " << version;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), "config.ini, Schlüssel PAIN_VERSION: " + character +
                                    " kann im Namensraum der Datei nicht stehen");
    }
  }
  // The counterpart: space, both kinds of quotes and the greater-than sign are accepted, and the
  // parser must give them back unchanged, which also shows that a double quote does not end the
  // attribute early.
  SepaConfig config = example_config();
  config.PAIN_VERSION = "pain.008.001.08 \"'>";
  const TestDocument document = parsed(written(config, example_list()));
  ASSERT_TRUE(document);
  EXPECT_STREQ(reinterpret_cast<const char*>(xmlDocGetRootElement(document.get())->nsDef->href),
               "urn:iso:std:iso:20022:tech:xsd:pain.008.001.08 \"'>");
}

// The first element named `name` in document order, or nullptr.
const xmlNode* first_named(const xmlNode* node, std::string_view name) {
  // Checks a node before its children and its children before its next sibling, which gives
  // document order. The loop also visits the siblings after the node passed in.
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (reinterpret_cast<const char*>(node->name) == name) return node;
    if (const xmlNode* found = first_named(node->children, name)) return found;
  }
  return nullptr;
}

TEST(DocumentStructure, KeepsTabLineBreaksAndOtherUnicodeAsTheyAre) {
  std::vector<TransactionValues> transactions = example_transactions();
  // Parsers turn a raw CR LF into a single LF, so the text comes back equal only if the carriage
  // return is written as a character reference. U+FFFD lies just below the forbidden U+FFFE, and
  // the last character takes four bytes in UTF-8.
  const std::string text = "a\tb\r\nc \xEF\xBF\xBD \xF0\x9F\x98\x80";
  transactions[0].remittance_text = text;
  const TestDocument document = parsed(written(example_config(), list_of(transactions)));
  ASSERT_TRUE(document);
  const xmlNode* remittance = first_named(xmlDocGetRootElement(document.get()), "Ustrd");
  ASSERT_NE(remittance, nullptr);
  // The content is a new allocation that the caller must release with xmlFree. The comparison is
  // an EXPECT, so the release is reached even when it fails.
  xmlChar* content = xmlNodeGetContent(remittance);
  EXPECT_EQ(reinterpret_cast<const char*>(content), text);
  xmlFree(content);
}

// The pain.008.001.08 schema that the program ships beside it.
TestSchema shipped_schema() {
  TestSchema schema =
      schema_from_file(std::string(LASTSCHRIFT_SOURCE_DIR) + "/xsd/pain.008.001.08.xsd");
  // An ASSERT cannot be used in a function that returns a value, so each caller asserts the schema
  // again before using it.
  EXPECT_TRUE(schema);
  return schema;
}

// Three problems: a value of config.ini, one of the second record, a fixed attribute value
// that this schema takes is not one; each comes back with its entry, record and line.
TEST(DocumentSchemaCheck, ReportsEveryProblemWithTheElementAndLineItWasWrittenAt) {
  const TestSchema schema = shipped_schema();
  ASSERT_TRUE(schema);
  SepaConfig config = example_config();
  // The identifier may have at most 35 characters, so 36 is the shortest value that fails.
  config.PMT_INF_ID = std::string(36, 'P');
  std::vector<TransactionValues> transactions = example_transactions();
  // Only the IBAN is changed in this record; the negative amount and the empty reference expected
  // below come with the example data.
  transactions[1].iban = "DE02 1203";
  const DebtorList list = list_of(transactions);
  const PainDocument document = build_document(config, list);
  StringOutput output;
  const SchemaFindings findings = document.write(output, schema.get());
  EXPECT_EQ(output.text, written(config, list)) << "the check changes no byte";
  EXPECT_FALSE(findings.valid);

  // Reduces a problem to what the test compares; the defaulted comparison is what std::find needs
  // below.
  struct Seen {
    std::string path;  // the entry's, empty for none
    std::optional<std::size_t> record;
    std::size_t line;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const SchemaProblem& problem : findings.errors) {
    const ElementPlace& place = problem.place;
    seen.push_back(
        {place.entry ? std::string(place.entry->path) : "", place.record_index, place.output_line});
  }
  // The order of these rows does not matter, nor do further reports on the same element, because
  // each row is only searched for in what was seen.
  const std::vector<Seen> expected = {
      {"PmtInf/PmtInfId", std::nullopt, 14},  // too long
      {"InstdAmt", 1, 87},                    // -0.05 is less than the minimum
      {"DbtrAcct/Id/IBAN", 1, 104},           // spaces in the IBAN
      {"PmtId/EndToEndId", 1, 85},            // empty: reported when it ends
  };
  for (const Seen& one : expected) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), one), seen.end())
        << one.path << " line " << one.line;
  }
  // The two numbers agree only while no more than KEPT_ERRORS problems are reported. For the same
  // reason the last error is also the last one kept.
  EXPECT_EQ(findings.error_count, findings.errors.size());
  ASSERT_TRUE(findings.last_error);
  EXPECT_EQ(findings.last_error->message, findings.errors.back().message);
  for (const SchemaProblem& problem : findings.errors) {
    EXPECT_TRUE(problem.message.starts_with("Element '{urn:iso:std:iso:20022:tech:xsd:"))
        << problem.message;
  }
}

// Of the records that fail, the last error of the first is kept for the failure line, and
// every later record with an error in the same column once, whatever else fails in it. A
// value of config.ini that fails before the records changes neither.
TEST(DocumentSchemaCheck, KeepsTheFirstFailingRecordAndTheLaterOnesFailingInTheSameColumn) {
  const TestSchema schema = shipped_schema();
  ASSERT_TRUE(schema);
  using Bad = std::pair<std::size_t, Column>;  // a record and its column, made too long
  // In the third case record 0 fails in both columns, and its later error, in RmtInf/Ustrd, is the
  // one kept. Record 3 fails there too and is listed once, while record 4 fails only in the
  // reference and is left out. In the fourth case the two records fail in different columns, so
  // nothing is listed.
  const struct {
    std::vector<Bad> bad;
    std::size_t first_record;
    std::string_view first_path;
    std::vector<std::size_t> further;
  } cases[] = {
      {{{1, Column::remittance_text}}, 1, "RmtInf/Ustrd", {}},
      {{{1, Column::remittance_text}, {2, Column::remittance_text}, {5, Column::remittance_text}},
       1,
       "RmtInf/Ustrd",
       {2, 5}},
      {{{0, Column::end_to_end_reference},
        {0, Column::remittance_text},
        {3, Column::end_to_end_reference},
        {3, Column::remittance_text},
        {4, Column::end_to_end_reference}},
       0,
       "RmtInf/Ustrd",
       {3}},
      {{{2, Column::remittance_text}, {4, Column::end_to_end_reference}}, 2, "RmtInf/Ustrd", {}},
  };
  // 141 characters exceed the limits of both columns, 140 for the remittance text and 35 for the
  // reference.
  const std::string too_long(141, 'x');
  for (const auto& c : cases) {
    // Six copies of one record leave the chosen columns as the only difference between records,
    // and cover index 5, the highest in the cases.
    std::vector<TransactionValues> transactions(6, example_transactions().front());
    for (const auto& [record, column] : c.bad) {
      (column == Column::remittance_text ? transactions[record].remittance_text
                                         : transactions[record].end_to_end_reference) = too_long;
    }
    SepaConfig config = example_config();
    config.PMT_INF_ID = std::string(36, 'P');
    const DebtorList list = list_of(transactions);
    StringOutput output;
    // The document is a temporary that ends with this statement. The entries read below belong to
    // the layout's tables, so they can still be used.
    const SchemaFindings findings = build_document(config, list).write(output, schema.get());
    const std::string label = "first failing record " + std::to_string(c.first_record);
    ASSERT_TRUE(findings.first_record_error) << label;
    const ElementPlace& first = findings.first_record_error->place;
    // An empty optional equals no index, so this also fails when the problem lies outside the
    // records.
    EXPECT_EQ(first.record_index, c.first_record) << label;
    ASSERT_NE(first.entry, nullptr) << label;
    EXPECT_EQ(first.entry->path, c.first_path) << label;
    EXPECT_EQ(findings.further_records, c.further) << label;
    ASSERT_FALSE(findings.errors.empty());
    // The config.ini error comes first in the list of all errors, yet it must not have been taken
    // as the first record's.
    EXPECT_EQ(findings.errors.front().place.entry->path, "PmtInf/PmtInfId") << label;
  }
}

TEST(DocumentSchemaCheck, FindsTheExampleValidAndTheRootWrongForAnotherVersion) {
  const TestSchema schema = shipped_schema();
  ASSERT_TRUE(schema);
  std::vector<TransactionValues> transactions = example_transactions();
  // Replaces the second record, whose amount and reference the schema rejects, with a copy of the
  // first.
  transactions[1] = transactions[0];
  const DebtorList list = list_of(transactions);
  SepaConfig config = example_config();
  config.CREDITOR_IBAN = "DE89370400440532013000";
  StringOutput output;
  const SchemaFindings valid = build_document(config, list).write(output, schema.get());
  EXPECT_TRUE(valid.valid);
  // Prints the message of each unexpected error, which the bare flag above would not show.
  for (const SchemaProblem& problem : valid.errors) ADD_FAILURE() << problem.message;

  config.PAIN_VERSION = "pain.008.001.02";
  StringOutput other;
  const SchemaFindings wrong = build_document(config, list).write(other, schema.get());
  EXPECT_FALSE(wrong.valid);
  ASSERT_FALSE(wrong.errors.empty());
  EXPECT_TRUE(wrong.errors.front().place.root);
  EXPECT_EQ(wrong.errors.front().place.output_line, 2u);
}

}  // namespace
}  // namespace lastschrift
