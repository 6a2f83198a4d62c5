// Tests that a list file is read as the table its content shows, whatever its name, and that
// files which hold no readable table are refused in one line.
#include "tables/table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/failure_of.h"
#include "testing/scratch_directory.h"
#include "testing/zip_builder.h"
#include "xml/xml_library.h"

namespace lastschrift {
namespace {

// Checks which reader a list ends up with and what the caller gets from it: the table's name, the
// rows and cells handed to the visitor, or the message that ends the run. Most tests pass bytes
// straight to read_table, taken from sample files or built in place, together with a freely chosen
// name, so content and extension can disagree. The last test goes through read_table_file with
// real paths in a scratch directory, because its messages depend on what lies on disk.
std::string testdata(const std::string& name) {
  // Binary mode keeps the bytes of the ZIP packages as they are on platforms that translate line
  // ends in text mode.
  std::ifstream in(std::string(LASTSCHRIFT_SOURCE_DIR) + "/src/tables/testdata/" + name,
                   std::ios::binary);
  // A file that cannot be opened gives an empty string without an error here, so it shows up only
  // in the checks on the table read from it.
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// What remains of a table after the reading. The first cells are copied into strings because a
// cell's text is valid only during the visit.
struct Seen {
  std::vector<std::size_t> rows;
  std::vector<std::string> first_cells;
  // Its kind can be checked after the reading, but its text and currency are views that are no
  // longer valid by then.
  Cell second_cell_of_row_2;
};

// Reads `bytes` under `name` and records each visited row. The table's name comes back through
// `table`, set once all rows have been visited.
Seen read_all(const std::string& bytes, const std::string& name, TableName& table) {
  Seen seen;
  table = read_table(bytes, name, [&](const Row& row) {
    seen.rows.push_back(row.number);
    // A row without cells adds an empty string, so that first_cells and rows keep the same length
    // and order.
    seen.first_cells.emplace_back(row.cells.empty() ? "" : row.cells[0].text);
    // The row is picked by its own number, not by its place in the visit, and a row with fewer
    // than two cells leaves the default kind, empty.
    if (row.number == 2 && row.cells.size() > 1) seen.second_cell_of_row_2 = row.cells[1];
    EXPECT_NE(row.table, nullptr);
  });
  return seen;
}

TEST(ReadTable, ReadsSpreadsheetsByTheirContentWhateverTheirName) {
  prepare_xml_library();
  const struct {
    std::string file;
    std::string name;  // as configured: a wrong extension changes nothing
    std::string table;
    // The numbers 1, 2, 3, 5 show that a sheet keeps its own numbering: row 4 is not handed on,
    // and the row after it is still 5.
    std::vector<std::size_t> rows;
    CellKind amount_kind;
  } cases[] = {
      {"xlsx/libreoffice-de.xlsx",
       "liste.xlsx",
       "Tabelle liste.xlsx, Blatt „Mitglieder“",
       {1, 2, 3, 5},
       CellKind::currency},
      {"xlsx/libreoffice-en.xlsx",
       "liste.tsv",
       "Tabelle liste.tsv, Blatt „Mitglieder“",
       {1, 2, 3, 5},
       CellKind::currency},
      {"xlsx/openpyxl.xlsx",
       "liste.ods",
       "Tabelle liste.ods, Blatt „Mitglieder“",
       {1, 2, 3, 5},
       CellKind::currency},
      {"xlsx/xlsxwriter.xlsx",
       "liste",
       "Tabelle liste, Blatt „Mitglieder“",
       {1, 2, 3, 5},
       CellKind::currency},
      {"libreoffice.ods",
       "liste.xlsx",
       "Tabelle liste.xlsx, Blatt „libreoffice“",
       {1, 2, 3},
       CellKind::number},
  };
  for (const auto& test : cases) {
    TableName table;
    const Seen seen = read_all(testdata(test.file), test.name, table);
    EXPECT_EQ(table.describe(), test.table) << test.file;
    EXPECT_EQ(seen.rows, test.rows) << test.file;
    // Stops the test before the indexing below could go past the end. Index 0 is the header, 1 and
    // 2 are the first two records.
    ASSERT_GE(seen.first_cells.size(), 3u) << test.file;
    EXPECT_EQ(seen.first_cells[1], "Müller, Jürgen") << test.file;
    EXPECT_EQ(seen.first_cells[2], "Öztürk, Ayşe") << test.file;
    EXPECT_EQ(seen.second_cell_of_row_2.kind, test.amount_kind) << test.file;
  }
}

TEST(ReadTable, ReadsAnythingElseAsTabSeparatedText) {
  TableName table;
  // The blank second line is neither handed on nor counted, so PK is record 2 although it stands
  // on the third line. The name ends in .xlsx, yet the content makes it a text list.
  const Seen seen = read_all("Name\tBeitrag\r\n\r\nPK\t1\n", "liste.xlsx", table);
  EXPECT_EQ(table.describe(), "CSV-Datei liste.xlsx");
  EXPECT_EQ(seen.rows, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(seen.first_cells, (std::vector<std::string>{"Name", "PK"}));
  // The amount 1 stays text, since a text list has no typed cells.
  EXPECT_EQ(seen.second_cell_of_row_2.kind, CellKind::text);
}

TEST(ReadTable, RefusesFilesThatHoldNoReadableTable) {
  prepare_xml_library();
  // A ZIP package whose main part is a Word document, so it gets past the ZIP check and is refused
  // only when neither spreadsheet format is recognised.
  const std::string word_document =
      ZipBuilder()
          .add("[Content_Types].xml", "<Types/>")
          .add("_rels/.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats."
               "org/officeDocument/2006/relationships/officeDocument\" "
               "Target=\"word/document.xml\"/></Relationships>")
          .add("word/document.xml",
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
               "main\"/>")
          .build();
  // The length is given because the text contains zero bytes: without it the string would end
  // after the eight signature bytes.
  const std::string ole(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12));
  // The part shared by all refusals of such files. The advice to change CSV_FILE follows only when
  // the name does not already end in .xlsx, since saving under the same name needs no new entry.
  const std::string old_workbook =
      " ist eine alte Excel-Datei (.xls) oder mit einem Kennwort geschützt; bitte in Excel ohne "
      "Kennwort als „Excel-Arbeitsmappe (*.xlsx)“ speichern";
  const struct {
    std::string bytes;
    std::string file_name;
    std::string message;
  } cases[] = {
      {ole, "mitglieder.xls",
       "Tabelle mitglieder.xls" + old_workbook +
           " und in config.ini CSV_FILE = mitglieder.xlsx eintragen"},
      {ole, "Verein/Mitglieder 2027.XLS",
       "Tabelle Verein/Mitglieder 2027.XLS" + old_workbook +
           " und in config.ini CSV_FILE = Verein/Mitglieder 2027.xlsx eintragen"},
      {ole, "mitglieder.xlsx", "Tabelle mitglieder.xlsx" + old_workbook},
      {word_document, "mitglieder.xls",
       "Datei mitglieder.xls ist ein ZIP-Archiv, aber keine Tabelle (.xlsx oder .ods), etwa ein "
       "Word-Dokument; bitte unter CSV_FILE die Tabelle mit den Mitgliedern angeben"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of([&] { read_table(test.bytes, test.file_name, [](const Row&) {}); }),
              test.message);
  }
}

using ReadTableFile = InScratchDirectory;

// A list that cannot be opened: its kind by its name, why, and the file meant instead.
TEST_F(ReadTableFile, SaysWhyAListCannotBeOpenedAndWhatLiesBesideIt) {
  // Creates Verein and, inside it, a folder that bears a list's name, for the case where the path
  // exists but is no file.
  std::filesystem::create_directories("Verein/mitglieder.tsv");
  // The namesakes differ in extension to test the order of preference: for Verein/mitglieder.xlsx
  // the .ods wins over the .csv. The .bak file has no list extension, so mitglieder.tsv leads to
  // mitglieder.xls.
  for (const char* name : {"Verein/mitglieder.csv", "Verein/mitglieder.ods", "Verein/liste.xls",
                           "mitglieder.xls", "mitglieder.bak", "Verein/Beitraege 2027.ODS"}) {
    std::ofstream(name) << "x";
  }
  // A suggestion needs the same name apart from extension and letter case: beitraege 2027.xlsx
  // finds Beitraege 2027.ODS, spelled as on disk, while beitraege.ods finds nothing. A missing
  // folder also just gives no suggestion.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"Verein/mitglieder.xlsx",
       "Tabelle Verein/mitglieder.xlsx kann nicht geöffnet werden: die Datei gibt es nicht; "
       "daneben liegt Verein/mitglieder.ods: in config.ini CSV_FILE = Verein/mitglieder.ods "
       "eintragen"},
      {"mitglieder.tsv",
       "CSV-Datei mitglieder.tsv kann nicht geöffnet werden: die Datei gibt es nicht; daneben "
       "liegt mitglieder.xls: in config.ini CSV_FILE = mitglieder.xls eintragen"},
      {"mitglieder",
       "CSV-Datei mitglieder kann nicht geöffnet werden: die Datei gibt es nicht; daneben liegt "
       "mitglieder.xls: in config.ini CSV_FILE = mitglieder.xls eintragen"},
      {"Verein/liste.ods",
       "Tabelle Verein/liste.ods kann nicht geöffnet werden: die Datei gibt es nicht; daneben "
       "liegt Verein/liste.xls: in config.ini CSV_FILE = Verein/liste.xls eintragen"},
      {"Verein/beitraege.ods",
       "Tabelle Verein/beitraege.ods kann nicht geöffnet werden: die Datei gibt es nicht"},
      {"Verein/beitraege 2027.xlsx",
       "Tabelle Verein/beitraege 2027.xlsx kann nicht geöffnet werden: die Datei gibt es nicht; "
       "daneben liegt Verein/Beitraege 2027.ODS: in config.ini CSV_FILE = Verein/Beitraege "
       "2027.ODS eintragen"},
      {"fehlt/beitraege.ods",
       "Tabelle fehlt/beitraege.ods kann nicht geöffnet werden: die Datei gibt es nicht"},
      {"Verein/mitglieder.tsv",
       "CSV-Datei Verein/mitglieder.tsv kann nicht geöffnet werden: das ist ein Ordner, keine "
       "Datei"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of([&] { read_table_file(test.path, [](const Row&) {}); }), test.message);
  }
}

}  // namespace
}  // namespace lastschrift
