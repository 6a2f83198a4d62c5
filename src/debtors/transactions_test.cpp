// Tests of reading the debtor list: format, columns, record checks, results.
#include "debtors/transactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "testing/failure_of.h"
#include "testing/record_rows.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

using namespace std::string_literals;

// The eight required names in enum order, joined by tabs and without a line end. Each test adds
// the line end it wants to examine, so LF, CR LF, CR and blank lines can follow the same header.
const std::string HEADER =
    "IBAN\tBIC\tBeitrag\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
    "EndToEnd_Referenz\tVerwendungszweck";
// The two IBANs differ only in the last digit. Country and length stay right in BAD_IBAN, so only
// the check digits can give it away.
const std::string GOOD_IBAN = "DE89370400440532013000";
const std::string BAD_IBAN = "DE89370400440532013001";

// One record in header order with fixed name, references and remittance text.
std::string record(const std::string& iban = GOOD_IBAN, const std::string& amount = "12.50",
                   const std::string& date = "01.02.2023",
                   const std::string& remittance = "Beitrag") {
  // The values stand in the order of HEADER, and the remittance text comes last with no line end
  // after it. A caller can therefore pass a quoted text with line breaks, or append raw characters
  // to the field, without disturbing the other columns.
  return iban + "\tCOBADEFFXXX\t" + amount + "\tMuster,Max\tM-1\t" + date + "\tE-1\t" + remittance;
}

// The message with which parsing `text` ends the run.
std::string failure_of_list(const std::string& text) {
  // The fixed name liste.csv matters to the expected messages: encoding failures quote it, and the
  // advice to save a workbook derives liste.xlsx from it.
  return failure_of([&] { parse_transactions(text, "liste.csv"); });
}

// Returns copies, not views: remittance_text() points into the list's TextStore, and callers pass
// a temporary list that is gone after the full expression.
std::vector<std::string> remittance_texts(const DebtorList& list) {
  std::vector<std::string> texts;
  for (const Transaction& transaction : list.transactions) {
    texts.emplace_back(transaction.remittance_text());
  }
  return texts;
}

TEST(TransactionsTest, ReadsEveryColumnOfEachRecord) {
  // The first amount has spaces around it and three decimals: 12.345 is rounded to 12.35, held as
  // 1235 cents. Dates may lack leading zeros or begin with a space and still come out as
  // YYYY-MM-DD, so 1.2.2023 becomes 2023-02-01. The remittance text, in contrast, keeps its outer
  // spaces.
  DebtorList list = parse_transactions(
      HEADER + "\n" + record(GOOD_IBAN, " 12.345 ", "1.2.2023") + "\n" +
          "DE02 1203 0000 0000 2020 51\tBYLADEM1001\t-2\tÄrger, Ömer\tM 2\t 9.03.2024\t\t x \n",
      "liste.csv");
  // ASSERT rather than EXPECT, because the lines below index into the list and must not run if a
  // record is absent.
  ASSERT_EQ(list.count, 2u);
  ASSERT_EQ(list.transactions.size(), 2u);
  const Transaction& first = list.transactions[0];
  EXPECT_EQ(first.iban(), GOOD_IBAN);
  EXPECT_EQ(first.bic(), "COBADEFFXXX");
  EXPECT_EQ(first.amount(), Amount::from_cents(1235));
  EXPECT_EQ(first.name(), "Muster,Max");
  EXPECT_EQ(first.mandate_reference(), "M-1");
  EXPECT_EQ(first.signature_date(), "2023-02-01");
  EXPECT_EQ(first.end_to_end_reference(), "E-1");
  EXPECT_EQ(first.remittance_text(), "Beitrag");
  const Transaction& second = list.transactions[1];
  EXPECT_EQ(second.iban(), "DE02120300000000202051");  // its electronic form
  EXPECT_EQ(second.bic(), "BYLADEM1001");
  EXPECT_EQ(second.amount(), Amount::from_cents(-200));
  EXPECT_EQ(second.name(), "Ärger, Ömer");
  EXPECT_EQ(second.mandate_reference(), "M 2");
  EXPECT_EQ(second.signature_date(), "2024-03-09");
  EXPECT_EQ(second.end_to_end_reference(), "");
  EXPECT_EQ(second.remittance_text(), " x ");
  // 1235 cents and -200 cents give 1035: a negative amount is accepted and lowers the sum.
  EXPECT_EQ(list.total, Amount::from_cents(1035));
}

TEST(TransactionsTest, SumsAndCountsAllRecords) {
  std::string text = HEADER;
  // Ten times 0.10 must be exactly 100 cents. Added up as binary floating-point numbers, ten times
  // 0.1 gives slightly less than 1, so this guards the exact sum.
  for (int i = 0; i < 10; ++i) text += std::string("\n") + record(GOOD_IBAN, "0.10");
  DebtorList list = parse_transactions(text, "liste.csv");
  EXPECT_EQ(list.count, 10u);
  EXPECT_EQ(list.total, Amount::from_cents(100));

  // A header followed only by blank lines is a valid list with no records and a sum of zero, not a
  // failure.
  DebtorList header_only = parse_transactions(HEADER + "\r\n\r\n", "liste.csv");
  EXPECT_EQ(header_only.count, 0u);
  EXPECT_TRUE(header_only.transactions.empty());
  EXPECT_EQ(header_only.total, Amount());
}

// A whole list as text, and the remittance text expected of each record, in order. The length of
// the vector also fixes how many records must be found.
struct FormatCase {
  std::string text;
  std::vector<std::string> remittance_texts;
};

TEST(TransactionsTest, FollowsTheListFormat) {
  // An empty remittance text makes this end in a tab, so whatever a case appends becomes the raw
  // content of the last field.
  const std::string r = record(GOOD_IBAN, "1", "01.01.2020", "");
  // A quote opens a quoted field only as the field's first character; inside, two quotes stand for
  // one, and tabs and line breaks are text, with CR LF and CR turned into LF. After the closing
  // quote the rest is taken literally, so "zitiert" dahinter "auch" loses only its first pair, and
  // 12" Zoll "" stays as it is. An unclosed quote runs to the end of the input. Between records
  // LF, CR LF and CR all end a line, blank lines yield no record, and fields beyond the header are
  // dropped.
  const FormatCase cases[] = {
      {HEADER + "\n" + r + "\"a\tb\nc\"", {"a\tb\nc"}},
      {HEADER + "\n" + r + "\"sagte \"\"Hallo\"\"\"", {"sagte \"Hallo\""}},
      {HEADER + "\n" + r + "\"zitiert\" dahinter \"auch\"", {"zitiert dahinter \"auch\""}},
      {HEADER + "\n" + r + "12\" Zoll \"\"", {"12\" Zoll \"\""}},
      {HEADER + "\n" + r + "\"offen\nbis zum Ende\t", {"offen\nbis zum Ende\t"}},
      {HEADER + "\n" + r + "\"a\r\nb\rc\"\r\n", {"a\nb\nc"}},
      {HEADER + "\n" + r + "A\n" + r + "B\n", {"A", "B"}},
      {HEADER + "\r\n" + r + "A\r\n" + r + "B", {"A", "B"}},
      {HEADER + "\r" + r + "A\r" + r + "B\r", {"A", "B"}},
      {HEADER + "\n\n\r\n" + r + "A\n\r\r\n" + r + "B\n\n", {"A", "B"}},
      {HEADER + "\n" + r + "A\tmehr\tFelder\n" + r + " B ", {"A", " B "}},
      {HEADER + "\n" + r + "\"A\"\t\"\"\"\"\n" + r + "\"B\"", {"A", "B"}},
  };
  for (const FormatCase& test : cases) {
    EXPECT_EQ(remittance_texts(parse_transactions(test.text, "liste.csv")), test.remittance_texts)
        << test.text;
  }
}

TEST(TransactionsTest, PadsShortRecordsWithEmptyTexts) {
  // The record stops after six of eight fields. The two absent ones read as empty, which is
  // allowed for the end-to-end reference and the remittance text; an absent amount or date is read
  // as empty too, but then fails its check.
  DebtorList list = parse_transactions(
      HEADER + "\n" + GOOD_IBAN + "\tCOBADEFFXXX\t5\tMuster,Max\tM-1\t01.02.2023", "liste.csv");
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(list.transactions[0].mandate_reference(), "M-1");
  EXPECT_EQ(list.transactions[0].end_to_end_reference(), "");
  EXPECT_EQ(list.transactions[0].remittance_text(), "");
}

TEST(TransactionsTest, TakesColumnsByNameInAnyOrderAndTheLastOfDuplicates) {
  // Beitrag appears as the third and the seventh column, with 1.00 and 2.00 in the record; the
  // later one wins, hence 200 cents below. Notiz and Mitglied seit are not required columns and
  // are ignored.
  const std::string header =
      "Notiz\tVerwendungszweck\tBeitrag\tEndToEnd_Referenz\tDatum_Mandatsunterschrift\t"
      "Mandatsreferenz\tBeitrag\tName,Vorname\tBIC\tIBAN\tMitglied seit";
  DebtorList list = parse_transactions(
      header + "\nx\tZweck\t1.00\tE-9\t31.12.1999\tM-9\t2.00\tMuster,Max\tCOBADEFFXXX\t" +
          GOOD_IBAN + "\t2001\n",
      "liste.csv");
  ASSERT_EQ(list.count, 1u);
  const Transaction& transaction = list.transactions[0];
  EXPECT_EQ(transaction.iban(), GOOD_IBAN);
  EXPECT_EQ(transaction.bic(), "COBADEFFXXX");
  EXPECT_EQ(transaction.amount(), Amount::from_cents(200));
  EXPECT_EQ(transaction.name(), "Muster,Max");
  EXPECT_EQ(transaction.mandate_reference(), "M-9");
  EXPECT_EQ(transaction.signature_date(), "1999-12-31");
  EXPECT_EQ(transaction.end_to_end_reference(), "E-9");
  EXPECT_EQ(transaction.remittance_text(), "Zweck");
}

// A whole list as text and the complete message it must end with. The comparison is exact, so a
// changed word or comma in a message has to be changed here too.
struct FailureCase {
  std::string text;
  std::string message;
};

TEST(TransactionsTest, ReportsMissingColumns) {
  // Follows the order of REQUIRED_COLUMNS, whatever the order in the list. Name,Vorname is a
  // single column whose name contains a comma.
  const std::string all_missing =
      "Fehlende Spalten in CSV-Datei: IBAN, BIC, Beitrag, Name,Vorname, Mandatsreferenz, "
      "Datum_Mandatsunterschrift, EndToEnd_Referenz, Verwendungszweck";
  const std::string workbook =
      "bitte in Excel als „Excel-Arbeitsmappe (*.xlsx)“ speichern und in config.ini CSV_FILE = "
      "liste.xlsx eintragen";
  // With no tab left, the entire header reads as one column name, so all eight columns are
  // reported besides the hint about semicolons.
  std::string semicolons = HEADER;
  std::replace(semicolons.begin(), semicolons.end(), '\t', ';');
  // The very first line is the header even if it is blank, unlike blank lines further down. Names
  // must match exactly, including case and trailing spaces. A byte order mark sticks to the first
  // name, so only IBAN goes missing and the message explains why. The semicolon hint is for a
  // header separated by them: one semicolon inside a tab-separated name, as in "Notiz; intern",
  // does not bring it up, and commas get no hint.
  const FailureCase cases[] = {
      {"Verwendungszweck\tIBAN\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
       "EndToEnd_Referenz\n" +
           record(),
       "Fehlende Spalten in CSV-Datei: BIC, Beitrag"},
      {"", all_missing},
      {"\n" + HEADER + "\n" + record(), all_missing},
      {"\r\n" + HEADER, all_missing},
      {"IBAN\tBIC\tBeitrag\tname,vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
       "EndToEnd_Referenz\tVerwendungszweck",
       "Fehlende Spalten in CSV-Datei: Name,Vorname"},
      {"\xEF\xBB\xBF" + HEADER + "\n" + record(),
       "Fehlende Spalten in CSV-Datei: IBAN; die Kopfzeile beginnt mit einer unsichtbaren "
       "Byte-Order-Markierung (BOM): " +
           workbook},
      {semicolons + "\n" + record(),
       all_missing +
           "; die Kopfzeile ist durch Semikolons getrennt statt durch Tabulatoren (so "
           "speichern Excel und LibreOffice „CSV“): " +
           workbook},
      {"\xEF\xBB\xBF" + semicolons,
       all_missing +
           "; die Kopfzeile beginnt mit einer unsichtbaren Byte-Order-Markierung (BOM) "
           "und ist durch Semikolons getrennt statt durch Tabulatoren (so speichern "
           "Excel und LibreOffice „CSV“): " +
           workbook},
      {"\"IBAN\";\"BIC\";Beitrag",
       all_missing +
           "; die Kopfzeile ist durch Semikolons getrennt "
           "statt durch Tabulatoren (so speichern Excel und LibreOffice „CSV“): " +
           workbook},
      {"Notiz; intern\tBIC\tBeitrag\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
       "EndToEnd_Referenz\tVerwendungszweck",
       "Fehlende Spalten in CSV-Datei: IBAN"},
      {"IBAN,BIC,Beitrag,Name,Vorname,Mandatsreferenz,Datum_Mandatsunterschrift,"
       "EndToEnd_Referenz,Verwendungszweck\n" +
           GOOD_IBAN + ",COBADEFFXXX,1",
       all_missing},
      {"IBAN \tBIC\tBeitrag\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
       "EndToEnd_Referenz\tVerwendungszweck",
       "Fehlende Spalten in CSV-Datei: IBAN"},
  };
  for (const FailureCase& test : cases) {
    EXPECT_EQ(failure_of_list(test.text), test.message) << test.text;
  }
}

TEST(TransactionsTest, ReportsTheFirstFailingRecord) {
  // Begins and ends with a line break and fills rows 2 and 3, so a record appended to it is row 4.
  const std::string two_good = "\n" + record() + "\n" + record() + "\n";
  // Zeile counts records with the header as 1: blank lines and line breaks inside quotes do not
  // add to it, so three differently spaced lists all report row 4. The earliest failing record
  // decides the message; within a record the IBAN is checked before the amount and the amount
  // before the date. A line holding only spaces or tabs is not blank but a record, and fails for
  // its empty IBAN.
  const FailureCase cases[] = {
      {HEADER + two_good + record(BAD_IBAN), "Ungültige IBAN in Zeile 4"},
      {HEADER + "\n\n" + record() + "\n\n" + record() + "\r\n\r\n" + record(BAD_IBAN),
       "Ungültige IBAN in Zeile 4"},
      {HEADER + "\n" + record(GOOD_IBAN, "1", "01.01.2020", "\"zwei\nZeilen\"") + "\n" +
           record(GOOD_IBAN, "1", "01.01.2020", "\"drei\r\n\r\nZeilen\"") + "\n" + record(BAD_IBAN),
       "Ungültige IBAN in Zeile 4"},
      {HEADER + "\n" + record(BAD_IBAN, "1", "kein Datum") + "\n" + record(GOOD_IBAN, "x"),
       "Ungültige IBAN in Zeile 2"},
      {HEADER + "\n" + record(GOOD_IBAN, "12,50", "31.04.2023"),
       "Betrag ist keine gültige Zahl: 12,50"},
      {HEADER + "\n" + record(GOOD_IBAN, "", "31.04.2023"), "Betrag ist keine gültige Zahl: "},
      {HEADER + two_good + record(GOOD_IBAN, "3", "29.02.2023") + "\n" + record(BAD_IBAN),
       "Ungültiges Datum: 29.02.2023"},
      {HEADER + "\n" + record(GOOD_IBAN, "3", "01.02.2023 "), "Ungültiges Datum: 01.02.2023 "},
      {HEADER + "\n\tCOBADEFFXXX\t1\tMuster,Max\tM-1\t01.02.2023\tE-1\tZweck",
       "Ungültige IBAN in Zeile 2"},
      {HEADER + two_good + " \t ", "Ungültige IBAN in Zeile 4"},
      {HEADER + two_good + "\t\t", "Ungültige IBAN in Zeile 4"},
      {HEADER + "\n" + GOOD_IBAN + "\tCOBADEFFXXX\t1", "Ungültiges Datum: "},
      {HEADER + "\n" + GOOD_IBAN, "Betrag ist keine gültige Zahl: "},
  };
  for (const FailureCase& test : cases) {
    EXPECT_EQ(failure_of_list(test.text), test.message) << test.text;
  }
}

TEST(TransactionsTest, NamesEveryRecordWithTheSameProblemInOneLine) {
  // These pieces start with a line break instead of ending with one, so they can be chained
  // straight after HEADER; an extra "\n" between two of them makes a blank line.
  const std::string good = "\n" + record();
  const std::string bad_iban = "\n" + record(BAD_IBAN);
  const std::string bad_amount = "\n" + record(GOOD_IBAN, "12,50");
  const std::string bad_date = "\n" + record(GOOD_IBAN, "1", "31.04.2023");
  std::string seven_bad = HEADER;
  // The bad records are rows 2 to 8. The message names row 2, counts the 6 others and lists five
  // of them, 3 to 7, before the ellipsis stands in for row 8.
  for (int i = 0; i < 7; ++i) seven_bad += bad_iban;
  // The first failing record chooses the problem, and the others are gathered by that problem
  // alone, even if their values differ. In the fourth case row 5 has both a bad IBAN and a bad
  // amount: it is still counted under the amount, because row 3 failed for its amount first. Rows
  // with a different problem are left out of the line.
  const FailureCase cases[] = {
      {HEADER + bad_iban + good + bad_iban + "\n" + bad_iban,
       "Ungültige IBAN in Zeile 2 (und 2 weitere: Zeile 4, 5)"},
      {seven_bad + good, "Ungültige IBAN in Zeile 2 (und 6 weitere: Zeile 3, 4, 5, 6, 7 …)"},
      {HEADER + bad_iban + bad_amount + bad_date + bad_iban,
       "Ungültige IBAN in Zeile 2 (und 1 weitere: Zeile 5)"},
      {HEADER + good + bad_amount + bad_iban + "\n" + record(BAD_IBAN, "x"),
       "Betrag ist keine gültige Zahl: 12,50 (und 1 weitere: Zeile 5)"},
      {HEADER + bad_date + bad_date + good + bad_date,
       "Ungültiges Datum: 31.04.2023 (und 2 weitere: Zeile 3, 5)"},
      {HEADER + bad_amount + "\n" + record(GOOD_IBAN, "12.5") + "\n\n" + record(GOOD_IBAN, ""),
       "Betrag ist keine gültige Zahl: 12,50 (und 1 weitere: Zeile 4)"},
  };
  for (const FailureCase& test : cases) {
    EXPECT_EQ(failure_of_list(test.text), test.message) << test.text;
  }
}

// A list that is not UTF-8 text: the line, what the file probably is, and how to save it.
TEST(TransactionsTest, RejectsAListThatIsNotUtf8Text) {
  const std::string not_utf8 = "kein gültiges UTF-8";
  const std::string workbook =
      "bitte in Excel als „Excel-Arbeitsmappe (*.xlsx)“ speichern und in config.ini CSV_FILE = "
      "liste.xlsx eintragen";
  // Builds the message for a file taken to be Windows-1252: `byte` is the first offending byte as
  // it is printed, `letter` the character it stands for in that encoding.
  const auto ansi = [&](const char* byte, const char* letter) {
    return not_utf8 + ": die Datei ist wohl Windows-1252 („ANSI“), Byte " + byte + " ist dort „" +
           letter + "“; " + workbook +
           " (nicht die Textdatei umwandeln: Zeichen, die es in „ANSI“ nicht gibt, etwa „ş“, "
           "stehen darin schon als „?“)";
  };
  const std::string utf16 =
      not_utf8 + ": die Datei ist UTF-16 (so speichert Excel „Unicode-Text“); " + workbook;
  // The general advice, for bytes that fit neither UTF-16 nor plain Windows-1252 text.
  const std::string other =
      not_utf8 +
      "; bitte in LibreOffice als „Text CSV“ mit Zeichensatz „Unicode (UTF-8)“ und Feldtrenner "
      "„Tabulator“ speichern";
  // Puts a zero byte after each character, which is correct UTF-16 only for ASCII; HEADER and
  // record() with its defaults are ASCII. The braces matter: they make a string of the two
  // characters listed, while parentheses would mean a repeat count and a character.
  const auto utf16le = [](const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    return wide;
  };
  const auto utf16be = [](const std::string& text) {
    std::string wide;
    for (char c : text) wide += std::string{'\0', c};
    return wide;
  };
  const FailureCase cases[] = {
      {HEADER + "\n" + record(GOOD_IBAN, "1", "01.01.2020", "M\xFCller"),
       "CSV-Datei liste.csv, Zeile 2: " + ansi("0xFC", "ü")},
      {"\xFF" + HEADER, "CSV-Datei liste.csv, Zeile 1: " + ansi("0xFF", "ÿ")},
      {HEADER + "\n" + record() + "\r\n" + record(GOOD_IBAN, "1", "01.01.2020", "5 \x80"),
       "CSV-Datei liste.csv, Zeile 3: " + ansi("0x80", "€")},
      {HEADER + "\r\r\n\n" + record(GOOD_IBAN, "1", "01.01.2020", "\xC0\xAF"),
       "CSV-Datei liste.csv, Zeile 4: " + ansi("0xC0", "À")},
      {HEADER + "\n" + record(BAD_IBAN, "1", "01.01.2020", "\"a\nb\r\nc\xED\xA0\x80\""),
       "CSV-Datei liste.csv, Zeile 4: " + ansi("0xED", "í")},
      {"Name\xE2\x82", "CSV-Datei liste.csv, Zeile 1: " + ansi("0xE2", "â")},
      {HEADER + "\n" +
           record(GOOD_IBAN, "1", "01.01.2020",
                  "Sch\xC3\xA4"
                  "fer \xE4"),
       "CSV-Datei liste.csv, Zeile 2: " + other},
      {HEADER + "\n" + record(GOOD_IBAN, "1", "01.01.2020", "\x1B\xE4"),
       "CSV-Datei liste.csv, Zeile 2: " + other},
      {"\xFF\xFE" + utf16le(HEADER + "\r\n" + record()), "CSV-Datei liste.csv, Zeile 1: " + utf16},
      {utf16le(HEADER + "\r\n" + record()), "CSV-Datei liste.csv, Zeile 1: " + utf16},
      {"\xFE\xFF" + utf16be(HEADER), "CSV-Datei liste.csv, Zeile 1: " + utf16},
      {utf16be(HEADER), "CSV-Datei liste.csv, Zeile 1: " + utf16},
  };
  // The invalid sequences include an overlong form (C0 AF), a surrogate (ED A0 80) and one cut off
  // at the end (E2 82). A valid UTF-8 ä beside a stray E4, or a control character such as 1B,
  // rules out the Windows-1252 guess and leads to the general advice. UTF-16 is recognised with
  // and without its byte order mark, in both byte orders.
  for (const FailureCase& test : cases) {
    EXPECT_EQ(failure_of_list(test.text), test.message) << test.text;
  }
}

TEST(TransactionsTest, FieldsStayValidWhenTheListMoves) {
  DebtorList list =
      parse_transactions(HEADER + "\n" + record(GOOD_IBAN, "1", "01.01.2020", "\"a\"\"b\""), "l");
  // Taken before the move so that the address can be compared afterwards. Transactions hold plain
  // pointers into the TextStore, so moving a DebtorList must leave the stored characters where
  // they are.
  const char* remittance_before = list.transactions[0].remittance_text().data();
  DebtorList moved = std::move(list);
  ASSERT_EQ(moved.count, 1u);
  EXPECT_EQ(moved.transactions[0].remittance_text(), "a\"b");
  EXPECT_EQ(moved.transactions[0].remittance_text().data(), remittance_before);
}

// Every text comes back from the record's one copy, empty ones and a byte 0 included, in
// every column and through values(); a record may be kept anew beside the old one.
TEST(TransactionsTest, KeepsARecordsTextsTogetherAndGivesEachBack) {
  // The length is given because a string built from the literal alone would end at the byte 0 and
  // hold only "x".
  const std::string zero("x\0y", 3);
  // The members are views, so `zero` and the literals must stay alive until the Transaction has
  // copied them into `texts`.
  TransactionValues values;
  values.iban = "DE89370400440532013000";
  values.bic = "";
  values.amount = Amount::from_cents(-1);
  values.name = "Müller, Jürgen";
  values.mandate_reference = zero;
  values.signature_date = "2024-02-29";
  values.end_to_end_reference = "";
  values.remittance_text = "Beitrag";
  TextStore texts;
  const Transaction record(values, texts);
  const std::pair<Column, std::string_view> expected[] = {
      {Column::iban, values.iban},        {Column::bic, ""},
      {Column::amount, "-0.01"},          {Column::name, values.name},
      {Column::mandate_reference, zero},  {Column::signature_date, "2024-02-29"},
      {Column::end_to_end_reference, ""}, {Column::remittance_text, "Beitrag"},
  };
  // Shared by all rounds of the loop. Only the amount is written into it, so that view is good
  // until the next use of `scratch` and is compared at once.
  std::string scratch;
  for (const auto& [column, text] : expected) {
    EXPECT_EQ(text_of(record, column, scratch), text) << column_name(column);
  }
  EXPECT_NE(record.name().data(), values.name.data()) << "the record holds its own copy";
  EXPECT_THROW(static_cast<void>(record.text(Column::amount)), std::invalid_argument);

  // The views in `changed` point into `texts`, the same store the next constructor adds to.
  // Storing new texts must therefore not disturb those already held; the check of the first
  // record's name at the end confirms that it kept its own.
  TransactionValues changed = record.values();
  changed.name = "Mueller, Juergen";
  const Transaction rewritten(changed, texts);
  EXPECT_EQ(rewritten.name(), "Mueller, Juergen");
  EXPECT_EQ(rewritten.mandate_reference(), zero);
  EXPECT_EQ(rewritten.remittance_text(), "Beitrag");
  EXPECT_EQ(rewritten.amount(), Amount::from_cents(-1));
  EXPECT_EQ(record.name(), "Müller, Jürgen");

  // This date has 9 characters instead of DATE_BYTES. signature_date() returns a fixed 10
  // characters with no stored length, so the constructor has to refuse any other size.
  values.signature_date = "2024-2-29";
  EXPECT_THROW(Transaction(values, texts), std::length_error);
}

// Rows that follow one another cost nothing each; a gap starts a new run.
TEST(TransactionsTest, FindsTheRowOfEveryTransactionAcrossGaps) {
  // Covers consecutive rows, gaps, a step back from 12 to 7 and a repeated 7. These nine rows form
  // six runs: 2 to 4, 9 to 10, 12, 7, 7 and 1,000,000. Index 4, for example, lies in the run that
  // starts at index 3 with row 9, so its row is 9 + (4 - 3) = 10.
  const std::vector<std::size_t> rows = {2, 3, 4, 9, 10, 12, 7, 7, 1'000'000};
  RecordPlaces places;
  for (std::size_t row : rows) places.add(row);
  EXPECT_EQ(places.size(), rows.size());
  EXPECT_EQ(rows_of(places), rows);
  // The size itself is the first index past the end; with no rows added, even index 0 is out of
  // range.
  EXPECT_THROW(static_cast<void>(places.row(rows.size())), std::out_of_range);
  EXPECT_THROW(static_cast<void>(RecordPlaces{}.row(0)), std::out_of_range);
}

TEST(TransactionsTest, KnowsTheRecordNumberOfEachTransaction) {
  DebtorList list = parse_transactions(HEADER + "\n\n" + record() + "\n" +
                                           record(GOOD_IBAN, "1", "01.01.2020", "\"a\nb\"") +
                                           "\r\n\r\n" + record(),
                                       "mitglieder.tsv");
  EXPECT_EQ(rows_of(list.places), (std::vector<std::size_t>{2, 3, 4}));
  // The index counts from 0 and the row from the header as 1, so without gaps index 2 is row 4.
  EXPECT_EQ(list.places.of_record(2), "CSV-Datei mitglieder.tsv, Zeile 4");
  EXPECT_EQ(list.places.of_value(0, Column::name),
            "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Name,Vorname");
}

using ReadTransactionsTest = ScratchDirectory;

TEST_F(ReadTransactionsTest, ReadsTheConfiguredFile) {
  const std::string path = (directory() / "liste.tsv").string();
  // Binary mode keeps CR LF as written on platforms that translate line ends. The stream is a
  // temporary, so the file is flushed and closed at the end of this statement, before it is read.
  std::ofstream(path, std::ios::binary) << HEADER + "\r\n" + record(GOOD_IBAN, "7") + "\r\n";
  DebtorList list = read_transactions(path);
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(list.transactions[0].remittance_text(), "Beitrag");
  EXPECT_EQ(list.total, Amount::from_cents(700));
}

TEST_F(ReadTransactionsTest, ReportsAListThatCannotBeOpened) {
  // Catches Failure only, so an exception of an unrelated type also fails the test. The message
  // must repeat the path as it was passed in, directory included.
  try {
    read_transactions("gibt_es_nicht/liste.csv");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(),
                 "CSV-Datei gibt_es_nicht/liste.csv kann nicht geöffnet werden: die Datei gibt es "
                 "nicht");
  }
}

}  // namespace
}  // namespace lastschrift
