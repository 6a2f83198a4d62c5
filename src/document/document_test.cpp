// Tests of the pain.008 tree: structure, serialisation, forbidden characters, positions.
#include "document/document.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/failure.h"
#include "document/output.h"
#include "document/output_location.h"

namespace lastschrift {
namespace {

SepaConfig example_config() {
  SepaConfig config;
  config.PAIN_VERSION = "pain.008.001.08";
  config.CSV_FILE = "mitglieder.tsv";
  config.OUT_FILE = "output/lastschrift.xml";
  config.XSD_FILE = "xsd/pain.008.001.08.xsd";
  config.CREDITOR_NAME = "Turnverein Musterstadt & Umgebung e.V.";
  config.CREDITOR_IBAN = "DE89 3704 0044 0532 0130 00";
  config.CREDITOR_BIC = "COBADEFFXXX";
  config.CREDITOR_ID = "DE98ZZZ09999999999";
  config.MSG_ID = "MSG-2026-12";
  config.PMT_INF_ID = "PMT-2026-12";
  config.COLLECTION_DATE = "2026-12-28";
  config.SEQ_TYPE = "RCUR";
  return config;
}

std::vector<Transaction> example_transactions() {
  Transaction first;
  first.iban = "DE02120300000000202051";
  first.bic = "BYLADEM1001";
  first.amount = Amount::from_cents(1250);
  first.name = "Müller, Jürgen";
  first.mandate_reference = "M-001";
  first.signature_date = "2020-03-01";
  first.end_to_end_reference = "E2E-001";
  first.remittance_text = "Beitrag <2026> & Spende\nzweite Zeile";
  Transaction second = first;
  second.amount = Amount::from_cents(-5);
  second.name = "Öztürk, Ayşe";
  second.end_to_end_reference = "";
  second.remittance_text = "";
  return {first, second};
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("lastschrift-document-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  std::filesystem::path previous_, directory_;
};

using DocumentOutput = ScratchDirectory;

TEST_F(DocumentOutput, SerialisesExactlyAsTheExpectedFile) {
  const SepaConfig config = example_config();
  const std::vector<Transaction> transactions = example_transactions();
  XmlDocument document = build_document(config, transactions, 2, Amount::from_cents(1245));
  write_document(config, document.get());
  const std::string expected = read_file(std::filesystem::path(LASTSCHRIFT_SOURCE_DIR) /
                                         "src/document/testdata/two_records.xml");
  EXPECT_EQ(read_file("output/lastschrift.xml"), expected);
}

TEST_F(DocumentOutput, PositionsMatchTheLinesOfTheWrittenFile) {
  const SepaConfig config = example_config();
  const std::vector<Transaction> transactions = example_transactions();
  XmlDocument document = build_document(config, transactions, 2, Amount::from_cents(1245));
  write_document(config, document.get());

  // Reading the file back gives each element's real line; compare with the computed ones.
  XmlDocument reread(
      xmlReadFile("output/lastschrift.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
  ASSERT_TRUE(reread);
  const xmlNode* built = xmlDocGetRootElement(document.get());
  const xmlNode* parsed = xmlDocGetRootElement(reread.get());
  int compared = 0;
  std::vector<std::pair<const xmlNode*, const xmlNode*>> pending{{built, parsed}};
  while (!pending.empty()) {
    auto [mine, theirs] = pending.back();
    pending.pop_back();
    for (; mine != nullptr && theirs != nullptr; mine = mine->next, theirs = theirs->next) {
      if (mine->type != XML_ELEMENT_NODE) continue;
      const auto position = position_of(document.get(), mine);
      ASSERT_TRUE(position);
      EXPECT_EQ(position->output_line, static_cast<std::size_t>(xmlGetLineNo(theirs)))
          << reinterpret_cast<const char*>(mine->name);
      ++compared;
      pending.push_back({mine->children, theirs->children});
    }
  }
  EXPECT_EQ(compared, 37 + 2 * 18);  // every element of the header, payment block and both records
}

TEST(DocumentPosition, NamesTheRecordOfElementsInsideATransaction) {
  const SepaConfig config = example_config();
  const std::vector<Transaction> transactions = example_transactions();
  XmlDocument document = build_document(config, transactions, 2, Amount::from_cents(1245));
  const xmlNode* payment = xmlDocGetRootElement(document.get())->children->last;
  const xmlNode* second_debtor_iban = payment->last->children->next->next->next->next->next;
  ASSERT_STREQ(reinterpret_cast<const char*>(second_debtor_iban->name), "DbtrAcct");
  XmlErrorReport report;
  report.node = second_debtor_iban->children->children;  // the IBAN element
  EXPECT_EQ(describe_location(config, document.get(), report),
            "output/lastschrift.xml, Zeile 104 (CSV-Datei mitglieder.tsv, Zeile 3): ");
  report.node = payment->children;  // PmtInfId, outside every transaction
  EXPECT_EQ(describe_location(config, document.get(), report),
            "output/lastschrift.xml, Zeile 14: ");
  report.node = nullptr;
  EXPECT_EQ(describe_location(config, document.get(), report), "output/lastschrift.xml: ");
}

TEST(DocumentStructure, DeclaresTheNamespaceOnceWithoutPrefix) {
  SepaConfig config = example_config();
  config.PAIN_VERSION = "pain.008.001.10";
  XmlDocument document =
      build_document(config, example_transactions(), 2, Amount::from_cents(1245));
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
      build_document(example_config(), transactions, 2, Amount());
      ADD_FAILURE() << "accepted " << c.expected;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), c.expected);
    }
  }
  SepaConfig config = example_config();
  config.CREDITOR_NAME = "Verein\x1b";
  try {
    build_document(config, example_transactions(), 2, Amount());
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
      build_document(config, example_transactions(), 2, Amount());
      ADD_FAILURE() << "accepted " << version;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), "config.ini, Schlüssel PAIN_VERSION: " + character +
                                    " kann im Namensraum der Datei nicht stehen");
    }
  }
  SepaConfig config = example_config();
  config.PAIN_VERSION = "pain.008.001.08 \"'>";
  EXPECT_NO_THROW(build_document(config, example_transactions(), 2, Amount()));
}

TEST(DocumentStructure, AllowsTabLineBreaksAndOtherUnicode) {
  std::vector<Transaction> transactions = example_transactions();
  transactions[0].remittance_text = "a\tb\r\nc \xEF\xBF\xBD \xF0\x9F\x98\x80";
  EXPECT_NO_THROW(build_document(example_config(), transactions, 2, Amount()));
}

}  // namespace
}  // namespace lastschrift
