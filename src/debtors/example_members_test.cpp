// Tests of telling the shipped example members from a club's own, and the refusal line.
#include "debtors/example_members.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/failure_of.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

// Builds member lists as tab-separated text, parses them with parse_transactions and compares what
// refuse_example_members says with the exact line expected. The records come from the shipped
// table through example_record or from OWN_MEMBER, and the creditor is either the example's or a
// club's. The header takes row 1, so the first record is in row 2 in the messages. The spreadsheet
// test works in a scratch directory, because the refusal looks for a sibling file on disk.
const std::string HEADER =
    "IBAN\tBIC\tBeitrag\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
    "EndToEnd_Referenz\tVerwendungszweck\n";
// Neither its IBAN nor its mandate reference occurs in the example table, so it must not be named
// in a refusal.
const std::string OWN_MEMBER =
    "DE83430609670012345678\tGENODEM1GLS\t30\tKrause, Eva\tV-17\t02.01.2025\tE-17\tBeitrag\n";

std::string example_record(std::size_t index) {
  std::string line;
  for (const std::string_view field : example_members()[index].fields) {
    // The empty line marks the first field, which works because that field, the IBAN, is never
    // empty in the table. An empty field further on would still get its tab.
    if (!line.empty()) line += '\t';
    line += field;
  }
  return line + '\n';
}

// The refusal reads only the two creditor values from this config. The file name in its message
// comes from the parsed list, not from CSV_FILE.
SepaConfig creditor(std::string iban, std::string id, std::string list = "mitglieder.tsv") {
  SepaConfig config;
  config.CREDITOR_IBAN = std::move(iban);
  config.CREDITOR_ID = std::move(id);
  config.CSV_FILE = std::move(list);
  return config;
}

const SepaConfig CLUB = creditor("DE83430609670012345678", "DE79ZZZ01234567890");

std::string refusal_of(const SepaConfig& config, const std::string& records,
                       const std::string& file = "mitglieder.tsv") {
  // Parsed outside failure_of, so a malformed record cannot be mistaken for a refusal.
  const DebtorList list = parse_transactions(HEADER + records, file);
  return failure_of([&] { refuse_example_members(config, list); });
}

TEST(ExampleMembersTest, EveryShippedRecordIsKnownByIbanAndMandateReferenceTogether) {
  ASSERT_EQ(example_members().size(), 5u);
  for (const ExampleMember& member : example_members()) {
    EXPECT_TRUE(is_example_member(member.iban(), member.mandate_reference()));
    // Neither half is enough alone: a known IBAN with another reference, or a known reference with
    // another IBAN, is a club's own record.
    EXPECT_FALSE(is_example_member(member.iban(), "VEREIN-1"));
    EXPECT_FALSE(is_example_member("DE83430609670012345678", member.mandate_reference()));
  }
  // The IBAN may be retyped with spaces and in lower case; the reference has no such leeway.
  EXPECT_TRUE(is_example_member("de12 5001 0517 0648 4898 90", "TVM-M-0001"));
  EXPECT_FALSE(is_example_member("DE12500105170648489890", "tvm-m-0001"));
}

TEST(ExampleMembersTest, TheExampleItselfConvertsUnderTheExampleCreditor) {
  const std::string all = example_record(0) + example_record(1) + example_record(4);
  // The second creditor has the same data with spaces and lower case, which must still count as
  // the example's.
  for (const SepaConfig& example :
       {creditor("DE89370400440532013000", "DE98ZZZ09999999999"),
        creditor("DE89 3704 0044 0532 0130 00", "de98zzz09999999999")}) {
    EXPECT_EQ(refusal_of(example, all), "(kein Fehler)");
  }
  EXPECT_EQ(refusal_of(CLUB, OWN_MEMBER + OWN_MEMBER), "(kein Fehler)");
}

// The first two cases change just one of the two creditor values, showing that either suffices for
// a refusal. In the third, own and example records alternate from row 2 on, so the examples are in
// rows 3 and 5.
TEST(ExampleMembersTest, UnderOtherCreditorDataTheLineNamesEveryExampleRow) {
  const std::string tail = ": sie würden sonst unter den Gläubigerdaten des Vereins eingezogen";
  struct Case {
    SepaConfig config;
    std::string records;
    std::string line;
  } cases[] = {
      {creditor("DE83430609670012345678", "DE98ZZZ09999999999"),
       example_record(0) + example_record(1) + example_record(2) + example_record(3) +
           example_record(4),
       "Zeile 2, 3, 4, 5 und 6 sind die Beispielmitglieder der Vorlage; bitte diese Zeilen in "
       "mitglieder.tsv löschen" +
           tail},
      {creditor("DE89370400440532013000", "DE79ZZZ01234567890"),
       OWN_MEMBER + example_record(3) + OWN_MEMBER,
       "Zeile 3 ist ein Beispielmitglied der Vorlage; bitte diese Zeile in mitglieder.tsv "
       "löschen" +
           tail},
      {CLUB, OWN_MEMBER + example_record(0) + OWN_MEMBER + example_record(1),
       "Zeile 3 und 5 sind die Beispielmitglieder der Vorlage; bitte diese Zeilen in "
       "mitglieder.tsv löschen" +
           tail},
  };
  for (const Case& test : cases) EXPECT_EQ(refusal_of(test.config, test.records), test.line);

  std::string twelve;
  // Repeated records are each listed. Twelve copies fill rows 2 to 13; the ten shown end at 11 and
  // two are left over.
  for (int copy = 0; copy < 12; ++copy) twelve += example_record(0);
  EXPECT_EQ(refusal_of(CLUB, twelve),
            "Zeile 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 und 2 weitere sind die Beispielmitglieder der "
            "Vorlage; bitte diese Zeilen in mitglieder.tsv löschen" +
                tail);
}

class ExampleSpreadsheetTest : public InScratchDirectory {};

TEST_F(ExampleSpreadsheetTest, OnlyExamplesWithTheOtherSpreadsheetBesideNameThatFile) {
  const std::string examples = example_record(0) + example_record(1);
  const std::string plain =
      "Zeile 2 und 3 sind die Beispielmitglieder der Vorlage; bitte diese Zeilen in ";
  const std::string tail =
      " löschen: sie würden sonst unter den Gläubigerdaten des Vereins "
      "eingezogen";
  // No sibling yet: the plain line.
  EXPECT_EQ(refusal_of(CLUB, examples, "mitglieder.xlsx"), plain + "mitglieder.xlsx" + tail);
  // Only the name and kind of the file matter, not what it holds, so plain text will do for a
  // spreadsheet.
  std::ofstream("mitglieder.ods") << "the club's own list";
  std::ofstream("mitglieder.tsv") << "not a spreadsheet";
  EXPECT_EQ(refusal_of(CLUB, examples, "mitglieder.xlsx"),
            plain +
                "mitglieder.xlsx löschen oder, wenn die Mitglieder in mitglieder.ods stehen, "
                "in config.ini CSV_FILE = mitglieder.ods eintragen");
  // A text list has no sibling spreadsheet, and a list with own members no need of one.
  EXPECT_EQ(refusal_of(CLUB, examples, "mitglieder.tsv"), plain + "mitglieder.tsv" + tail);
  // The sibling still exists here; the one own record is what keeps it out of the message.
  EXPECT_EQ(refusal_of(CLUB, examples + OWN_MEMBER, "mitglieder.xlsx"),
            plain + "mitglieder.xlsx" + tail);
}

}  // namespace
}  // namespace lastschrift
