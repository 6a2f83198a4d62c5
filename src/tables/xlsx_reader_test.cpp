// Tests of reading .xlsx workbooks: hand-written parts, each showing one thing, and the parts
// of real files that LibreOffice, openpyxl and xlsxwriter wrote.
#include "tables/xlsx_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/failure_of.h"
#include "testing/memory_package.h"
#include "testing/unpacked_package.h"

namespace lastschrift {
namespace {

// The transitional namespaces of the hand-written parts. The relationships one serves twice: bound
// to the prefix r in the workbook, and as the front of each relationship type that relationship()
// builds. ReadsStrictWorkbooks brings its own pair instead.
constexpr const char* main_namespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* relationships_namespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Joins the namespace, a slash and `kind` into the type, so "styles" gives a type ending in
// "/relationships/styles". The arguments go into the attributes unescaped: a quote, "<" or "&" in
// them would make the part malformed.
std::string relationship(const std::string& id, const std::string& kind,
                         const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + relationships_namespace + "/" + kind +
         "\" Target=\"" + target + "\"/>";
}

// Used for the package's own relationships and for the workbook's, as both have the same root
// element. Strict packages use it too, since the strict test changes the relationship types and
// not this namespace.
std::string relationships(const std::string& inside) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         inside + "</Relationships>";
}

std::string worksheet(const std::string& rows) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"") +
         main_namespace + "\"><dimension ref=\"A1\"/><sheetData>" + rows +
         "</sheetData></worksheet>";
}

// Its cells point at shared strings 0 and 1, "Name" and "Betrag", so a test that changes the
// shared strings must keep these two in front. Being two columns wide, it also decides that values
// from column C on are left out. As a plain char pointer it needs a std::string on one side of a
// "+".
constexpr const char* header_row =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";

// The styles of the hand-written workbooks, by index s.
constexpr const char* styles_xml =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
    "<numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ [$€-407]\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"[$$-409]#,##0.00\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00\\ &quot;€&quot;\"/>"
    "<numFmt numFmtId=\"168\" formatCode=\"[h]:mm\"/>"
    "<numFmt numFmtId=\"14\" formatCode=\"0.00\"/>"
    "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>"
    "<xf numFmtId=\"0\"/>"    // 0 General
    "<xf numFmtId=\"22\"/>"   // 1 built-in date and time
    "<xf numFmtId=\"164\"/>"  // 2 TT.MM.JJJJ
    "<xf numFmtId=\"165\"/>"  // 3 #.##0,00 €
    "<xf numFmtId=\"166\"/>"  // 4 dollars
    "<xf numFmtId=\"167\"/>"  // 5 quoted €
    "<xf numFmtId=\"10\"/>"   // 6 0.00%
    "<xf numFmtId=\"20\"/>"   // 7 h:mm
    "<xf numFmtId=\"168\"/>"  // 8 [h]:mm
    "<xf numFmtId=\"14\"/>"   // 9 a built-in id that the workbook gives its own code
    "<xf numFmtId=\"49\"/>"   // 10 text
    "</cellXfs></styleSheet>";

// A workbook of one sheet "Mitglieder" whose parts a test changes as it needs.
struct Workbook {
  // A test changes these fields before it calls package(), or replaces whole parts in the package
  // that it gets back.
  std::string sheet = worksheet(header_row);
  // Goes in front of the sheets element, for workbookPr and calcPr; left empty, the workbook has
  // the 1900 date system and trusts stored formula results.
  std::string workbook_settings;
  // The r:id must match a relationship that package() writes, where rId1 is sheet1.xml. A test
  // that uses other ids has to replace the workbook's relationships part as well.
  std::string sheets = "<sheet name=\"Mitglieder\" sheetId=\"1\" r:id=\"rId1\"/>";
  // Cells name these by position: 0 "Name", 1 "Betrag", 2 " Müller " with its spaces, 3
  // "Fettdruck" in two runs, 4 with a phonetic reading that is not part of the text, 5 empty, 6
  // with an escaped and a real line break. Other tests rely on there being exactly seven: index 7
  // is expected to be missing, or is the string a test appends.
  std::string shared_strings =
      "<si><t>Name</t></si><si><t>Betrag</t></si><si><t xml:space=\"preserve\"> Müller "
      "</t></si><si><r><t>Fett</t></r><r><rPr><b/></rPr><t>druck</t></r></si>"
      "<si><t>日本</t><rPh sb=\"0\" eb=\"2\"><t>ニホン</t></rPh></si><si/>"
      "<si><t>a_x000D_b&#13;&#10;c</t></si>";

  // Builds a new package from the current fields, so later changes to the fields do not reach a
  // package already made. The sheet and shared strings targets are relative to the folder xl, the
  // styles target is absolute, so both ways of naming a part are used in nearly all tests.
  MemoryPackage package() const {
    MemoryPackage package("mitglieder.xlsx");
    package.put("_rels/.rels",
                relationships(relationship("rId1", "officeDocument", "xl/workbook.xml")));
    package.put("xl/workbook.xml", std::string("<workbook xmlns=\"") + main_namespace +
                                       "\" xmlns:r=\"" + relationships_namespace + "\">" +
                                       workbook_settings + "<sheets>" + sheets +
                                       "</sheets></workbook>");
    package.put("xl/_rels/workbook.xml.rels",
                relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                              relationship("rId2", "sharedStrings", "sharedStrings.xml") +
                              relationship("rId3", "styles", "/xl/styles.xml")));
    package.put("xl/worksheets/sheet1.xml", sheet);
    package.put("xl/sharedStrings.xml",
                std::string("<sst xmlns=\"") + main_namespace + "\">" + shared_strings + "</sst>");
    package.put("xl/styles.xml", styles_xml);
    return package;
  }
};

// Writes the kind in front of the text, so that an expected line fails on a wrong kind even when
// the text is right, such as "date:60" against "number:60".
std::string shown(const Cell& cell) {
  const std::string text(cell.text);
  switch (cell.kind) {
    case CellKind::empty:
      // An empty cell must carry no text. Text left in it would show up here and fail the
      // comparison, where a plain "" would hide it.
      return text.empty() ? "" : "leer mit Text?" + text;
    case CellKind::text:
      return "text:" + text;
    case CellKind::number:
      return "number:" + text;
    case CellKind::currency:
      return "currency " + std::string(cell.currency) + ":" + text;
    case CellKind::percentage:
      return "percentage:" + text;
    case CellKind::date:
      return "date:" + text;
    case CellKind::time:
      return "time:" + text;
    case CellKind::boolean:
      return "boolean:" + text;
    case CellKind::formula_error:
      return "error:" + text;
    case CellKind::formula_without_result:
      // The text is appended without a colon because none is expected: the tests compare with the
      // bare "no result", so stray text makes them fail. The same holds for "recalculate" below.
      return "no result" + text;
    case CellKind::formula_to_recalculate:
      return "recalculate" + text;
  }
  // Reached when the kind matches no case above. With no default label, a compiler that warns
  // about switches can point out an enumerator that was added and not handled here.
  return "?";
}

// The rows read as "number: cell | cell", and the table name.
struct Read {
  std::vector<std::string> rows;
  TableName table;
};

// Runs read_xlsx without a search, so it reads the first visible worksheet and takes row 1 as the
// header. A refusal leaves as the failure that failure_of turns into its message.
Read read(const PackageParts& parts) {
  Read result;
  // Copies each row into a string during the call, so the result holds nothing that belongs to the
  // reader once the visitor returns.
  result.table = read_xlsx(parts, [&](const Row& row) {
    std::string line = std::to_string(row.number) + ":";
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
      // The separator comes before each cell but the first, so empty cells stay visible: an empty
      // A and 7 in B of row 3 give "3:  | number:7", with two spaces.
      line += (column == 0 ? " " : " | ") + shown(row.cells[column]);
    }
    result.rows.push_back(line);
  });
  return result;
}

// `rows` follow the usual header row, so the result starts with "1: text:Name | text:Betrag" even
// when all of them are left out.
std::vector<std::string> rows_of(const std::string& rows) {
  Workbook workbook;
  workbook.sheet = worksheet(header_row + rows);
  return read(workbook.package()).rows;
}

struct CellCase {
  std::string cell;  // the content of row 2
  std::string shown;
};

// Covers how type, style and formula of a cell together decide its kind. A formula with no stored
// result is "no result", except for a string formula with an empty v element, which is an empty
// text and so an empty cell.
TEST(XlsxReaderTest, ReadsEachKindOfCell) {
  // Serial 46096 is 2026-03-15. Serial 60 would be 29 February 1900, a day that did not exist, so
  // it keeps its number, while 61 is 1900-03-01; 2958466 lies one past 9999-12-31. Style 9 uses id
  // 14, a built-in date, but the workbook redefines it as "0.00", so the cell is a number, as is
  // one with the undefined style 99. "_x005F_" stands for an underscore, and what it yields is not
  // decoded a second time.
  const CellCase cases[] = {
      {"<c r=\"A2\" t=\"s\"><v>2</v></c>", "text: Müller "},
      {"<c r=\"A2\" t=\"s\"><v>3</v></c>", "text:Fettdruck"},
      {"<c r=\"A2\" t=\"s\"><v>4</v></c>", "text:日本"},
      {"<c r=\"A2\" t=\"s\"><v>6</v></c>", "text:a\nb\nc"},
      {"<c r=\"A2\" t=\"inlineStr\"><is><t>inline &amp; mehr</t></is></c>", "text:inline & mehr"},
      {"<c r=\"A2\" t=\"inlineStr\"><is><r><t>a</t></r><r><t xml:space=\"preserve\"> b</t></r>"
       "<rPh><t>x</t></rPh></is></c>",
       "text:a b"},
      {"<c r=\"A2\" t=\"inlineStr\"><is><t>_x005F_x000D_ und _x000D_</t></is></c>",
       "text:_x000D_ und \n"},
      {"<c r=\"A2\" t=\"inlineStr\"><is><t><![CDATA[<roh>]]></t></is></c>", "text:<roh>"},
      {"<c r=\"A2\" t=\"str\"><f>A1&amp;\"x\"</f><v>Namex</v></c>", "text:Namex"},
      {"<c r=\"A2\"><v>19.989999999999998</v></c>", "number:19.99"},
      {"<c r=\"A2\" s=\"10\"><v>202701150008</v></c>", "number:202701150008"},
      {"<c r=\"A2\"><v>2.02701150008E11</v></c>", "number:202701150008"},
      {"<c r=\"A2\" t=\"n\"><v>-4.0000000000000007E-4</v></c>", "number:-0.0004"},
      {"<c r=\"A2\" s=\"3\"><v>48</v></c>", "currency €:48"},
      {"<c r=\"A2\" s=\"5\"><v>12.5</v></c>", "currency €:12.5"},
      {"<c r=\"A2\" s=\"4\"><v>3</v></c>", "currency $:3"},
      {"<c r=\"A2\" s=\"6\"><v>0.07</v></c>", "percentage:0.07"},
      {"<c r=\"A2\" s=\"7\"><v>0.5729166667</v></c>", "time:0.5729166667"},
      {"<c r=\"A2\" s=\"8\"><v>1.5</v></c>", "time:1.5"},
      {"<c r=\"A2\" s=\"2\"><v>46096</v></c>", "date:2026-03-15"},
      {"<c r=\"A2\" s=\"1\"><v>46096.5729166667</v></c>", "date:2026-03-15"},
      {"<c r=\"A2\" s=\"2\"><v>61</v></c>", "date:1900-03-01"},
      // A date format makes a date cell whatever the serial; one without a calendar day
      // keeps its number, which no column takes as a date or an amount.
      {"<c r=\"A2\" s=\"2\"><v>60</v></c>", "date:60"},
      {"<c r=\"A2\" s=\"2\"><v>48</v></c>", "date:48"},
      {"<c r=\"A2\" s=\"1\"><v>-1.5</v></c>", "date:-1.5"},
      {"<c r=\"A2\" s=\"2\"><v>2958466</v></c>", "date:2958466"},
      {"<c r=\"A2\" s=\"9\"><v>46096</v></c>", "number:46096"},
      {"<c r=\"A2\" s=\"99\"><v>46096</v></c>", "number:46096"},
      {"<c r=\"A2\" t=\"d\"><v>2026-03-15T13:45:00</v></c>", "date:2026-03-15"},
      {"<c r=\"A2\" t=\"d\"><v>2024-02-29</v></c>", "date:2024-02-29"},
      {"<c r=\"A2\" t=\"b\"><v>1</v></c>", "boolean:1"},
      {"<c r=\"A2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>", "error:#DIV/0!"},
      {"<c r=\"A2\" t=\"e\"><v>#N/A</v></c>", "error:#N/A"},
      {"<c r=\"A2\" s=\"3\"><f>B2*2</f><v>96</v></c>", "currency €:96"},
      {"<c r=\"A2\"><f>B2*2</f></c>", "no result"},
      {"<c r=\"A2\"><f>B2*2</f><v></v></c>", "no result"},
      {"<c r=\"A2\" t=\"str\"><f>B2*2</f></c>", "no result"},
      {"<c r=\"A2\" t=\"str\"><f>\"\"</f><v></v></c>", ""},
  };
  for (const CellCase& test : cases) {
    // The 1 in B2 keeps row 2 alive when the tested cell is empty, as in the last case; a row with
    // no value would be left out and the cell could not be judged.
    EXPECT_EQ(rows_of("<row r=\"2\">" + test.cell + "<c r=\"B2\"><v>1</v></c></row>"),
              (std::vector<std::string>{"1: text:Name | text:Betrag",
                                        "2: " + test.shown + " | number:1"}))
        << test.cell;
  }
}

TEST(XlsxReaderTest, EmptyValuesMakeEmptyCellsAndRowsWithoutValueAreLeftOut) {
  // Shared string 5 is the empty one. The last entry does hold text, but in column C, to the right
  // of the two header columns, and so does not count as a value of the row.
  const std::string empty_cells[] = {
      "<c r=\"A2\" t=\"s\"><v>5</v></c>",
      "<c r=\"A2\" t=\"inlineStr\"><is><t></t></is></c>",
      "<c r=\"A2\" t=\"inlineStr\"/>",
      "<c r=\"A2\" s=\"3\"/>",
      "<c r=\"A2\"><v></v></c>",
      "<c r=\"A2\" t=\"str\"><f>\"\"</f><v></v></c>",
      "<c r=\"C2\" t=\"inlineStr\"><is><t>rechts vom Kopf</t></is></c>",
  };
  for (const std::string& cell : empty_cells) {
    // Row 3 follows to show that leaving out row 2 does not renumber it: it is still reported as
    // 3.
    EXPECT_EQ(rows_of("<row r=\"2\">" + cell + "</row><row r=\"3\"><c r=\"B3\"><v>7</v></c></row>"),
              (std::vector<std::string>{"1: text:Name | text:Betrag", "3:  | number:7"}))
        << cell;
  }
  // A single space is a value. The row stays and the text is not trimmed.
  EXPECT_EQ(rows_of("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t> </t></is></c></row>"),
            (std::vector<std::string>{"1: text:Name | text:Betrag", "2: text:  | "}));
}

TEST(XlsxReaderTest, NumbersRowsAndCellsWithAndWithoutReferences) {
  // A row without a number follows the one before it, so the first is 2 after the header and the
  // third is 6 after 5. Cells count on in the same way: after A6 come B and C, and the 6 in C
  // falls outside the header. Row 7 is read although it is hidden.
  EXPECT_EQ(
      rows_of("<row><c><v>1</v></c><c><v>2</v></c></row>"
              "<row r=\"5\"><c r=\"B5\"><v>3</v></c></row>"
              "<row><c r=\"A6\"><v>4</v></c><c><v>5</v></c><c><v>6</v></c></row>"
              "<row r=\"7\" hidden=\"1\"><c><v>7</v></c></row>"),
      (std::vector<std::string>{"1: text:Name | text:Betrag", "2: number:1 | number:2",
                                "5:  | number:3", "6: number:4 | number:5", "7: number:7 | "}));
}

TEST(XlsxReaderTest, TheHeaderEndsAtItsLastNonEmptyCell) {
  Workbook workbook;
  // C1 points at the empty shared string and D1 has no value, so the header ends at B, with A1 as
  // an empty column in front. Row 2 has a value in C alone and is left out; in row 3 both columns
  // count.
  workbook.sheet = worksheet(
      "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>5</v></c>"
      "<c r=\"D1\"/></row><row r=\"2\"><c r=\"C2\"><v>9</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><v>2</v></c></row>");
  EXPECT_EQ(read(workbook.package()).rows,
            (std::vector<std::string>{"1:  | text:Name", "3: number:1 | number:2"}));
}

// The used range that the sheet declares tells how many records to make room for, at most
// as many as the part can hold (a row with a value takes at least 26 bytes).
TEST(XlsxReaderTest, TheHeaderRowExpectsTheRecordsOfTheDeclaredRange) {
  // The shortest row with a value, a row, a cell and a one-digit v element without attributes, is
  // 26 bytes long, which is where the divisor comes from. Padding the part raises the cap: 3 MiB
  // hold 120989 such rows, so the declared 100001 stand, less the header.
  constexpr std::size_t MIB = std::size_t{1} << 20;
  const struct {
    const char* dimension;
    std::size_t padding;  // bytes of white space that make the part so much larger
    // The smaller of the declared last row, the sheet's 1048576 rows and what the part can hold,
    // less the header row. For B3:C9 that is 9 - 1 = 8. A range without a last row number, or no
    // range, gives 0.
    std::size_t expected;
  } cases[] = {
      {"<dimension ref=\"A1:H100001\"/>", 3 * MIB, 100000},
      {"<dimension ref=\"B3:C9\"/>", 0, 8},
      {"<dimension ref=\"A1\"/>", 0, 0},
      {"<dimension ref=\"A1:XFD\"/>", 0, 0},
      {"<dimension ref=\"A1:H99999999\"/>", 28 * MIB, 1048575},
      {"", 0, 0},
      // A range far beyond the part: as many rows as its 2849 bytes can hold (109), less
      // the header.
      {"<dimension ref=\"A1:XFD1048576\"/>", 2600, 108},
      {"<dimension ref=\"A1:H100001\"/>", 0, 8},
  };
  for (const auto& c : cases) {
    Workbook workbook;
    // Written out instead of using worksheet(), which has a fixed dimension. The white space
    // stands after sheetData, where it adds bytes and no rows. Changing the text here moves the
    // sizes that the unpadded cases depend on: the last one has 246 bytes, room for 9 rows and so
    // 8 records.
    workbook.sheet = std::string("<worksheet xmlns=\"") + main_namespace + "\">" + c.dimension +
                     "<sheetData>" + header_row + "<row r=\"2\"><c><v>1</v></c></row></sheetData>" +
                     std::string(c.padding, ' ') + "</worksheet>";
    std::vector<std::size_t> hints;
    read_xlsx(workbook.package(), [&](const Row& row) { hints.push_back(row.records_expected); });
    // The hint comes with the header row; the record after it carries 0.
    EXPECT_EQ(hints, (std::vector<std::size_t>{c.expected, 0})) << c.dimension;
  }
}

TEST(XlsxReaderTest, ObeysTheWorkbookSettings) {
  Workbook workbook;
  // In the 1904 system serial 0 is the first day, and dates lie 1462 lower than in the 1900
  // system: 46096 - 1462 = 44634, the same 2026-03-15 as elsewhere.
  workbook.workbook_settings = "<workbookPr date1904=\"1\"/>";
  workbook.sheet =
      worksheet(std::string(header_row) +
                "<row r=\"2\"><c s=\"2\"><v>0</v></c><c s=\"2\"><v>44634</v></c></row>");
  EXPECT_EQ(read(workbook.package()).rows,
            (std::vector<std::string>{"1: text:Name | text:Betrag",
                                      "2: date:1904-01-01 | date:2026-03-15"}));

  // The word "false" must count as false, or serial 61 in row 3 would not be 1900-03-01. With
  // fullCalcOnLoad a stored result is not used for a cell with a formula, be it a date or an
  // error; row 3 has no formula and keeps its value.
  workbook.workbook_settings = "<workbookPr date1904=\"false\"/><calcPr fullCalcOnLoad=\"1\"/>";
  workbook.sheet = worksheet(std::string(header_row) +
                             "<row r=\"2\"><c s=\"2\"><f>B2</f><v>0</v></c>"
                             "<c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"
                             "<row r=\"3\"><c s=\"2\"><v>61</v></c></row>");
  EXPECT_EQ(read(workbook.package()).rows,
            (std::vector<std::string>{"1: text:Name | text:Betrag", "2: recalculate | recalculate",
                                      "3: date:1900-03-01 | "}));
}

TEST(XlsxReaderTest, ReadsTheFirstVisibleWorksheetInTabOrder) {
  Workbook workbook;
  // The first three must be passed over: hidden, veryHidden, and a chart sheet that is visible but
  // no worksheet. "Später" is a readable worksheet too, so picking by sheet id or by the first
  // worksheet relationship would give other rows than expected.
  workbook.sheets =
      "<sheet name=\"Alt\" sheetId=\"1\" state=\"hidden\" r:id=\"rId1\"/>"
      "<sheet name=\"Geheim\" sheetId=\"2\" state=\"veryHidden\" r:id=\"rId1\"/>"
      "<sheet name=\"Diagramm\" sheetId=\"3\" r:id=\"rId5\"/>"
      "<sheet name=\"Mitglieder\" sheetId=\"4\" state=\"visible\" r:id=\"rId4\"/>"
      "<sheet name=\"Später\" sheetId=\"5\" r:id=\"rId1\"/>";
  // The replaced relationships leave out the styles, so this also reads a workbook that names
  // none. The target of rId4 resolves step by step: "./sub/.." falls away and
  // xl/worksheets/sheet9.xml remains.
  MemoryPackage package = workbook.package();
  package.put("xl/_rels/workbook.xml.rels",
              relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                            relationship("rId2", "sharedStrings", "sharedStrings.xml") +
                            relationship("rId4", "worksheet", "./sub/../worksheets/sheet9.xml") +
                            relationship("rId5", "chartsheet", "chartsheets/sheet1.xml")));
  package.put("xl/chartsheets/sheet1.xml", "<chartsheet/>");
  package.put("xl/worksheets/sheet9.xml",
              worksheet("<row><c t=\"inlineStr\"><is><t>Neunte</t></is></c></row>"));
  const Read result = read(package);
  EXPECT_EQ(result.rows, (std::vector<std::string>{"1: text:Neunte"}));
  EXPECT_EQ(result.table.file, "mitglieder.xlsx");
  EXPECT_EQ(result.table.sheet, "Mitglieder");
}

// With a search, the members are on the first visible sheet whose header row, among the first
// 20, holds every name; rows above it are no records, row numbers stay the sheet's own.
TEST(XlsxReaderTest, FindsTheSheetAndTheRowOfTheHeader) {
  const std::string_view names[] = {"Name", "Betrag"};
  const auto text_row = [](int number, const std::string& text) {
    return "<row r=\"" + std::to_string(number) + "\"><c t=\"inlineStr\"><is><t>" + text +
           "</t></is></c></row>";
  };
  // Puts "Name" in column A and, with `both`, "Betrag" in column C. Column B stays empty, so a
  // found header is three columns wide and the names need not stand side by side.
  const auto header_at = [](int number, bool both) {
    const std::string r = std::to_string(number);
    return "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>0</v></c>" +
           (both ? "<c r=\"C" + r + "\" t=\"s\"><v>1</v></c>" : "") + "</row>";
  };
  // Reads a workbook whose first visible sheet, "Notizen", has "Name" in row 2 but no "Betrag", a
  // near miss that must not be taken. The hidden sheet "Alt" shares its part with "Mitglieder", so
  // a search that did not skip hidden sheets would return the wrong sheet name.
  const auto read_searching = [&](const std::string& members) {
    Workbook workbook;
    workbook.sheets =
        "<sheet name=\"Notizen\" sheetId=\"1\" r:id=\"rId1\"/>"
        "<sheet name=\"Alt\" sheetId=\"2\" state=\"hidden\" r:id=\"rId4\"/>"
        "<sheet name=\"Mitglieder\" sheetId=\"3\" r:id=\"rId4\"/>";
    workbook.sheet = worksheet(text_row(1, "Bitte erst lesen") + text_row(2, "Name"));
    MemoryPackage package = workbook.package();
    package.put("xl/_rels/workbook.xml.rels",
                relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                              relationship("rId2", "sharedStrings", "sharedStrings.xml") +
                              relationship("rId4", "worksheet", "worksheets/sheet9.xml")));
    package.put("xl/worksheets/sheet9.xml", worksheet(members));
    // A new search for each read, because read_xlsx passes it from sheet to sheet and it remembers
    // what it saw there for the message of fail().
    HeaderSearch search(names);
    Read result;
    result.table = read_xlsx(
        package,
        [&](const Row& row) {
          std::string line = std::to_string(row.number) + ":";
          // Cells are joined by a single space here, so the empty column B shows as two spaces
          // between the names, and a row with text in A alone ends in two spaces.
          for (const Cell& cell : row.cells) line += " " + shown(cell);
          result.rows.push_back(line);
        },
        &search);
    return result;
  };
  // The title in row 1 is not handed on. The second header in row 5 is: once the header is found,
  // a row with the same names is an ordinary row.
  const Read found = read_searching(text_row(1, "Mitgliedsbeiträge 2027") + header_at(3, true) +
                                    text_row(4, "Müller") + header_at(5, true));
  EXPECT_EQ(found.table.sheet, "Mitglieder");
  EXPECT_EQ(found.rows, (std::vector<std::string>{"3: text:Name  text:Betrag", "4: text:Müller  ",
                                                  "5: text:Name  text:Betrag"}));
  // Both visible sheets come close, so the message names the first in full and adds the other with
  // its own row and what is missing there.
  EXPECT_EQ(failure_of([&] { read_searching(text_row(1, "Titel") + header_at(3, false)); }),
            "Fehlende Spalten in Tabelle mitglieder.xlsx, Blatt „Notizen“, Zeile 2: Betrag; das "
            "Blatt „Mitglieder“ hat in Zeile 3 einige davon, es fehlen dort: Betrag");
  // Row 21 is the first row that is too late for a header. The message then says nothing of
  // "Mitglieder", because none of its first 20 rows holds any of the names.
  EXPECT_EQ(failure_of([&] { read_searching(header_at(21, true) + text_row(22, "Müller")); }),
            "Fehlende Spalten in Tabelle mitglieder.xlsx, Blatt „Notizen“, Zeile 2: Betrag");
}

TEST(XlsxReaderTest, ReadsStrictWorkbooks) {
  const std::string strict_main = "http://purl.oclc.org/ooxml/spreadsheetml/main";
  const std::string strict_relationships =
      "http://purl.oclc.org/ooxml/officeDocument/relationships";
  // Like relationship(), but with the strict types, which the reader has to accept both for the
  // workbook and for its sheets.
  auto strict_relationship = [&](const std::string& id, const std::string& kind,
                                 const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + strict_relationships + "/" + kind +
           "\" Target=\"" + target + "\"/>";
  };
  // The workbook lies in the package root, so its relationships are in _rels/wb.xml.rels and
  // "s.xml" resolves to the root as well. It uses the prefix x while the worksheet uses a default
  // namespace: elements must be matched by namespace, not by prefix. There are no shared strings
  // and no styles.
  MemoryPackage package("mitglieder.xlsx");
  package.put("_rels/.rels", relationships(strict_relationship("r", "officeDocument", "/wb.xml")));
  package.put("wb.xml",
              "<x:workbook xmlns:x=\"" + strict_main + "\" xmlns:r=\"" + strict_relationships +
                  "\"><x:sheets><x:sheet name=\"S\" r:id=\"a\"/></x:sheets></x:workbook>");
  package.put("_rels/wb.xml.rels", relationships(strict_relationship("a", "worksheet", "s.xml")));
  package.put("s.xml", "<worksheet xmlns=\"" + strict_main +
                           "\"><sheetData><row><c t=\"inlineStr\"><is><t>Streng</t></is></c>"
                           "</row></sheetData></worksheet>");
  EXPECT_TRUE(looks_like_xlsx(package));
  EXPECT_EQ(read(package).rows, (std::vector<std::string>{"1: text:Streng"}));
}

TEST(XlsxReaderTest, StreamsTheSheetInPiecesOfAnySize) {
  Workbook workbook;
  // The text mixes a character reference, an escaped carriage return, an entity and a two-byte
  // letter, and the number has many digits. Small pieces cut through all of these, so a reader
  // that handled a piece on its own would lose or split them.
  workbook.sheet = worksheet(std::string(header_row) +
                             "<row r=\"2\"><c t=\"inlineStr\"><is><t>M&#252;ller _x000D_ &amp; "
                             "Söhne</t></is></c><c s=\"3\"><v>19.989999999999998</v></c></row>");
  MemoryPackage package = workbook.package();
  // With pieces of one byte each token is cut at each place; the larger sizes move the cuts. The
  // same package is read again each time, so the expected rows must not depend on the size.
  for (std::size_t piece : {1, 2, 3, 7, 64}) {
    package.set_piece_size(piece);
    EXPECT_EQ(read(package).rows,
              (std::vector<std::string>{"1: text:Name | text:Betrag",
                                        "2: text:Müller \n & Söhne | currency €:19.99"}))
        << piece;
  }
}

struct RefusalCase {
  std::string sheet_rows;  // after the header row; "" with `whole_sheet` set
  // When not empty, it replaces the whole sheet part, for cases that need another header row or
  // another root element.
  std::string whole_sheet;
  std::string message;
};

// Pins the exact line for each refusal. Rows and cells must rise strictly: row 3 after row 3 is
// refused, and a cell without a reference after B2 counts as C, so a further B2 is too late. The
// very long row number and column letters would overflow an integer, yet must be named as they
// stand. The texts are one byte over 1 MiB and over 8 MiB, and a long faulty value is cut to 40
// characters and "…".
TEST(XlsxReaderTest, RefusesWhatItCannotRead) {
  const std::string table = "Tabelle mitglieder.xlsx, Blatt „Mitglieder“";
  // The front that all these messages share: the file and the sheet, to which a case adds row,
  // cell or column as far as they are known.
  const RefusalCase cases[] = {
      {"", worksheet(""), table + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen"},
      {"",
       worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row><row r=\"2\"><c><v>1</v>"
                 "</c></row>"),
       table + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen"},
      {"", worksheet("<row r=\"2\"><c><v>1</v></c></row>"),
       table + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen"},
      {"",
       "<worksheet xmlns=\"urn:anders\"><sheetData>" + std::string(header_row) +
           "</sheetData></worksheet>",
       table + " hat keine Kopfzeile: in Zeile 1 stehen keine Spaltennamen"},
      {"<row r=\"1048577\"><c><v>1</v></c></row>", "",
       table + ": Zeile 1048577 liegt jenseits der letzten Zeile 1048576"},
      {"<row r=\"99999999999999999\"><c><v>1</v></c></row>", "",
       table + ": Zeile 99999999999999999 liegt jenseits der letzten Zeile 1048576"},
      {"<row r=\"x\"/>", "", table + ": Zeilennummer x ist ungültig"},
      {"<row r=\"0\"/>", "", table + ": Zeilennummer 0 ist ungültig"},
      {"<row r=\"3\"/><row r=\"3\"/>", "",
       table + ": Zeile 3 steht nach Zeile 3; die Tabelle ist beschädigt"},
      {"<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>", "",
       table + ", Zeile 2: Zelle XFE2 liegt jenseits der letzten Spalte XFD"},
      {"<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"AAAAAAAAAAAAAAAAA2\"><v>1</v></c></row>", "",
       table + ", Zeile 2: Zelle AAAAAAAAAAAAAAAAA2 liegt jenseits der letzten Spalte XFD"},
      {"<row r=\"2\"><c r=\"b2\"><v>1</v></c></row>", "",
       table + ", Zeile 2: Zellbezug b2 ist ungültig"},
      {"<row r=\"2\"><c r=\"B\"><v>1</v></c></row>", "",
       table + ", Zeile 2: Zellbezug B ist ungültig"},
      {"<row r=\"2\"><c r=\"B3\"><v>1</v></c></row>", "",
       table + ", Zeile 2: Zelle B3 gehört nicht in diese Zeile"},
      {"<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"A2\"><v>1</v></c></row>", "",
       table + ", Zeile 2: Zelle A2 steht nach Spalte B; die Tabelle ist beschädigt"},
      {"<row r=\"2\"><c r=\"B2\"><v>1</v></c><c><v>1</v></c><c r=\"B2\"/></row>", "",
       table + ", Zeile 2: Zelle B2 steht nach Spalte C; die Tabelle ist beschädigt"},
      {"<row r=\"4\"><c r=\"B4\"><v>1,5</v></c></row>", "",
       table + ", Zeile 4, Spalte B: 1,5 ist keine Zahl"},
      {"<row r=\"4\"><c r=\"B4\"><v>1e999</v></c></row>", "",
       table + ", Zeile 4, Spalte B: 1e999 ist keine Zahl"},
      {"<row r=\"4\"><c r=\"B4\" t=\"s\"><v>7</v></c></row>", "",
       table + ", Zeile 4, Spalte B: der geteilte Text Nummer 7 fehlt"},
      {"<row r=\"4\"><c r=\"B4\" t=\"s\"><v>-1</v></c></row>", "",
       table + ", Zeile 4, Spalte B: der geteilte Text Nummer -1 fehlt"},
      {"<row r=\"4\"><c r=\"B4\" t=\"b\"><v>ja</v></c></row>", "",
       table + ", Zeile 4, Spalte B: ja ist kein Wahrheitswert"},
      {"<row r=\"4\"><c r=\"B4\" t=\"d\"><v>2023-02-29</v></c></row>", "",
       table + ", Zeile 4, Spalte B: 2023-02-29 ist kein Datum"},
      {"<row r=\"4\"><c r=\"B4\" t=\"d\"><v>15.03.2026</v></c></row>", "",
       table + ", Zeile 4, Spalte B: 15.03.2026 ist kein Datum"},
      {"<row r=\"4\"><c r=\"B4\" t=\"x\"><v>1</v></c></row>", "",
       table + ", Zeile 4, Spalte B: unbekannter Zelltyp"},
      {"<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>" + std::string((1 << 20) + 1, 'x') +
           "</t></is></c></row>",
       "", table + ", Zeile 4, Spalte A: Text ist länger als 1 MiB"},
      {"<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>" + std::string((8 << 20) + 1, 'x') +
           "</t></is></c></row>",
       "", table + ", Zeile 4, Spalte A: Text ist länger als 1 MiB"},
      {"<row r=\"4\"><c r=\"B4\"><v>" + std::string(60, '9') + "x</v></c></row>", "",
       table + ", Zeile 4, Spalte B: " + std::string(40, '9') + "… ist keine Zahl"},
  };
  for (const RefusalCase& test : cases) {
    Workbook workbook;
    workbook.sheet =
        test.whole_sheet.empty() ? worksheet(header_row + test.sheet_rows) : test.whole_sheet;
    const MemoryPackage package = workbook.package();
    // Two cases hold a text of more than 1 MiB, so the output of a failed case shows no more than
    // the first 80 bytes of its rows.
    EXPECT_EQ(failure_of([&] { read(package); }), test.message) << test.sheet_rows.substr(0, 80);
  }
}

TEST(XlsxReaderTest, RefusesALongSharedTextWhereACellUsesIt) {
  Workbook workbook;
  // The appended string gets index 7, after the seven of the fixture. It is too long by one byte,
  // and the message is expected to name the cell that uses it, row 3 and column B, which the
  // shared strings part alone could not tell.
  workbook.shared_strings += "<si><t>" + std::string((1 << 20) + 1, 'x') + "</t></si>";
  workbook.sheet = worksheet(std::string(header_row) +
                             "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>7</v>"
                             "</c></row>");
  EXPECT_EQ(failure_of([&] { read(workbook.package()); }),
            "Tabelle mitglieder.xlsx, Blatt „Mitglieder“, Zeile 3, Spalte B: Text ist länger als "
            "1 MiB");
}

// Shared by three tests that read `message` differently: as the full line expected here, as the
// expected line number for malformed XML, and not at all in TellsWorkbooksFromOtherPackages.
struct PartCase {
  std::string part;
  std::string content;  // empty: the part is removed
  std::string message;
};

TEST(XlsxReaderTest, RefusesBrokenPartsAndWorkbooksWithoutVisibleSheet) {
  // The root element x fits none of the parts. The DTD must be reported all the same, so it has to
  // be noticed before the root element is judged; otherwise the workbook part would be called no
  // Excel workbook.
  const std::string doctype = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x/>";
  // Two kinds of missing part are told apart: a sheet whose relationship leads to a part that is
  // not there, and a sheet whose id, rId9, has no relationship. A package without its
  // relationships or workbook part is no workbook at all, as workbook_part() gives nullopt for
  // both. The name with "&amp;" shows that messages hold the decoded name.
  const PartCase cases[] = {
      {"_rels/.rels", doctype,
       "Tabelle mitglieder.xlsx: Teil _rels/.rels enthält eine DTD; Tabellen dürfen keine haben"},
      {"xl/workbook.xml", doctype,
       "Tabelle mitglieder.xlsx: Teil xl/workbook.xml enthält eine DTD; Tabellen dürfen keine "
       "haben"},
      {"xl/worksheets/sheet1.xml", doctype,
       "Tabelle mitglieder.xlsx: Teil xl/worksheets/sheet1.xml enthält eine DTD; Tabellen "
       "dürfen keine haben"},
      {"xl/sharedStrings.xml", doctype,
       "Tabelle mitglieder.xlsx: Teil xl/sharedStrings.xml enthält eine DTD; Tabellen dürfen "
       "keine haben"},
      {"xl/styles.xml", doctype,
       "Tabelle mitglieder.xlsx: Teil xl/styles.xml enthält eine DTD; Tabellen dürfen keine "
       "haben"},
      {"xl/_rels/workbook.xml.rels", doctype,
       "Tabelle mitglieder.xlsx: Teil xl/_rels/workbook.xml.rels enthält eine DTD; Tabellen "
       "dürfen keine haben"},
      {"xl/worksheets/sheet1.xml", "",
       "Tabelle mitglieder.xlsx ist beschädigt: Teil xl/worksheets/sheet1.xml des Blatts "
       "„Mitglieder“ fehlt"},
      {"xl/workbook.xml",
       std::string("<workbook xmlns=\"") + main_namespace + "\" xmlns:r=\"" +
           relationships_namespace +
           "\"><sheets><sheet name=\"A\" state=\"hidden\" r:id=\"rId1\"/></sheets></workbook>",
       "Tabelle mitglieder.xlsx hat kein sichtbares Blatt"},
      {"xl/workbook.xml",
       std::string("<workbook xmlns=\"") + main_namespace + "\"><sheets/></workbook>",
       "Tabelle mitglieder.xlsx hat kein sichtbares Blatt"},
      {"xl/workbook.xml",
       std::string("<workbook xmlns=\"") + main_namespace + "\" xmlns:r=\"" +
           relationships_namespace +
           "\"><sheets><sheet name=\"A\" r:id=\"rId9\"/></sheets></workbook>",
       "Tabelle mitglieder.xlsx ist beschädigt: das Blatt „A“ hat keinen Teil"},
      {"xl/workbook.xml",
       std::string("<workbook xmlns=\"") + main_namespace + "\" xmlns:r=\"" +
           relationships_namespace +
           "\"><sheets><sheet name=\"Ein &amp; Aus\" r:id=\"rId9\"/></sheets></workbook>",
       "Tabelle mitglieder.xlsx ist beschädigt: das Blatt „Ein & Aus“ hat keinen Teil"},
      {"xl/workbook.xml", "", "Tabelle mitglieder.xlsx ist keine Excel-Arbeitsmappe"},
      {"xl/workbook.xml", "<document xmlns=\"urn:x\"/>",
       "Tabelle mitglieder.xlsx ist keine Excel-Arbeitsmappe"},
      {"_rels/.rels", "", "Tabelle mitglieder.xlsx ist keine Excel-Arbeitsmappe"},
  };
  for (const PartCase& test : cases) {
    MemoryPackage package = Workbook().package();
    if (test.content.empty()) {
      package.remove(test.part);
    } else {
      package.put(test.part, test.content);
    }
    EXPECT_EQ(failure_of([&] { read(package); }), test.message) << test.part;
  }
}

// libxml2's own words differ between its versions; the line is that of the fault.
TEST(XlsxReaderTest, RefusesMalformedXmlWithLibxml2sReasonAndLine) {
  const std::string whole = worksheet(header_row);
  const PartCase cases[] = {
      {"xl/worksheets/sheet1.xml", whole.substr(0, whole.size() - 12), "2"},
      {"xl/worksheets/sheet1.xml", worksheet("\n<row><c><v>&nbsp;</v></c></row>"), "3"},
      {"xl/worksheets/sheet1.xml", worksheet("<row><c><v>1</c></v></row>"), "2"},
      {"xl/worksheets/sheet1.xml", worksheet("<row><c>\n<x:v>1</x:v></c></row>"), "3"},
      {"xl/sharedStrings.xml", "<sst>\n<si><t>a</si></sst>", "2"},
      {"xl/styles.xml", "", "0"},
  };
  // Unlike in the other tests that use PartCase, empty content is stored here as an empty part and
  // not removed: an existing styles part of no bytes is malformed XML, with no line to name.
  for (const PartCase& test : cases) {
    MemoryPackage package = Workbook().package();
    package.put(test.part, test.content);
    const std::string message = failure_of([&] { read(package); });
    const std::string start =
        "Tabelle mitglieder.xlsx: Teil " + test.part + " ist kein wohlgeformtes XML: ";
    EXPECT_EQ(message.substr(0, start.size()), start) << test.content;
    // The suffix for a one-digit line, such as " (Zeile 2)", is 10 characters long, so more than
    // 12 after the start means that some reason stands in between.
    EXPECT_GT(message.size(), start.size() + 12) << message;
    EXPECT_NE(message.find('\n'), 0u) << message;
    // "0" stands for a message without a line. The end is then empty, and the substring below
    // starts at the end of the message and is empty too.
    const std::string end = test.message == "0" ? "" : " (Zeile " + test.message + ")";
    EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
  }
}

TEST(XlsxReaderTest, TellsWorkbooksFromOtherPackages) {
  EXPECT_TRUE(looks_like_xlsx(Workbook().package()));

  // A .docx leads to its main part by the same officeDocument relationship, so the relationship
  // alone proves nothing and the root element of that part has to decide.
  MemoryPackage docx("mitglieder.docx");
  docx.put("_rels/.rels",
           relationships(relationship("rId1", "officeDocument", "word/document.xml")));
  docx.put(
      "word/document.xml",
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>");
  EXPECT_FALSE(looks_like_xlsx(docx));

  // Here malformed XML and a DTD give false, while read_xlsx ends the run on them: looks_like_xlsx
  // catches the Failure. The third case leads to a real workbook part by a relationship of the
  // wrong type, and the last has the right element name in a foreign namespace.
  const PartCase others[] = {
      {"_rels/.rels", "", ""},
      {"xl/workbook.xml", "", ""},
      {"_rels/.rels", relationships(relationship("rId1", "styles", "xl/workbook.xml")), ""},
      {"_rels/.rels", "<Relationships", ""},
      {"xl/workbook.xml", "<?xml version=\"1.0\"?><!DOCTYPE workbook><workbook/>", ""},
      {"xl/workbook.xml", std::string("<workbook xmlns=\"urn:anders\"/>"), ""},
  };
  for (const PartCase& test : others) {
    MemoryPackage package = Workbook().package();
    if (test.content.empty()) {
      package.remove(test.part);
    } else {
      package.put(test.part, test.content);
    }
    EXPECT_FALSE(looks_like_xlsx(package)) << test.part << " " << test.content;
  }
}

// Each fixture is a folder of unpacked parts with a name ending in ".xlsx.d", not a zipped file.
// LASTSCHRIFT_SOURCE_DIR has to be defined by the build.
std::string testdata(const std::string& name) {
  return std::string(LASTSCHRIFT_SOURCE_DIR) + "/src/tables/testdata/xlsx/" + name + ".xlsx.d";
}

// The member sheet of tools/make-xlsx-fixtures as each writer stored it.
TEST(XlsxReaderTest, ReadsTheFilesOfRealWriters) {
  const std::string header =
      "1: text:Name | text:Betrag | text:Datum | text:Formel | text:Fehler | text:Notiz";
  // Stored results are used as they are, so the formula column shows amounts. Row 4 is missing
  // from all three lists, and row 5 keeps its number.
  const std::vector<std::string> libreoffice = {
      header,
      "2: text:Müller, Jürgen | currency €:48 | date:2026-03-15 | currency €:96 | "
      "error:#DIV/0! | text:Zeile 1\nZeile 2",
      "3: text:Öztürk, Ayşe | currency €:12.5 | date:1990-01-31 | currency €:12.6 |  | "
      "text:A\nB",
      "5: text:_x000D_ bleibt | currency €:19.99 | date:1900-03-01 | currency €:59.97 |  | "
      "number:1001"};
  // Both Python writers ask for recalculation; openpyxl writes "_x000D_" unescaped, which
  // every reader of the format takes for a carriage return.
  const std::vector<std::string> openpyxl = {
      header,
      "2: text:Müller, Jürgen | currency €:48 | date:2026-03-15 | recalculate | "
      "error:#DIV/0! | text:Zeile 1\nZeile 2",
      "3: text:Öztürk, Ayşe | currency €:12.5 | date:1990-01-31 | recalculate |  | text:A\nB",
      "5: text:\n bleibt | currency €:19.99 | date:1900-03-01 | recalculate |  | number:1001"};
  // Differs from the openpyxl rows in two cells: the error in row 2 is to be recalculated, and
  // "_x000D_" in row 5 is kept as text because this writer escaped it.
  const std::vector<std::string> xlsxwriter = {
      header,
      "2: text:Müller, Jürgen | currency €:48 | date:2026-03-15 | recalculate | "
      "recalculate | text:Zeile 1\nZeile 2",
      "3: text:Öztürk, Ayşe | currency €:12.5 | date:1990-01-31 | recalculate |  | text:A\nB",
      "5: text:_x000D_ bleibt | currency €:19.99 | date:1900-03-01 | recalculate |  | "
      "number:1001"};
  // Points at the lists above instead of copying them. Both LibreOffice files must give the same
  // rows, as must both ways of writing with openpyxl.
  const std::pair<const char*, const std::vector<std::string>*> files[] = {
      {"libreoffice-de", &libreoffice},
      {"libreoffice-en", &libreoffice},
      {"openpyxl", &openpyxl},
      {"openpyxl-write-only", &openpyxl},
      {"xlsxwriter", &xlsxwriter}};
  for (const auto& [name, expected] : files) {
    MemoryPackage package = unpacked_package(testdata(name), "mitglieder.xlsx");
    EXPECT_TRUE(looks_like_xlsx(package)) << name;
    // Five bytes cut through tags and values, 64 KiB are large pieces; real files must read the
    // same with both.
    for (std::size_t piece : {std::size_t{5}, std::size_t{1} << 16}) {
      package.set_piece_size(piece);
      const Read result = read(package);
      EXPECT_EQ(result.rows, *expected) << name;
      EXPECT_EQ(result.table.sheet, "Mitglieder") << name;
    }
  }
}

}  // namespace
}  // namespace lastschrift
