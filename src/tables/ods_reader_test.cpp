// Tests of the .ods reader: which sheet, which rows, which value of each cell, every refusal,
// on small hand-written parts and on parts that LibreOffice itself wrote.
#include "tables/ods_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tables/zip_archive.h"
#include "testing/failure_of.h"
#include "testing/memory_package.h"
#include "xml/xml_errors.h"

namespace lastschrift {
namespace {

const std::string MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet";

// content.xml with the usual namespaces, `styles` as its automatic styles and `sheets` as
// its spreadsheet body.
std::string content(const std::string& sheets, const std::string& styles = "") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0">
<office:automatic-styles>)" +
         styles + "</office:automatic-styles><office:body><office:spreadsheet>" + sheets +
         "</office:spreadsheet></office:body></office:document-content>";
}

std::string sheet(const std::string& name, const std::string& rows) {
  return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

std::string row(const std::string& cells) {
  return "<table:table-row>" + cells + "</table:table-row>";
}

std::string text_cell(const std::string& text) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
         "</text:p></table:table-cell>";
}

MemoryPackage package_of(const std::string& content_xml) {
  MemoryPackage package("x.ods");
  package.put("mimetype", MIMETYPE);
  package.put("content.xml", content_xml);
  return package;
}

// A cell as a short text: its kind's letter, then its text ("n:19.99", "c:EUR:19.99").
std::string shown(const Cell& cell) {
  const std::string text(cell.text);
  switch (cell.kind) {
    case CellKind::empty:
      return "";
    case CellKind::text:
      return "'" + text;
    case CellKind::number:
      return "n:" + text;
    case CellKind::currency:
      return "c:" + std::string(cell.currency) + ":" + text;
    case CellKind::percentage:
      return "p:" + text;
    case CellKind::date:
      return "d:" + text;
    case CellKind::time:
      return "t:" + text;
    case CellKind::boolean:
      return "b:" + text;
    case CellKind::formula_error:
      return "e:" + text;
    case CellKind::formula_without_result:
      return "f?";
    case CellKind::formula_to_recalculate:
      return "f!";
  }
  return "?";
}

// The rows handed on, one line each: "number: cell|cell|…".
struct Read {
  TableName name;
  std::string rows;
};

Read read(const PackageParts& parts) {
  Read result;
  result.name = read_ods(parts, [&](const Row& r) {
    result.rows += std::to_string(r.number) + ":";
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      result.rows += (i == 0 ? " " : "|") + shown(r.cells[i]);
    }
    result.rows += "\n";
  });
  return result;
}

std::string rows_of(const std::string& content_xml) {
  return read(package_of(content_xml)).rows;
}

// The one cell under the header "H", as shown().
std::string cell_value(const std::string& cell) {
  const std::string rows = rows_of(content(sheet("S", row(text_cell("H")) + row(cell))));
  if (rows == "1: 'H\n") return "";  // an empty cell makes an empty row, not handed on
  const std::string prefix = "1: 'H\n2: ";
  if (rows.rfind(prefix, 0) != 0) return "(unerwartet) " + rows;
  return rows.substr(prefix.size(), rows.size() - prefix.size() - 1);
}

TEST(OdsReader, TakesEachValueTypeFromItsAttributes) {
  const struct {
    const char* cell;
    const char* expected;
  } cases[] = {
      {R"(<table:table-cell office:value-type="float" office:value="19.989999999999998"><text:p>19,99</text:p></table:table-cell>)",
       "n:19.99"},
      {R"(<table:table-cell office:value-type="float" office:value="2.02701150008E11"/>)",
       "n:202701150008"},
      {R"(<table:table-cell office:value-type="currency" office:currency="EUR" office:value="1048"><text:p>1.048,00 €</text:p></table:table-cell>)",
       "c:EUR:1048"},
      {R"(<table:table-cell office:value-type="currency" office:currency="USD" office:value="12.5"/>)",
       "c:USD:12.5"},
      {R"(<table:table-cell office:value-type="percentage" office:value="0.07"><text:p>7%</text:p></table:table-cell>)",
       "p:0.07"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2019-03-15"><text:p>15.03.2019</text:p></table:table-cell>)",
       "d:2019-03-15"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2026-03-15T13:45:00"/>)",
       "d:2026-03-15"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2024-02-29T23:59:59.5"/>)",
       "d:2024-02-29"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2019-03-15T13:45:00+01:00"/>)",
       "d:2019-03-15"},
      {R"(<table:table-cell office:value-type="date" office:date-value="2000-02-29Z"/>)",
       "d:2000-02-29"},
      {R"(<table:table-cell office:value-type="time" office:time-value="PT13H45M00S"><text:p>13:45</text:p></table:table-cell>)",
       "t:PT13H45M00S"},
      {R"(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>WAHR</text:p></table:table-cell>)",
       "b:true"},
      {R"(<table:table-cell office:value-type="string" office:string-value="Wert"><text:p>Anzeige</text:p></table:table-cell>)",
       "'Wert"},
      {R"(<table:table-cell table:formula="of:=0.1+0.2" office:value-type="float" office:value="0.30000000000000004"/>)",
       "n:0.3"},
      {R"(<table:table-cell table:formula="of:=1/0" office:value-type="string" office:string-value="" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)",
       "e:#DIV/0!"},
      {R"(<table:table-cell table:formula="of:=[.Z99]" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>Err:502</text:p></table:table-cell>)",
       "e:Err:502"},
      {R"(<table:table-cell table:formula="of:=A1"/>)", "f?"},
      {R"(<table:table-cell table:formula="of:=A1&amp;&quot;x&quot;" office:value-type="string" office:string-value="Hx"/>)",
       "'Hx"},
      {R"(<table:table-cell table:formula="of:=A1&amp;B1" office:value-type="string" office:string-value="Meier &amp; Söhne &lt;GbR&gt;"/>)",
       "'Meier & Söhne <GbR>"},
      {R"(<table:covered-table-cell office:value-type="float" office:value="99"/>)", "n:99"},
  };
  for (const auto& c : cases) EXPECT_EQ(cell_value(c.cell), c.expected) << c.cell;
}

TEST(OdsReader, JoinsParagraphsAndKeepsWhiteSpaceAsLibreOfficeWritesIt) {
  const struct {
    const char* cell;
    const char* expected;
  } cases[] = {
      {"<text:p>Müller, Jürgen</text:p>", "'Müller, Jürgen"},
      {"<text:p>zwei</text:p><text:p>Zeilen</text:p>", "'zwei\nZeilen"},
      {"<text:p>a</text:p><text:p/><text:p>b</text:p>", "'a\n\nb"},
      {"<text:h>Titel</text:h><text:p>Text</text:p>", "'Titel\nText"},
      {"<text:p><text:s text:c=\"2\"/>zwei <text:s/>Leer</text:p>", "'  zwei  Leer"},
      {"<text:p>c/o  Meier &amp; Söhne</text:p>", "'c/o  Meier & Söhne"},
      {"<text:p>Tab<text:tab/>getrennt</text:p>", "'Tab\tgetrennt"},
      {"<text:p>eins<text:line-break/>zwei</text:p>", "'eins\nzwei"},
      {"<text:p>CR&#13;LF&#13;&#10;Ende</text:p>", "'CR\nLF\nEnde"},
      {"<text:p><text:span text:style-name=\"T1\">fett</text:span> und "
       "<text:a xlink:href=\"https://example.org/\">Verweis</text:a></text:p>",
       "'fett und Verweis"},
      {"<office:annotation><dc:creator>K</dc:creator><text:p>Notiz</text:p></office:annotation>"
       "<text:p>Wert</text:p>",
       "'Wert"},
      {"<text:p>Fuß<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>"
       "Anm.</text:p></text:note-body></text:note></text:p>",
       "'Fuß"},
      {"<draw:frame><draw:text-box><text:p>Bild</text:p></draw:text-box></draw:frame>"
       "<text:p>Text</text:p>",
       "'Text"},
      {"<text:list><text:list-item><text:p>a</text:p></text:list-item><text:list-item><text:p>b"
       "</text:p></text:list-item></text:list>",
       "'a\nb"},
      {"<text:p><![CDATA[<roh>]]></text:p>", "'<roh>"},
      {"<text:p> </text:p>", "' "},
      {"<text:p/>", ""},
      {"<text:s text:c=\"3\"/>", ""},
  };
  for (const auto& c : cases) {
    const std::string with_type = "<table:table-cell office:value-type=\"string\">" +
                                  std::string(c.cell) + "</table:table-cell>";
    EXPECT_EQ(cell_value(with_type), c.expected) << c.cell;
    // A cell without value type is read the same way.
    EXPECT_EQ(cell_value("<table:table-cell>" + std::string(c.cell) + "</table:table-cell>"),
              c.expected)
        << c.cell;
  }
  EXPECT_EQ(
      cell_value(
          R"(<table:table-cell office:value-type="string" office:string-value="a&#13;&#10;b"/>)"),
      "'a\nb");
  EXPECT_EQ(cell_value(R"(<table:table-cell office:value-type="string" office:string-value=""/>)"),
            "");
}

TEST(OdsReader, NumbersRowsAsTheSheetDoesAndExpandsOnlyWhatHoldsValues) {
  const struct {
    std::string rows;
    const char* expected;
  } cases[] = {
      // Empty rows are counted, not handed on.
      {row(text_cell("A") + text_cell("B")) + row(text_cell("1")) +
           "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
           "table:number-columns-repeated=\"16384\"/></table:table-row>" +
           row(text_cell("5")),
       "1: 'A|'B\n2: '1|\n6: '5|\n"},
      // A repeated row with values is handed on once for each of its rows.
      {row(text_cell("A")) + "<table:table-row table:number-rows-repeated=\"2\">" + text_cell("x") +
           "</table:table-row>" + row(text_cell("y")),
       "1: 'A\n2: 'x\n3: 'x\n4: 'y\n"},
      // Repeated cells fill their columns, up to the header's width.
      {row("<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"string\">"
           "<text:p>H</text:p></table:table-cell>") +
           row("<table:table-cell table:number-columns-repeated=\"1000000\" "
               "office:value-type=\"float\" office:value=\"1\"/>"),
       "1: 'H|'H|'H\n2: n:1|n:1|n:1\n"},
      // Empty header cells between names count; empty ones after the last name do not.
      {row(text_cell("A") + "<table:table-cell table:number-columns-repeated=\"2\"/>" +
           text_cell("D") + "<table:table-cell table:number-columns-repeated=\"16380\"/>") +
           row("<table:table-cell table:number-columns-repeated=\"3\"/>" + text_cell("4") +
               text_cell("jenseits")),
       "1: 'A|||'D\n2: |||'4\n"},
      // Values only beyond the header's columns make an empty row, never looked at.
      {row(text_cell("A")) +
           row("<table:table-cell/><table:table-cell office:value-type=\"date\" "
               "office:date-value=\"kaputt\"/>") +
           row(text_cell("3")),
       "1: 'A\n3: '3\n"},
      // Rows inside header rows and row groups are rows like others.
      {"<table:table-header-rows>" + row(text_cell("A")) + "</table:table-header-rows>" +
           "<table:table-row-group><table:table-rows>" + row(text_cell("2")) +
           "</table:table-rows><table:table-row-group>" + row(text_cell("3")) +
           "</table:table-row-group></table:table-row-group>",
       "1: 'A\n2: '2\n3: '3\n"},
      // Hidden and filtered rows too.
      {row(text_cell("A")) + "<table:table-row table:visibility=\"collapse\">" + text_cell("2") +
           "</table:table-row><table:table-row table:visibility=\"filter\">" + text_cell("3") +
           "</table:table-row>",
       "1: 'A\n2: '2\n3: '3\n"},
      // A covered cell keeps its value; columns count on behind it.
      {row(text_cell("A") + text_cell("B") + text_cell("C")) +
           row("<table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\">"
               "<text:p>breit</text:p></table:table-cell><table:covered-table-cell "
               "office:value-type=\"float\" office:value=\"99\"/>" +
               text_cell("c")),
       "1: 'A|'B|'C\n2: 'breit|n:99|'c\n"},
      // A repeated header row: its copies are records.
      {"<table:table-row table:number-rows-repeated=\"2\">" + text_cell("A") + "</table:table-row>",
       "1: 'A\n2: 'A\n"},
      // A table inside a cell is no part of the sheet or of the cell.
      {row(text_cell("A")) +
           row("<table:table-cell office:value-type=\"string\"><text:p>x</text:p><table:table>" +
               row(text_cell("innen")) + "</table:table></table:table-cell>") +
           row(text_cell("3")),
       "1: 'A\n2: 'x\n3: '3\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(rows_of(content(sheet("S", c.rows))), c.expected) << c.rows;
}

TEST(OdsReader, ReadsTheFirstSheetThatNoTableStyleHides) {
  const std::string styles =
      R"(<style:style style:name="ta1" style:family="table"><style:table-properties table:display="false"/></style:style>)"
      R"(<style:style style:name="ta2" style:family="table"><style:table-properties table:display="true"/></style:style>)"
      R"(<style:style style:name="ce1" style:family="table-cell"><style:table-properties table:display="false"/></style:style>)";
  const std::string hidden = "<table:table table:name=\"Versteckt\" table:style-name=\"ta1\">" +
                             row(text_cell("v")) + "</table:table>";
  const std::string shown_sheet =
      "<table:table table:name=\"Mitglieder\" table:style-name=\"ta2\">" + row(text_cell("m")) +
      "</table:table>";
  const std::string cell_styled = "<table:table table:name=\"Zelle\" table:style-name=\"ce1\">" +
                                  row(text_cell("z")) + "</table:table>";
  Read result = read(package_of(content(hidden + shown_sheet, styles)));
  EXPECT_EQ(result.name.file, "x.ods");
  EXPECT_EQ(result.name.sheet, "Mitglieder");
  EXPECT_EQ(result.rows, "1: 'm\n");
  // Only a table style hides a sheet; a later sheet is never read.
  result = read(package_of(content(cell_styled + shown_sheet, styles)));
  EXPECT_EQ(result.name.sheet, "Zelle");
  EXPECT_EQ(result.rows, "1: 'z\n");
  // Nothing after the sheet is parsed, so what follows it cannot fail the run.
  EXPECT_EQ(rows_of(content(shown_sheet + "<kaputt>", styles).substr(0) + "</nicht>"), "1: 'm\n");
}

TEST(OdsReader, SkipsTheMillionEmptyRowsThatEndEverySheet) {
  std::string rows =
      row(text_cell("A") + "<table:table-cell table:number-columns-repeated=\"16383\"/>");
  rows +=
      "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell "
      "table:number-columns-repeated=\"16384\"/></table:table-row>";
  EXPECT_EQ(rows_of(content(sheet("S", rows))), "1: 'A\n");
}

// content.xml's size tells about how many records to make room for: one per 512 bytes.
TEST(OdsReader, TheHeaderRowExpectsRecordsByTheSizeOfTheContent) {
  for (const std::size_t filler : {0, 100'000, 1'000'000}) {
    const std::string xml = content(sheet("S", row(text_cell("A")) + row(text_cell("b"))) + "<!--" +
                                    std::string(filler, ' ') + "-->");
    std::vector<std::size_t> hints;
    read_ods(package_of(xml), [&](const Row& r) { hints.push_back(r.records_expected); });
    EXPECT_EQ(hints, (std::vector<std::size_t>{xml.size() / 512, 0})) << filler;
  }
}

TEST(OdsReader, StopsAtTheLastRowASheetCanHave) {
  const std::string rows =
      row(text_cell("A")) + "<table:table-row table:number-rows-repeated=\"1048574\"/>" +
      "<table:table-row table:number-rows-repeated=\"3\">" + text_cell("x") + "</table:table-row>";
  std::vector<std::size_t> numbers;
  const std::string message = failure_of([&] {
    read_ods(package_of(content(sheet("S", rows))),
             [&](const Row& r) { numbers.push_back(r.number); });
  });
  EXPECT_EQ(message, "Tabelle x.ods, Blatt „S“ hat mehr als 1048576 Zeilen");
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 1048576}));
}

TEST(OdsReader, RefusesWhatItCannotRead) {
  const std::string header = row(text_cell("A") + text_cell("B"));
  const struct {
    std::string content_xml;
    const char* expected;
  } cases[] = {
      {content(""), "Tabelle x.ods hat kein sichtbares Blatt"},
      {content(
           R"(<table:table table:name="V" table:style-name="h"/>)",
           R"(<style:style style:name="h" style:family="table"><style:table-properties table:display="false"/></style:style>)"),
       "Tabelle x.ods hat kein sichtbares Blatt"},
      {content(sheet("Mitglieder", "")),
       "Tabelle x.ods, Blatt „Mitglieder“ hat keine Kopfzeile: in Zeile 1 stehen keine "
       "Spaltennamen"},
      {content(
           sheet("Mitglieder", row("<table:table-cell/>" + text_cell("")) + row(text_cell("a")))),
       "Tabelle x.ods, Blatt „Mitglieder“ hat keine Kopfzeile: in Zeile 1 stehen keine "
       "Spaltennamen"},
      {content(sheet("S", row("<table:table-cell table:number-columns-repeated=\"16384\"/>" +
                              text_cell("zu weit")))),
       "Tabelle x.ods, Blatt „S“ hat mehr als 16384 Spalten"},
      {content(sheet("S", row("<table:table-cell table:number-columns-repeated=\"16385\" "
                              "office:value-type=\"float\" office:value=\"1\"/>"))),
       "Tabelle x.ods, Blatt „S“ hat mehr als 16384 Spalten"},
      {content(sheet(
           "S",
           header + row(text_cell("") +
                        R"(<table:table-cell office:value-type="float" office:value="1,5"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte B: gespeicherte Zahl „1,5“ ist unlesbar; die "
       "Datei ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="currency" office:currency="EUR"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeicherte Zahl „“ ist unlesbar; die Datei "
       "ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="date" office:date-value="2023-02-29"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeichertes Datum „2023-02-29“ ist "
       "unlesbar; die Datei ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="date" office:date-value="15.03.2019"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeichertes Datum „15.03.2019“ ist "
       "unlesbar; die Datei ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="date" office:date-value="12019-03-15"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeichertes Datum „12019-03-15“ ist "
       "unlesbar; die Datei ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="date" office:date-value="2019-03-15T25"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeichertes Datum „2019-03-15T25“ ist "
       "unlesbar; die Datei ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="date" office:date-value="1900-02-29"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeichertes Datum „1900-02-29“ ist "
       "unlesbar; die Datei ist beschädigt"},
      {content(sheet(
           "S",
           header +
               row(R"(<table:table-cell office:value-type="date" office:date-value="0000-01-01"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: gespeichertes Datum „0000-01-01“ ist "
       "unlesbar; die Datei ist beschädigt"},
      {content(sheet("S", header + row(R"(<table:table-cell office:value-type="void"/>)"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: unbekannter Zelltyp „void“; die Datei ist "
       "beschädigt"},
      {content(sheet(
           "S", header + row(text_cell("") + "<table:table-cell><text:p><text:s "
                                             "text:c=\"1048577\"/></text:p></table:table-cell>"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte B: Text ist länger als 1 MiB"},
      {content(sheet("S", header + row(text_cell(std::string(600000, 'x') + "</text:p><text:p>" +
                                                 std::string(500000, 'y'))))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: Text ist länger als 1 MiB"},
      {content(sheet("S", header + row("<table:table-cell office:value-type=\"string\" "
                                       "office:string-value=\"" +
                                       std::string(1048577, 'z') + "\"/>"))),
       "Tabelle x.ods, Blatt „S“, Zeile 2, Spalte A: Text ist länger als 1 MiB"},
      {"<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>",
       "Tabelle x.ods: Teil content.xml enthält eine DTD; Tabellen dürfen keine haben"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_of([&] { rows_of(c.content_xml); }), c.expected)
        << c.content_xml.substr(0, 2000);
  }
}

TEST(OdsReader, RefusesMalformedXmlWithLibxml2sMessageAndLine) {
  const struct {
    std::string content_xml;
    const char* line;
  } cases[] = {
      {content(sheet("S", row(text_cell("A")))).substr(0, 700), "(Zeile 9)"},
      {"<a>\n<b></a>", "(Zeile 2)"},
      {"<a>\n\n&unbekannt;</a>", "(Zeile 3)"},
      {"", "(Zeile 1)"},
      {"<a>\n<x:b/></a>", "(Zeile 2)"},  // a prefix without namespace, as for .xlsx
  };
  const std::string prefix = "Tabelle x.ods: Teil content.xml ist kein wohlgeformtes XML: ";
  for (const auto& c : cases) {
    const std::string message = failure_of([&] { rows_of(c.content_xml); });
    // Also while libxml2 2.9 sends its errors to a global handler rather than the parser's.
    {
      XmlErrorCapture capture;
      EXPECT_EQ(failure_of([&] { rows_of(c.content_xml); }), message);
    }
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_GT(message.size(), prefix.size() + std::strlen(c.line) + 2) << message;
    EXPECT_TRUE(message.ends_with(std::string(" ") + c.line)) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

MemoryPackage libreoffice_package(const std::string& name);

TEST(OdsReader, RefusesAPasswordProtectedFileBeforeItsEncryptedContent) {
  // Saved by LibreOffice with a password: content.xml is no XML at all.
  const MemoryPackage package = libreoffice_package("lo-de-DE-password");
  EXPECT_TRUE(looks_like_ods(package));
  EXPECT_EQ(failure_of([&] { read(package); }),
            "Tabelle x.ods ist mit einem Passwort geschützt; bitte in LibreOffice ohne Passwort "
            "speichern");
}

TEST(OdsReader, RefusesAManifestWithADtdAndAMissingContent) {
  MemoryPackage package = package_of(content(sheet("S", row(text_cell("A")))));
  package.put("META-INF/manifest.xml", "<!DOCTYPE m><m/>");
  EXPECT_EQ(failure_of([&] { read(package); }),
            "Tabelle x.ods: Teil META-INF/manifest.xml enthält eine DTD; Tabellen dürfen keine "
            "haben");
  package.remove("content.xml");
  package.remove("META-INF/manifest.xml");
  EXPECT_EQ(failure_of([&] { read(package); }),
            "Tabelle x.ods: Teil content.xml fehlt; die Datei ist beschädigt");
}

TEST(OdsReader, LetsAFailureOfTheVisitorThroughUnchanged) {
  const std::string rows = row(text_cell("A")) + row(text_cell("1")) + row(text_cell("2"));
  int visited = 0;
  EXPECT_EQ(failure_of([&] {
              read_ods(package_of(content(sheet("S", rows))), [&](const Row& r) {
                ++visited;
                if (r.number == 2) error("Ungültige IBAN in Zeile 2");
              });
            }),
            "Ungültige IBAN in Zeile 2");
  EXPECT_EQ(visited, 2);
}

TEST(OdsReader, RecognisesASpreadsheetByItsMediaType) {
  const auto manifest = [](const std::string& type) {
    return R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
           R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
           R"(<manifest:file-entry manifest:full-path="/" manifest:media-type=")" +
           type + R"("/></manifest:manifest>)";
  };
  const struct {
    const char* mimetype;  // nullptr: no such part
    std::string manifest;  // "": no such part
    bool expected;
  } cases[] = {
      {"application/vnd.oasis.opendocument.spreadsheet", "", true},
      {"application/vnd.oasis.opendocument.spreadsheet-template", "", true},
      {"application/vnd.oasis.opendocument.text", manifest(MIMETYPE), false},
      {"application/vnd.oasis.opendocument.spreadsheet\n", "", false},
      {"application/vnd.oasis.opendocument.spreadsheet-templates", "", false},
      {"", "", false},
      {nullptr, manifest(MIMETYPE), true},
      {nullptr, manifest("application/vnd.oasis.opendocument.spreadsheet-template"), true},
      {nullptr, manifest("application/vnd.oasis.opendocument.text"), false},
      {nullptr, "<kein XML", false},
      {nullptr, "", false},
  };
  for (const auto& c : cases) {
    MemoryPackage package("x.ods");
    if (c.mimetype != nullptr) package.put("mimetype", c.mimetype);
    if (!c.manifest.empty()) package.put("META-INF/manifest.xml", c.manifest);
    EXPECT_EQ(looks_like_ods(package), c.expected)
        << (c.mimetype ? c.mimetype : "(kein mimetype)") << " " << c.manifest;
  }
}

std::string testdata(const std::string& path) {
  std::ifstream in(std::string(LASTSCHRIFT_SOURCE_DIR) + "/src/tables/testdata/" + path,
                   std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

MemoryPackage libreoffice_package(const std::string& name) {
  MemoryPackage package("x.ods");
  for (const char* part : {"mimetype", "META-INF/manifest.xml", "content.xml"}) {
    package.put(part, testdata(name + ".ods.d/" + part));
  }
  return package;
}

// The sheet "Mitglieder" of tools/ods-fixture.fods as LibreOffice saved it, in either profile.
const char* const LIBREOFFICE_ROWS =
    "1: 'IBAN|'BIC|'Beitrag|'Name,Vorname|'Mandatsreferenz|'Datum_Mandatsunterschrift|"
    "'EndToEnd_Referenz|'Verwendungszweck|'Ermäßigung|'Aktiv|'Uhrzeit\n"
    "2: 'DE12 5001 0517 0648 4898 90|'INGDDEFFXXX|c:EUR:1048|'Müller, Jürgen|'TVM-M-0001|"
    "d:2019-03-15|'TVM-2027-01-0001|'Mitgliedsbeitrag 2027|p:0.5|b:true|t:PT13H45M00S\n"
    "3: 'DE83 1009 0000 2735 4839 02|'BEVODEBBXXX|c:EUR:24|'Schäfer, Anna-Lena\nc/o  Meier & "
    "Söhne|'TVM-M-0002|d:2021-08-01|'TVM-2027-01-0002|'Mitgliedsbeitrag 2027|||\n"
    "5: 'DE27 1002 0500 0001 0203 04|'BFSWDE33BER|e:#DIV/0!|'Öztürk, Ayşe|'verdeckt|"
    "d:2020-02-29|'TVM-2027-01-0003|'Mitgliedsbeitrag 2027|||\n"
    "6: 'DE02 1203 0000 0000 2020 51|'BYLADEM1001|c:EUR:12.5|c:EUR:12.5|c:EUR:12.5|"
    "d:2022-01-10|||||\n"
    "7: 'gleich|n:1001|||||||||\n"
    "8: 'gleich|n:1001|||||||||\n"
    "9: '  fettTab Verweis|n:0.3|n:86.275|n:202701150008|||||||\n";

TEST(OdsReader, ReadsWhatLibreOfficeWroteInAGermanAndAnEnglishProfileAndIndented) {
  for (const char* name : {"lo-de-DE", "lo-en-US", "lo-de-DE-pretty"}) {
    MemoryPackage package = libreoffice_package(name);
    EXPECT_TRUE(looks_like_ods(package)) << name;
    for (std::size_t piece : {4096, 7}) {
      package.set_piece_size(piece);
      const Read result = read(package);
      EXPECT_EQ(result.name.sheet, "Mitglieder") << name;
      EXPECT_EQ(result.rows, LIBREOFFICE_ROWS) << name << ", pieces of " << piece;
    }
  }
}

TEST(OdsReader, ReadsATypedListThatLibreOfficeOpenedAsGermanText) {
  const Read result = read(libreoffice_package("lo-de-DE-typed"));
  EXPECT_EQ(result.name.sheet, "typed");
  EXPECT_EQ(result.rows,
            "1: 'Name|'Beitrag|'Datum|'Bemerkung\n"
            "2: 'Tab\tgetrennt|n:48|d:2019-03-15|'zwei\nZeilen\n"
            "3: '  zwei  Leer|n:1234.5|d:2021-08-01|'x\n");
}

TEST(OdsReader, ReadsTheWholeFilesThroughTheZipReader) {
  for (const char* name : {"lo-de-DE", "lo-en-US", "lo-de-DE-pretty"}) {
    const std::string bytes = testdata(std::string(name) + ".ods");
    const ZipArchive archive(bytes, "x.ods");
    EXPECT_TRUE(looks_like_ods(archive)) << name;
    const Read result = read(archive);
    EXPECT_EQ(result.name.sheet, "Mitglieder") << name;
    EXPECT_EQ(result.rows, LIBREOFFICE_ROWS) << name;
  }
  const std::string typed = testdata("lo-de-DE-typed.ods");
  EXPECT_EQ(read(ZipArchive(typed, "x.ods")).rows,
            "1: 'Name|'Beitrag|'Datum|'Bemerkung\n"
            "2: 'Tab\tgetrennt|n:48|d:2019-03-15|'zwei\nZeilen\n"
            "3: '  zwei  Leer|n:1234.5|d:2021-08-01|'x\n");
  const std::string locked = testdata("lo-de-DE-password.ods");
  const ZipArchive locked_archive(locked, "x.ods");
  EXPECT_TRUE(looks_like_ods(locked_archive));
  EXPECT_EQ(failure_of([&] { read(locked_archive); }),
            "Tabelle x.ods ist mit einem Passwort geschützt; bitte in LibreOffice ohne Passwort "
            "speichern");
}

}  // namespace
}  // namespace lastschrift
