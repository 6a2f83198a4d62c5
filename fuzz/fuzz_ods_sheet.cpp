// Fuzz target for the .ods sheet reader: any content.xml is read or ends the run with Failure.
// The rows handed on are consistent (header first, rising row numbers within the sheet's
// bounds, as many cells as the header has columns, well-formed typed values, bounded texts),
// and feeding the part in pieces of five bytes changes neither the rows nor the failure (only
// libxml2's own description of malformed XML may differ).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "fuzz_check.h"
#include "rules/date.h"
#include "tables/ods_reader.h"
#include "testing/memory_package.h"

namespace {

using lastschrift::Cell;
using lastschrift::CellKind;
using lastschrift::Failure;
using lastschrift::MemoryPackage;
using lastschrift::Row;

// A package of a fixed mimetype and manifest and the fuzz input as content.xml, streamed in
// pieces of `piece_size` bytes; a read past its limit is a broken invariant.
MemoryPackage package_of(std::string_view content, std::size_t piece_size) {
  MemoryPackage package("x.ods",
                        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                         {"META-INF/manifest.xml",
                          "<manifest:manifest "
                          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                          "<manifest:file-entry manifest:full-path=\"/\" "
                          "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                          "</manifest:manifest>"},
                         {"content.xml", std::string(content)}});
  package.set_piece_size(piece_size);
  package.on_read_past_limit([](const std::string&) { FUZZ_CHECK(false); });
  return package;
}

// Plain decimal form: optional minus, digits, optionally a point and digits not ending in 0.
bool is_plain_decimal(std::string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (whole.empty()) return false;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
  }
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(point + 1);
  if (fraction.empty() || fraction.back() == '0') return false;
  for (char c : fraction) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void check_cell(const Cell& cell) {
  FUZZ_CHECK(cell.text.size() <= (std::size_t{1} << 20));
  FUZZ_CHECK(cell.kind == CellKind::currency || cell.currency.empty());
  switch (cell.kind) {
    case CellKind::empty:
      FUZZ_CHECK(cell.text.empty());
      break;
    case CellKind::text:
      FUZZ_CHECK(!cell.text.empty());
      FUZZ_CHECK(cell.text.find('\r') == std::string_view::npos);
      break;
    case CellKind::number:
    case CellKind::currency:
    case CellKind::percentage:
      FUZZ_CHECK(is_plain_decimal(cell.text));
      break;
    case CellKind::date:
      FUZZ_CHECK(lastschrift::is_iso_date(cell.text));
      break;
    case CellKind::formula_to_recalculate:
      FUZZ_CHECK(false);  // only a workbook of .xlsx asks for recalculation
      break;
    default:
      break;
  }
}

std::string rows_of(std::string_view content, std::size_t piece_size) {
  std::string rows;
  std::size_t last_number = 0, width = 0;
  const MemoryPackage package = package_of(content, piece_size);
  const auto name = lastschrift::read_ods(package, [&](const Row& row) {
    if (last_number == 0) {
      FUZZ_CHECK(row.number == 1);
      width = row.cells.size();
      FUZZ_CHECK(width > 0 && width <= 16384);
      FUZZ_CHECK(row.cells.back().kind != CellKind::empty);
    } else {
      FUZZ_CHECK(row.number > last_number && row.number <= 1048576);
      FUZZ_CHECK(row.cells.size() == width);
      bool any_value = false;
      for (const Cell& cell : row.cells) any_value = any_value || cell.kind != CellKind::empty;
      FUZZ_CHECK(any_value);
    }
    last_number = row.number;
    rows += std::to_string(row.number);
    for (const Cell& cell : row.cells) {
      check_cell(cell);
      rows += '|';
      rows += std::to_string(static_cast<int>(cell.kind));
      rows += cell.currency;
      rows += ':';
      rows += cell.text;
    }
    rows += '\n';
  });
  FUZZ_CHECK(name.file == "x.ods");
  FUZZ_CHECK(last_number != 0);
  return name.sheet + "\n" + rows;
}

// The sheet's name and rows as one text, or the failure message.
std::string outcome_of(std::string_view content, std::size_t piece_size) {
  try {
    return "rows:" + rows_of(content, piece_size);
  } catch (const Failure& failure) {
    const std::string message = failure.what();
    FUZZ_CHECK(!message.empty() && message.find('\n') == std::string::npos);
    // Which of several faults libxml2 names first depends on where its pieces end.
    const std::string_view malformed = "ist kein wohlgeformtes XML: ";
    const std::size_t own_part = message.find(malformed);
    if (own_part != std::string::npos) return "failure:" + message.substr(0, own_part);
    return "failure:" + message;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::string whole = outcome_of(content, 4096);
  FUZZ_CHECK(outcome_of(content, 5) == whole);
  return 0;
}
