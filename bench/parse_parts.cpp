// The cost that no reader of a spreadsheet can avoid: inflates parts of an .xlsx or .ods and
// parses them with the program's own parser settings, handing every event to a handler that
// does nothing. The spreadsheet benchmark times it beside the program's whole run.
//
//   parse_parts [--inflate-only] SPREADSHEET PART...
//   parse_parts --rows LIST
//   parse_parts --transactions LIST
//
// Prints the bytes inflated and, unless --inflate-only, the events parsed; with --rows, reads
// the list as the program does, every row handed to a visitor that only counts it; with
// --transactions, reads it into the program's list of transactions, as a run does.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "debtors/transactions.h"
#include "platform/input_file.h"
#include "tables/table_file.h"
#include "tables/zip_archive.h"
#include "xml/xml_library.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {
namespace {

class CountingHandler : public XmlEventHandler {
 public:
  void start_element(const XmlElement&) override { ++events; }
  void end_element(const XmlElement&) override { ++events; }
  void characters(std::string_view) override { ++events; }

  std::size_t events = 0;
};

int count_rows(const std::string& file) {
  std::size_t rows = 0;
  read_table_file(file, [&](const Row&) { ++rows; });
  std::printf("%zu Zeilen\n", rows);
  return 0;
}

int count_transactions(const std::string& file) {
  const DebtorList list = read_transactions(file);
  std::printf("%zu Buchungen\n", list.count);
  return 0;
}

int run(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--rows") {
    prepare_xml_library();
    return count_rows(argv[2]);
  }
  if (argc == 3 && std::string_view(argv[1]) == "--transactions") {
    prepare_xml_library();
    return count_transactions(argv[2]);
  }
  int first = 1;
  const bool inflate_only = argc > 1 && std::string_view(argv[1]) == "--inflate-only";
  if (inflate_only) ++first;
  if (argc - first < 2) {
    std::fprintf(stderr, "Aufruf: parse_parts [--inflate-only] TABELLE TEIL... | --rows LISTE\n");
    return 2;
  }
  prepare_xml_library();
  const std::string file = argv[first];
  const std::optional<std::string> bytes = read_file_if_openable(file);
  if (!bytes) error(file + " kann nicht geöffnet werden");
  const ZipArchive archive(*bytes, file);
  std::size_t inflated = 0;
  CountingHandler handler;
  for (int index = first + 1; index < argc; ++index) {
    const std::string_view part = argv[index];
    bool found = false;
    if (inflate_only) {
      found = archive.stream(part, [&](std::string_view piece) { inflated += piece.size(); });
    } else {
      XmlPushParser parser(handler, archive.name(), part);
      found = archive.stream(part, [&](std::string_view piece) {
        inflated += piece.size();
        parser.feed(piece);
      });
      if (found) parser.finish();
    }
    if (!found) error(file + " hat keinen Teil " + std::string(part));
  }
  std::printf("%zu Bytes entpackt, %zu Ereignisse\n", inflated, handler.events);
  return 0;
}

}  // namespace
}  // namespace lastschrift

int main(int argc, char** argv) {
  try {
    return lastschrift::run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
