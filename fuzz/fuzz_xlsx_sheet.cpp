// Fuzz target for the .xlsx reader: the input is the worksheet of a fixed small workbook
// (shared strings, styles with date, currency, percentage and time formats). It is read or
// ends the run with Failure; the rows read keep the reader's promises, and reading the sheet
// in pieces of one byte gives exactly what reading it whole gives. Only libxml2's words for
// malformed XML may differ: in pieces it sometimes names a later symptom of the same fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/failure.h"
#include "fuzz_check.h"
#include "rules/date.h"
#include "tables/stored_number.h"
#include "tables/xlsx_reader.h"
#include "testing/memory_package.h"

namespace {

using lastschrift::Cell;
using lastschrift::CellKind;
using lastschrift::Failure;
using lastschrift::MemoryPackage;
using lastschrift::Row;

constexpr const char* sheet_part = "xl/worksheets/sheet1.xml";

// The fixed workbook around the fuzz input as its worksheet, streamed in pieces of
// `piece_size` bytes; a read past its limit is a broken invariant.
MemoryPackage package_of(std::string_view sheet, std::size_t piece_size) {
  MemoryPackage package("mitglieder.xlsx");
  const std::string relationships =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  package.put("_rels/.rels", relationships + "<Relationship Id=\"a\" Type=\"" + type +
                                 "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  package.put("xl/workbook.xml",
              "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"Mitglieder\" r:id=\"s\"/></sheets></workbook>");
  package.put("xl/_rels/workbook.xml.rels",
              relationships + "<Relationship Id=\"s\" Type=\"" + type +
                  "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"t\" Type=\"" +
                  type +
                  "sharedStrings\" Target=\"/xl/sharedStrings.xml\"/><Relationship Id=\"u\" "
                  "Type=\"" +
                  type + "styles\" Target=\"styles.xml\"/></Relationships>");
  package.put("xl/sharedStrings.xml",
              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<si><t>Name</t></si><si><t>IBAN</t></si><si><r><t>a_x000D_</t></r><r><t>b</t></r>"
              "</si><si/><si><t>M\xC3\xBCller</t><rPh><t>x</t></rPh></si></sst>");
  package.put(
      "xl/styles.xml",
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd\\.mm\\.yyyy\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ [$\xE2\x82\xAC-407]\"/></numFmts>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
      "<xf numFmtId=\"10\"/><xf numFmtId=\"20\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>");
  package.put(sheet_part, std::string(sheet));
  package.set_piece_size(piece_size);
  package.on_read_past_limit([](const std::string&) { FUZZ_CHECK(false); });
  return package;
}

// A cell as plain values, after checking what its kind promises of its text.
std::string checked_cell(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::empty:
    case CellKind::formula_without_result:
    case CellKind::formula_to_recalculate:
      FUZZ_CHECK(cell.text.empty());
      break;
    case CellKind::text:
      FUZZ_CHECK(!cell.text.empty() && cell.text.size() <= (std::size_t{1} << 20));
      FUZZ_CHECK(cell.text.find('\r') == std::string_view::npos);
      break;
    case CellKind::number:
    case CellKind::currency:
    case CellKind::percentage:
    case CellKind::time:
      FUZZ_CHECK(lastschrift::exact_decimal(cell.text) == std::string(cell.text));
      FUZZ_CHECK((cell.kind == CellKind::currency) == !cell.currency.empty());
      break;
    case CellKind::date:
      // A day of the one calendar, or the number of a date-formatted cell that has none.
      FUZZ_CHECK(lastschrift::is_iso_date(cell.text) ||
                 lastschrift::exact_decimal(cell.text) == std::string(cell.text));
      break;
    case CellKind::boolean:
    case CellKind::formula_error:
      FUZZ_CHECK(!cell.text.empty());
      break;
  }
  return std::to_string(static_cast<int>(cell.kind)) + ":" + std::string(cell.text) + ":" +
         std::string(cell.currency);
}

using Outcome = std::variant<std::string, std::vector<std::vector<std::string>>>;

Outcome read(std::string_view sheet, std::size_t piece_size) {
  const MemoryPackage package = package_of(sheet, piece_size);
  std::vector<std::vector<std::string>> rows;
  std::size_t previous = 0;
  std::size_t width = 0;
  try {
    lastschrift::read_xlsx(package, [&](const Row& row) {
      FUZZ_CHECK(row.number > previous && row.number <= 1048576);
      FUZZ_CHECK(previous != 0 || row.number == 1);
      if (previous == 0) width = row.cells.size();
      FUZZ_CHECK(width > 0 && row.cells.size() == width);
      previous = row.number;
      std::vector<std::string> cells{std::to_string(row.number)};
      bool any_value = false;
      for (const Cell& cell : row.cells) {
        cells.push_back(checked_cell(cell));
        any_value = any_value || cell.kind != CellKind::empty;
      }
      FUZZ_CHECK(any_value);
      rows.push_back(std::move(cells));
    });
  } catch (const Failure& failure) {
    // A value the message echoes may hold a line break; the console line shows it escaped.
    const std::string message = failure.what();
    FUZZ_CHECK(!message.empty());
    return message;
  }
  FUZZ_CHECK(!rows.empty());
  return rows;
}

bool is_malformed_xml(const Outcome& outcome) {
  const auto* message = std::get_if<std::string>(&outcome);
  return message != nullptr &&
         message->rfind(
             "Tabelle mitglieder.xlsx: Teil xl/worksheets/sheet1.xml ist kein "
             "wohlgeformtes XML",
             0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view sheet(reinterpret_cast<const char*>(data), size);
  const Outcome whole = read(sheet, 4096);
  const Outcome in_pieces = read(sheet, 1);
  FUZZ_CHECK(in_pieces == whole || (is_malformed_xml(whole) && is_malformed_xml(in_pieces)));
  return 0;
}
