// Tests of the German banks' rules on the records and of their characters in the texts.
#include "document/bank_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/example_document.h"
#include "testing/failure_of.h"

namespace lastschrift {
namespace {

// Drives apply_bank_rules from short records up to the rewritten texts or the message that ended
// the run. Each test fills Record with only the values it is about; list_of_records turns the
// records into tab-separated text and has the list parser read it, so places in the messages carry
// real row numbers. Tests of rewriting compare the config, the list and the returned replacements,
// while tests of refusal go through failure_with and compare the message. The default Record
// passes every rule, which lets it serve as filler between failing rows.
struct Record {
  std::string amount = "12.50";
  std::string name = "Müller, Jürgen";
  std::string mandate = "M-001";
  std::string end_to_end = "E2E-001";
  std::string remittance = "Beitrag 2027";
};

// The text list of `records` as rows 2, 3, …
DebtorList list_of_records(const std::vector<Record>& records) {
  // The heading line is row 1, so records[i] stands in row i + 2; the row numbers in the expected
  // messages rest on this.
  std::string text =
      "IBAN\tBIC\tBeitrag\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
      "EndToEnd_Referenz\tVerwendungszweck\n";
  for (const Record& record : records) {
    // Values go in unquoted. A test that wants a tab or line break inside a cell has to bring its
    // own double quotes, or the value would split the row.
    text += "DE89370400440532013000\tCOBADEFFXXX\t" + record.amount + "\t" + record.name + "\t" +
            record.mandate + "\t01.02.2020\t" + record.end_to_end + "\t" + record.remittance + "\n";
  }
  return parse_transactions(std::move(text), "mitglieder.tsv");
}

// Only BANK_RULES is set on the example; apply_bank_rules returns at once for other values.
SepaConfig gbic_config() {
  SepaConfig config = example_config();
  config.BANK_RULES = BankRules::gbic;
  return config;
}

// Builds a new config and list on each call, so no case sees texts rewritten by an earlier one. A
// run that isn't refused gives "(kein Fehler)".
std::string failure_with(const std::vector<Record>& records) {
  SepaConfig config = gbic_config();
  DebtorList list = list_of_records(records);
  return failure_of([&] { apply_bank_rules(config, list); });
}

// The texts hold characters that gbic would rewrite (ë, ş, €), so an unchanged result shows that
// the early return was taken.
TEST(ApplyBankRules, IsoChangesNoText) {
  SepaConfig config = example_config();
  config.CREDITOR_NAME = "Verein Zoë";
  DebtorList list = list_of_records({{.name = "Öztürk, Ayşe", .remittance = "„5 €“"}});
  const CharacterReplacements replaced = apply_bank_rules(config, list);
  EXPECT_EQ(replaced.count, 0u);
  EXPECT_EQ(replaced.places, "");
  EXPECT_EQ(config.CREDITOR_NAME, "Verein Zoë");
  EXPECT_EQ(list.transactions[0].name(), "Öztürk, Ayşe");
  EXPECT_EQ(list.transactions[0].remittance_text(), "„5 €“");
}

// Four replacements are counted: ë, ş, – and €. The last counts once although it becomes three
// letters. Umlauts and ß stay as they are and aren't reported, and exactly three places are named,
// so no "…" follows.
TEST(ApplyBankRules, GbicWritesNamesAndTextsInTheBanksCharacters) {
  SepaConfig config = gbic_config();
  config.CREDITOR_NAME = "Sportfreunde Zoë";
  DebtorList list = list_of_records({
      {.name = "Müller, Jürgen"},
      {.name = "Öztürk, Ayşe", .remittance = "Beitrag – 5 €"},
      {.name = "Weiß, Björn"},
  });
  const CharacterReplacements replaced = apply_bank_rules(config, list);
  EXPECT_EQ(config.CREDITOR_NAME, "Sportfreunde Zoe");
  EXPECT_EQ(list.transactions[0].name(), "Müller, Jürgen");
  EXPECT_EQ(list.transactions[1].name(), "Öztürk, Ayse");
  EXPECT_EQ(list.transactions[1].remittance_text(), "Beitrag - 5 EUR");
  EXPECT_EQ(list.transactions[2].name(), "Weiß, Björn");
  EXPECT_EQ(replaced.count, 4u);
  EXPECT_EQ(replaced.places,
            "config.ini, Schlüssel CREDITOR_NAME: „ë“ → „e“; Zeile 3, Spalte Name,Vorname: "
            "„ş“ → „s“; Zeile 3, Spalte Verwendungszweck: „–“ → „-“, „€“ → „EUR“");
}

// Row 2 has five replacements (Ø, å, ë, Å, Ë) and shows three, then "…"; rows 3 to 5 add one each,
// which makes 8. Row 5 is the fourth place: it counts but is only hinted at by the closing "…".
TEST(ApplyBankRules, NamesTheFirstPlacesAndEachReplacementOnce) {
  SepaConfig config = gbic_config();
  DebtorList list = list_of_records({
      {.name = "Ødegård, Zoë Åsa Ëva"},
      {.name = "Ayşe"},
      {.name = "Ayşe"},
      {.name = "Ayşe"},
  });
  const CharacterReplacements replaced = apply_bank_rules(config, list);
  EXPECT_EQ(replaced.count, 8u);
  EXPECT_EQ(replaced.places,
            "Zeile 2, Spalte Name,Vorname: „Ø“ → „O“, „å“ → „a“, „ë“ → „e“, …; Zeile 3, Spalte "
            "Name,Vorname: „ş“ → „s“; Zeile 4, Spalte Name,Vorname: „ş“ → „s“; …");
}

// Lengths are taken after rewriting: 69 + "EUR" is 72, and 139 + "..." is 142. Further rows are
// gathered per rule, not per column, so the overlong name in row 5 is listed behind the remittance
// text in row 3.
TEST(ApplyBankRules, MeasuresNamesAndTextsAsWrittenAndNamesFurtherRows) {
  const std::string name_70(70, 'N');
  EXPECT_EQ(failure_with({{.name = name_70, .remittance = std::string(140, 'v')}}),
            "(kein Fehler)");
  EXPECT_EQ(failure_with({{.name = std::string(69, 'N') + "€"}}),
            "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Name,Vorname: 72 Zeichen, deutsche Banken "
            "nehmen höchstens 70; bitte kürzen");
  EXPECT_EQ(
      failure_with({{}, {.remittance = std::string(139, 'v') + "…"}, {}, {.name = name_70 + "x"}}),
      "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Verwendungszweck: 142 Zeichen, deutsche "
      "Banken nehmen höchstens 140; bitte kürzen (und 1 weitere: Zeile 5)");
}

TEST(ApplyBankRules, RefusesTheFirstBrokenRuleInTheirOrder) {
  // Each record breaks one rule; the list of records from `first` on is refused on it.
  const std::vector<Record> breaking = {
      {.name = std::string(71, 'N')},
      {.end_to_end = "E2E_0001"},
      {.amount = "1000000000.00"},
      {.name = "Иванов"},
  };
  const std::string_view expected[] = {
      "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Name,Vorname: 71 Zeichen, deutsche Banken "
      "nehmen höchstens 70; bitte kürzen",
      "CSV-Datei mitglieder.tsv, Zeile 3, Spalte EndToEnd_Referenz: das Zeichen „_“ ist in "
      "einer Referenz nicht erlaubt; erlaubt sind A–Z, a–z, 0–9, Leerzeichen und / - ? : ( ) "
      ". , ' +",
      "CSV-Datei mitglieder.tsv, Zeile 4, Spalte Beitrag: 1000000000.00 EUR ist mehr, als "
      "deutsche Banken in einer Lastschrift annehmen (höchstens 999999999.99 EUR); bitte auf "
      "mehrere Lastschriften aufteilen",
      "CSV-Datei mitglieder.tsv, Zeile 5, Spalte Name,Vorname: das Zeichen „И“ nehmen "
      "deutsche Banken nicht an, und es hat keine lateinische Schreibweise; bitte in "
      "lateinischen Buchstaben schreiben oder entfernen",
  };
  // With `first` passing rows in front, the rules broken by the earlier records no longer fail,
  // and the next rule in order is told at row first + 2.
  for (std::size_t first = 0; first < breaking.size(); ++first) {
    std::vector<Record> records(first, Record{});  // rows before it pass
    records.insert(records.end(), breaking.begin() + static_cast<long>(first), breaking.end());
    EXPECT_EQ(failure_with(records), expected[first]);
  }
}

// Seven rows fail; row 3 is told in full and six remain, of which the message lists five before
// "…". In row 7 the mandate reference is checked first and ends the check of that record, so its
// second fault adds nothing.
TEST(ApplyBankRules, ACommonFaultCostsOneRound) {
  std::vector<Record> records(9, Record{});
  for (std::size_t row : {3, 4, 6, 7, 8, 9, 10}) records[row - 2].mandate = "MANDAT-ÄÖÜ";
  records[5].end_to_end = "E2E/";  // row 7 also fails in another column: counted once
  EXPECT_EQ(failure_with(records),
            "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Mandatsreferenz: das Zeichen „Ä“ ist in "
            "einer Referenz nicht erlaubt; erlaubt sind A–Z, a–z, 0–9, Leerzeichen und / - ? : "
            "( ) . , ' + (und 6 weitere: Zeile 4, 6, 7, 8, 9 …)");
}

// The inner double quotes keep the tab and the line break inside one cell. All cases are short
// enough for the length rule, which runs first.
TEST(ApplyBankRules, RefusesControlCharactersAndAsciiSignsOutsideTheSet) {
  const struct {
    std::string remittance;
    std::string reason;
  } cases[] = {
      {"\"Beitrag\tJuli\"",
       "einen Tabulator (U+0009) nehmen deutsche Banken nicht an; bitte ihn in der Zelle durch "
       "ein Leerzeichen ersetzen"},
      {"\"Beitrag\nJuli\"",
       "einen Zeilenumbruch (U+000A) nehmen deutsche Banken nicht an; bitte ihn in der Zelle "
       "durch ein Leerzeichen ersetzen"},
      {"\"Beitrag\x7FJuli\"",
       "das Zeichen U+007F nehmen deutsche Banken nicht an, und es hat keine lateinische "
       "Schreibweise; bitte in lateinischen Buchstaben schreiben oder entfernen"},
  };
  for (const auto& [remittance, reason] : cases) {
    EXPECT_EQ(failure_with({{.remittance = remittance}}),
              "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Verwendungszweck: " + reason);
  }
  // Finding the reason exactly at the length of the place prefix proves that it follows directly,
  // without spelling out the rest of the message.
  EXPECT_EQ(failure_with({{.name = "Verein @ Home"}}).find("Spalte Name,Vorname: das Zeichen „@“"),
            std::string("CSV-Datei mitglieder.tsv, Zeile 2, ").size());
}

}  // namespace
}  // namespace lastschrift
