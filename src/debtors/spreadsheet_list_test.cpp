// Tests of reading a member list from a spreadsheet: which typed cells each column takes, and
// the lines that name the sheet's row and column when a cell cannot stand where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debtors/transactions.h"
#include "testing/failure_of.h"
#include "testing/record_rows.h"
#include "testing/zip_builder.h"
#include "xml/xml_library.h"

namespace lastschrift {
namespace {

// The list is split at commas by header(), so the one column name that itself holds a comma is
// written with a semicolon here. The order of the names must match the order of the cells in
// Record::row(), because the reader finds a column by its header and then takes the value at the
// same index in every row.
const std::string HEADER_CELLS =
    "IBAN,BIC,Beitrag,Name;Vorname,Mandatsreferenz,Datum_Mandatsunterschrift,"
    "EndToEnd_Referenz,Verwendungszweck";

// The text goes into the XML as it stands, so it must hold no & and no <.
std::string text_cell(const std::string& text) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
         "</text:p></table:table-cell>";
}

// The header row, "Name;Vorname" standing for the column whose name holds a comma.
std::string header() {
  std::string cells;
  std::size_t start = 0;
  // The condition finds the next comma and ends the loop when none is left. The last name has no
  // comma behind it and is therefore added after the loop.
  for (std::size_t comma; (comma = HEADER_CELLS.find(',', start)) != std::string::npos;) {
    std::string name = HEADER_CELLS.substr(start, comma - start);
    if (name == "Name;Vorname") name = "Name,Vorname";
    cells += text_cell(name);
    start = comma + 1;
  }
  return "<table:table-row>" + cells + text_cell(HEADER_CELLS.substr(start)) + "</table:table-row>";
}

// The constants from here to REMITTANCE are whole cell elements, not bare values, so that a test
// can put a cell of another type in the place of any of them.
const std::string IBAN = text_cell("DE89370400440532013000");
const std::string BIC = text_cell("COBADEFFXXX");
const std::string EUR_48 =
    "<table:table-cell office:value-type=\"currency\" office:currency=\"EUR\" "
    "office:value=\"48\"><text:p>48,00 €</text:p></table:table-cell>";
const std::string NAME = text_cell("Müller, Jürgen");
const std::string MANDATE = text_cell("M-1");
const std::string SIGNED =
    "<table:table-cell office:value-type=\"date\" office:date-value=\"2019-03-15\">"
    "<text:p>15.03.2019</text:p></table:table-cell>";
const std::string END_TO_END = text_cell("E-1");
const std::string REMITTANCE = text_cell("Beitrag");

// One row of the member sheet, valid in every column unless a test changes it. A test sets only
// the cell it is about, so a refusal can be traced to that cell. The fields stand in the order of
// the header.
struct Record {
  std::string iban = IBAN, bic = BIC, amount = EUR_48, name = NAME, mandate = MANDATE,
              signed_on = SIGNED, end_to_end = END_TO_END, remittance = REMITTANCE;

  std::string row() const {
    return "<table:table-row>" + iban + bic + amount + name + mandate + signed_on + end_to_end +
           remittance + "</table:table-row>";
  }
};

// Such a row yields no record but still counts in the sheet's numbering: a record behind it in row
// 3 is reported as row 4.
const std::string EMPTY_ROW = "<table:table-row><table:table-cell/></table:table-row>";

// An .ods package whose first sheet, „Mitglieder“, holds `rows` below the header.
std::string spreadsheet(const std::string& rows, const std::string& header_row = header()) {
  // The calcext prefix is declared for the cell with a formula error further down; an XML prefix
  // without a declaration would be a namespace error. The header is row 1 here, so the first of
  // `rows` is row 2.
  const std::string content =
      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
      R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
      R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
      R"( xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0">)"
      R"(<office:body><office:spreadsheet><table:table table:name="Mitglieder">)" +
      header_row + rows +
      "</table:table></office:spreadsheet></office:body></office:document-content>";
  // The OpenDocument format wants the mimetype entry first and uncompressed, so this entry stays
  // ahead of content.xml.
  return ZipBuilder()
      .add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false)
      .add("content.xml", content)
      .build();
}

// `value_attribute` is the complete attribute, name included, because the name depends on the
// type: office:value for a number, office:boolean-value, office:time-value. It may also hold two
// attributes, as for an amount in USD. `shown` is separate so that it can differ from the stored
// value.
std::string cell(const std::string& type, const std::string& value_attribute,
                 const std::string& shown) {
  return "<table:table-cell office:value-type=\"" + type + "\" " + value_attribute + "><text:p>" +
         shown + "</text:p></table:table-cell>";
}

// The typed cells show something other than they store: 1.001 for 1001, and a rounded exponent
// form for 202701150008. The expected values follow the stored number, so taking the shown text
// would fail here. The text cells cover the other way in: an amount with a decimal point, and a
// date read day first, 1.2.2020 as 2020-02-01.
TEST(SpreadsheetList, TakesTypedCellsAsTheSpreadsheetStoresThem) {
  // Each test that parses a file makes this call itself, so that it also works when it runs alone
  // or in another order.
  prepare_xml_library();
  Record typed;
  typed.amount = cell("float", "office:value=\"12.5\"", "12,50");
  typed.mandate = cell("float", "office:value=\"1001\"", "1.001");
  typed.end_to_end = cell("float", "office:value=\"202701150008\"", "2,02701E+011");
  Record as_text;
  as_text.amount = text_cell("7.25");
  as_text.signed_on = text_cell("1.2.2020");
  const DebtorList list = parse_transactions(
      spreadsheet(Record().row() + EMPTY_ROW + typed.row() + as_text.row()), "liste.ods");
  // An ASSERT, because the lines below index up to transactions[2] and would read past the end of
  // a shorter list.
  ASSERT_EQ(list.count, 3u);
  // The header is row 1 and the empty row is row 3. The gap makes RecordPlaces start a second run:
  // after row 2 it expects 3, gets 4 and notes a new run, which row 5 then continues.
  EXPECT_EQ(rows_of(list.places), (std::vector<std::size_t>{2, 4, 5}));
  // The argument is the index of the record, not the row: record 1 stands in row 4.
  EXPECT_EQ(list.places.of_value(1, Column::iban),
            "Tabelle liste.ods, Blatt „Mitglieder“, Zeile 4, Spalte IBAN");
  EXPECT_EQ(list.transactions[0].amount(), Amount::from_cents(4800));
  EXPECT_EQ(list.transactions[0].signature_date(), "2019-03-15");
  EXPECT_EQ(list.transactions[0].name(), "Müller, Jürgen");
  EXPECT_EQ(list.transactions[1].amount(), Amount::from_cents(1250));
  EXPECT_EQ(list.transactions[1].mandate_reference(), "1001");
  EXPECT_EQ(list.transactions[1].end_to_end_reference(), "202701150008");
  EXPECT_EQ(list.transactions[2].amount(), Amount::from_cents(725));
  EXPECT_EQ(list.transactions[2].signature_date(), "2020-02-01");
  EXPECT_EQ(list.total, Amount::from_cents(4800 + 1250 + 725));
}

// In each case of the table a valid record in row 2 comes before the bad one in row 3, and the
// whole message is compared. A refusal made for sheets puts the place first (`place`); a failure
// of a rule shared with the text list gets the place added in brackets (`at`). The invalid IBAN
// has a message of its own with only the row.
TEST(SpreadsheetList, RefusesCellsThatCannotStandInTheirColumn) {
  prepare_xml_library();
  // The bracket is left open because the cases close it themselves: the advice for a text amount
  // follows after the closing bracket.
  const std::string at = " (Tabelle liste.ods, Blatt „Mitglieder“, Zeile 3, Spalte ";
  const std::string place = "Tabelle liste.ods, Blatt „Mitglieder“, Zeile 3, Spalte ";
  // The lambdas passed in must take the record by reference. One that took it by value would
  // change a copy, and the row would stay valid.
  const auto with = [](auto change) {
    Record record;
    change(record);
    return record.row();
  };
  // The values are chosen to fail for one reason only. The IBAN differs from the valid one in its
  // last digit, so that its check digits no longer fit. The amount 86.275 has three digits after
  // the point, one more than cents_of_number() lets through.
  const struct {
    std::string row;
    std::string message;
  } cases[] = {
      {with([](Record& r) { r.iban = text_cell("DE89 3704 0044 0532 0130 01"); }),
       "Ungültige IBAN in Zeile 3"},
      {with([](Record& r) { r.amount = cell("float", "office:value=\"86.275\"", "86,28"); }),
       place + "Beitrag: der Betrag 86.275 hat mehr als zwei Nachkommastellen; bitte in der "
               "Tabelle auf Cent runden, etwa mit =RUNDEN(…;2)"},
      {with([](Record& r) {
         // The number 48 would pass as an amount, so only the currency can be what is refused.
         r.amount = cell("currency", "office:currency=\"USD\" office:value=\"48\"", "$48.00");
       }),
       place + "Beitrag: der Betrag ist in USD angegeben; das Programm zieht nur Euro ein"},
      {with([](Record& r) { r.amount = cell("percentage", "office:value=\"0.5\"", "50 %"); }),
       place + "Beitrag: ein Prozentwert ist kein Betrag"},
      {with([](Record& r) { r.amount = SIGNED; }), place + "Beitrag: ein Datum ist kein Betrag"},
      {with([](Record& r) { r.amount = cell("boolean", "office:boolean-value=\"true\"", "WAHR"); }),
       place + "Beitrag: ein Wahrheitswert ist kein Betrag"},
      {with([](Record& r) { r.amount = text_cell("72,50"); }),
       "Betrag ist keine gültige Zahl: 72,50" + at +
           "Beitrag); die Zelle enthält Text: bitte die Spalte als Zahl formatieren (Format → "
           "Zellen) und den Betrag danach neu eintippen"},
      {with([](Record& r) { r.amount = cell("currency", "office:value=\"48\"", "48,00"); }),
       place + "Beitrag: die Zelle ist als Währung formatiert, nennt aber keine Währung; bitte "
               "die Spalte als Euro (€) oder als Zahl formatieren"},
      {with([](Record& r) { r.signed_on = text_cell("31.02.2020"); }),
       "Ungültiges Datum: 31.02.2020" + at + "Datum_Mandatsunterschrift)"},
      {with([](Record& r) { r.signed_on = cell("float", "office:value=\"43525\"", "43525"); }),
       "Ungültiges Datum: 43525" + at + "Datum_Mandatsunterschrift)"},
      {with([](Record& r) { r.name = SIGNED; }),
       place + "Name,Vorname: ein Datum kann hier nicht stehen; bitte die Spalte als Text "
               "formatieren"},
      {with([](Record& r) {
         // Verwendungszweck is the last column that RecordReader::read() looks at, so this message
         // also shows that the other seven passed.
         r.remittance = cell("time", "office:time-value=\"PT13H45M00S\"", "13:45");
       }),
       place + "Verwendungszweck: eine Uhrzeit kann hier nicht stehen; bitte die Spalte als Text "
               "formatieren"},
      {with([](Record& r) {
         // The cell calls itself a string in office:value-type and is marked as an error only by
         // calcext:value-type. The expected message is the one for a failed formula, not the
         // advice for an amount typed as text.
         r.amount =
             "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" "
             "office:string-value=\"\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p>"
             "</table:table-cell>";
       }),
       place + "Beitrag: die Formel ergibt den Fehler #DIV/0!"},
      {with([](Record& r) { r.bic = "<table:table-cell table:formula=\"of:=A1\"/>"; }),
       place + "BIC: die Formel hat kein gespeichertes Ergebnis; bitte die Tabelle in Excel oder "
               "LibreOffice öffnen und speichern"},
  };
  // Each case gets a file of its own, since a file yields one message at most and a second kind of
  // problem in it would go unnamed.
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of(
                  [&] { parse_transactions(spreadsheet(Record().row() + test.row), "liste.ods"); }),
              test.message);
  }
  // The columns are checked when the header comes in, before any record, so a sheet without
  // records is enough here.
  EXPECT_EQ(failure_of([&] {
              parse_transactions(
                  spreadsheet("", "<table:table-row>" + text_cell("IBAN") + "</table:table-row>"),
                  "liste.ods");
            }),
            "Fehlende Spalten in Tabelle liste.ods, Blatt „Mitglieder“: BIC, Beitrag, "
            "Name,Vorname, Mandatsreferenz, Datum_Mandatsunterschrift, EndToEnd_Referenz, "
            "Verwendungszweck");
}

// An .xlsx workbook whose sheet holds the header and one record of inline texts, with the
// cell `column` (a header name) replaced by the number `serial` in the date format TT.MM.JJJJ.
std::string workbook_with_date_cell(const std::string& column, const std::string& serial) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string relations = "http://schemas.openxmlformats.org/package/2006/relationships";
  // The slash at the end lets the kind of a relationship be appended directly. The namespace of
  // the r prefix is the same text without the slash, which is why it is cut off below.
  const std::string kinds = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // `names` and `values` belong together by index and the loop runs to the end of `names`, so a
  // column added here needs its value below, or the loop reads past the end of `values`.
  const std::string names[] = {"IBAN",
                               "BIC",
                               "Beitrag",
                               "Name,Vorname",
                               "Mandatsreferenz",
                               "Datum_Mandatsunterschrift",
                               "EndToEnd_Referenz",
                               "Verwendungszweck"};
  // Each of these passes its column's check as a text, so the replaced cell is the only one that
  // can be refused.
  const std::string values[] = {"DE89370400440532013000",
                                "COBADEFFXXX",
                                "48",
                                "Müller, Jürgen",
                                "M-1",
                                "15.03.2019",
                                "E-1",
                                "Beitrag"};
  std::string header_cells, record_cells;
  for (std::size_t index = 0; index < std::size(names); ++index) {
    const auto text = [](const std::string& t) {
      return "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    header_cells += text(names[index]);
    // s="1" picks the second entry of cellXfs, counted from 0, whose number format 164 is the date
    // format defined in styles.xml. Only this style makes the number a date. A `column` that
    // matches no name would replace nothing and leave a valid list.
    record_cells +=
        names[index] == column ? "<c s=\"1\"><v>" + serial + "</v></c>" : text(values[index]);
  }
  // The parts are found through one another: the package's relationships lead to the workbook, and
  // its sheet's r:id "s" leads through the workbook's relationships to sheet1.xml. A Target is
  // relative to the folder of the part it belongs to, hence "worksheets/sheet1.xml" without "xl/".
  return ZipBuilder()
      .add("_rels/.rels", "<Relationships xmlns=\"" + relations +
                              "\"><Relationship Id=\"a\" Type=\"" + kinds +
                              "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
      .add("xl/workbook.xml",
           "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + kinds.substr(0, kinds.size() - 1) +
               "\"><sheets><sheet name=\"Mitglieder\" r:id=\"s\"/></sheets></workbook>")
      .add("xl/_rels/workbook.xml.rels",
           "<Relationships xmlns=\"" + relations + "\"><Relationship Id=\"s\" Type=\"" + kinds +
               "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"t\" Type=\"" +
               kinds + "styles\" Target=\"styles.xml\"/></Relationships>")
      .add("xl/styles.xml",
           "<styleSheet xmlns=\"" + main +
               "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/>"
               "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>"
               "</cellXfs></styleSheet>")
      .add("xl/worksheets/sheet1.xml",
           "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"1\">" + header_cells +
               "</row><row r=\"2\">" + record_cells + "</row></sheetData></worksheet>")
      .build();
}

// A cell in a date format is a date whatever its serial, also one without a calendar day
// (below 61 in the 1900 system, past 31.12.9999): never an amount, never a text.
TEST(SpreadsheetList, ADateFormattedCellIsADateWhateverItsSerial) {
  prepare_xml_library();
  const std::string place = "Tabelle liste.xlsx, Blatt „Mitglieder“, Zeile 2, Spalte ";
  const struct {
    std::string column;
    std::string serial;
    std::string message;
  } cases[] = {
      {"Beitrag", "48", place + "Beitrag: ein Datum ist kein Betrag"},
      {"Beitrag", "46096", place + "Beitrag: ein Datum ist kein Betrag"},
      {"Beitrag", "3000000", place + "Beitrag: ein Datum ist kein Betrag"},
      {"Verwendungszweck", "12",
       place + "Verwendungszweck: ein Datum kann hier nicht stehen; bitte die Spalte als Text "
               "formatieren"},
      {"Mandatsreferenz", "7",
       place + "Mandatsreferenz: ein Datum kann hier nicht stehen; bitte die Spalte als Text "
               "formatieren"},
      {"Datum_Mandatsunterschrift", "60",
       "Ungültiges Datum: 60 (" + place + "Datum_Mandatsunterschrift)"},
      {"Datum_Mandatsunterschrift", "-1",
       "Ungültiges Datum: -1 (" + place + "Datum_Mandatsunterschrift)"},
      {"Datum_Mandatsunterschrift", "2958466",
       "Ungültiges Datum: 2958466 (" + place + "Datum_Mandatsunterschrift)"},
  };
  for (const auto& test : cases) {
    // The three cases for Beitrag expect the same message, so column and serial are printed to
    // tell which one failed.
    EXPECT_EQ(failure_of([&] {
                parse_transactions(workbook_with_date_cell(test.column, test.serial), "liste.xlsx");
              }),
              test.message)
        << test.column << " " << test.serial;
  }
  const DebtorList list =
      parse_transactions(workbook_with_date_cell("Datum_Mandatsunterschrift", "61"), "liste.xlsx");
  // 61 is one above the refused 60 and the first serial with a day, 1 March 1900. at() throws on
  // an empty list, which fails the test, where [] would read past its end.
  EXPECT_EQ(list.transactions.at(0).signature_date(), "1900-03-01");
}

// Refusals of IBAN, Beitrag and date name every record with that problem in one line; any
// other refusal ends the reading at once, as a later record may fail for another reason.
TEST(SpreadsheetList, NamesTheFurtherRowsOfAColumnsProblem) {
  prepare_xml_library();
  // An IBAN in small letters and groups of four is valid, so its row must not count as the first
  // refusal.
  Record paper_iban;
  paper_iban.iban = text_cell("de89 3704 0044 0532 0130 00");
  Record bad_iban;
  bad_iban.iban = text_cell("DE89 3704 0044 0532 0130 01");
  Record text_amount;
  text_amount.amount = text_cell("12,50");
  Record name_date;
  name_date.name = SIGNED;
  const std::string at = " (Tabelle liste.ods, Blatt „Mitglieder“, Zeile 3, Spalte Beitrag); ";
  const struct {
    std::string rows;
    std::string message;
  } cases[] = {
      {bad_iban.row() + Record().row() + bad_iban.row() + text_amount.row() + bad_iban.row(),
       "Ungültige IBAN in Zeile 2 (und 2 weitere: Zeile 4, 6)"},
      {paper_iban.row() + text_amount.row() + bad_iban.row() + text_amount.row(),
       "Betrag ist keine gültige Zahl: 12,50" + at +
           "die Zelle enthält Text: bitte die Spalte als Zahl formatieren (Format → Zellen) und "
           "den Betrag danach neu eintippen (und 1 weitere: Zeile 5)"},
      {name_date.row() + bad_iban.row() + name_date.row(),
       "Tabelle liste.ods, Blatt „Mitglieder“, Zeile 2, Spalte Name,Vorname: ein Datum kann hier "
       "nicht stehen; bitte die Spalte als Text formatieren"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of([&] { parse_transactions(spreadsheet(test.rows), "liste.ods"); }),
              test.message);
  }
}

// A row without IBAN, BIC and Mandatsreferenz is no record (a sum row, a note, a member
// without a mandate yet); any one of the three makes it a record, checked as ever.
TEST(SpreadsheetList, SkipsRowsWithoutAccountAndMandate) {
  prepare_xml_library();
  Record sum;
  const std::string empty = "<table:table-cell/>";
  sum.iban = sum.bic = sum.mandate = sum.signed_on = sum.end_to_end = sum.remittance = empty;
  sum.name = text_cell("Summe");
  // The formula adds up column C, Beitrag, of the two records: 2 × 48 = 96. It carries a stored
  // result, so nothing but the missing account and mandate keeps the row out.
  sum.amount =
      "<table:table-cell table:formula=\"of:=SUM([.C2:.C3])\" office:value-type=\"float\" "
      "office:value=\"96\"><text:p>96</text:p></table:table-cell>";
  Record note;
  note.iban = note.bic = note.mandate = note.amount = note.signed_on = empty;
  note.name = text_cell("Neu: Jana Kurz, Mandat folgt");
  const std::string rows = Record().row() + Record().row() + sum.row() + note.row();
  const DebtorList list = parse_transactions(spreadsheet(rows), "liste.ods");
  EXPECT_EQ(list.count, 2u);
  EXPECT_EQ(rows_of(list.places), (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(list.skipped_rows, (std::vector<std::size_t>{4, 5}));
  // 2 × 4800 cents. Had the sum row been taken as a record, the total would be 19200.
  EXPECT_EQ(list.total, Amount::from_cents(9600));

  // With a mandate reference the note counts as a record, and the IBAN, checked first, is what it
  // fails on.
  Record mandate_only = note;
  mandate_only.mandate = MANDATE;
  EXPECT_EQ(failure_of([&] {
              parse_transactions(spreadsheet(Record().row() + mandate_only.row()), "liste.ods");
            }),
            "Ungültige IBAN in Zeile 3");
  // A list in which every row is skipped is no failure: it comes back with no records and the
  // skipped rows named.
  const DebtorList none = parse_transactions(spreadsheet(sum.row()), "liste.ods");
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(none.skipped_rows, (std::vector<std::size_t>{2}));
}

// An .ods package of the sheets given as table:table elements.
std::string workbook(const std::string& tables) {
  const std::string content =
      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
      R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
      R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0">)"
      R"(<office:body><office:spreadsheet>)" +
      tables + "</office:spreadsheet></office:body></office:document-content>";
  return ZipBuilder()
      .add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", false)
      .add("content.xml", content)
      .build();
}

// The name lands in an attribute unescaped, so it must hold no double quote, & or <.
std::string sheet(const std::string& name, const std::string& rows) {
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

std::string text_row(const std::string& text) {
  return "<table:table-row>" + text_cell(text) + "</table:table-row>";
}

// The members are on the first sheet whose header, within its first 20 rows, holds every
// column; the rows above it are no records and rows keep the sheet's numbers.
TEST(SpreadsheetList, FindsTheMemberSheetAndItsHeaderRow) {
  prepare_xml_library();
  const std::string notes = sheet("Notizen", text_row("Beiträge bis 15.1. einziehen"));
  const DebtorList list = parse_transactions(
      workbook(notes + sheet("Mitglieder", text_row("Mitgliedsbeiträge 2027") + EMPTY_ROW +
                                               header() + Record().row() + Record().row())),
      "liste.ods");
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(rows_of(list.places), (std::vector<std::size_t>{4, 5}));
  EXPECT_EQ(list.places.of_record(0), "Tabelle liste.ods, Blatt „Mitglieder“, Zeile 4");

  std::string twenty_rows;
  // Twenty title rows push the header to row 21, the first row that is no longer searched.
  for (int row = 0; row < 20; ++row) twenty_rows += text_row("Titel");
  Record bad;
  bad.iban = text_cell("DE89 3704 0044 0532 0130 01");
  // When no sheet has a full header, the message names the first sheet. It adds a later sheet only
  // if some of the columns were found there, as in the third case with IBAN and BIC in row 2. In
  // the second case the header is complete but too far down, so „Mitglieder“ is not mentioned.
  const struct {
    std::string tables;
    std::string message;
  } cases[] = {
      {notes + sheet("Mitglieder", text_row("Titel") + header() + bad.row()),
       "Ungültige IBAN in Zeile 3"},
      {notes + sheet("Mitglieder", twenty_rows + header() + Record().row()),
       "Fehlende Spalten in Tabelle liste.ods, Blatt „Notizen“: IBAN, BIC, Beitrag, "
       "Name,Vorname, Mandatsreferenz, Datum_Mandatsunterschrift, EndToEnd_Referenz, "
       "Verwendungszweck"},
      {notes + sheet("Mitglieder", text_row("Titel") + "<table:table-row>" + text_cell("IBAN") +
                                       text_cell("BIC") + "</table:table-row>"),
       "Fehlende Spalten in Tabelle liste.ods, Blatt „Notizen“: IBAN, BIC, Beitrag, "
       "Name,Vorname, Mandatsreferenz, Datum_Mandatsunterschrift, EndToEnd_Referenz, "
       "Verwendungszweck; das Blatt „Mitglieder“ hat in Zeile 2 einige davon, es fehlen dort: "
       "Beitrag, Name,Vorname, Mandatsreferenz, Datum_Mandatsunterschrift, EndToEnd_Referenz, "
       "Verwendungszweck"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of([&] { parse_transactions(workbook(test.tables), "liste.ods"); }),
              test.message);
  }
}

// Five rows are still listed in full, with „und“ before the last. From six on the first five are
// followed by the total, so row 70 is counted but not named, and „und“ is left out because the
// last number shown is not the last row.
TEST(SkippedRowsNotice, NamesTheRowsSkipped) {
  const struct {
    std::vector<std::size_t> rows;
    std::string notice;
  } cases[] = {
      {{14},
       "⚠️ Zeile 14 übersprungen: ohne IBAN, BIC und Mandatsreferenz (etwa eine "
       "Summenzeile)."},
      {{4, 9},
       "⚠️ Zeilen 4 und 9 übersprungen: ohne IBAN, BIC und Mandatsreferenz (etwa eine "
       "Summenzeile)."},
      {{2, 3, 4, 5, 6},
       "⚠️ Zeilen 2, 3, 4, 5 und 6 übersprungen: ohne IBAN, BIC und "
       "Mandatsreferenz (etwa eine Summenzeile)."},
      {{2, 3, 4, 5, 6, 70},
       "⚠️ Zeilen 2, 3, 4, 5, 6 … (zusammen 6) übersprungen: ohne IBAN, BIC "
       "und Mandatsreferenz (etwa eine Summenzeile)."},
  };
  for (const auto& test : cases) EXPECT_EQ(skipped_rows_notice(test.rows), test.notice);
}

// The schema knows an IBAN only in its electronic form; any other value stays as typed.
TEST(SpreadsheetList, WritesAnIbanInPaperFormInItsElectronicForm) {
  prepare_xml_library();
  Record paper;
  paper.iban = text_cell("de89 3704 0044 0532 0130 00");
  const DebtorList list = parse_transactions(spreadsheet(paper.row()), "liste.ods");
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(list.transactions[0].iban(), "DE89370400440532013000");
}

}  // namespace
}  // namespace lastschrift
