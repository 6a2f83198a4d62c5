// Fuzz target for the debtor list reader: any text is read or ends the run with Failure.
// A list read holds consistent records, one place for each, and writing every lone LF as
// CR LF changes neither the records nor the failure message of a text list; nor does
// reading a text list in small pieces instead of whole change any row or failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/failure.h"
#include "debtors/transactions.h"
#include "fuzz_check.h"
#include "rules/codes.h"
#include "rules/date.h"
#include "tables/text_table.h"
#include "tables/zip_archive.h"

namespace {

using lastschrift::Amount;
using lastschrift::DebtorList;
using lastschrift::Failure;
using lastschrift::Row;
using lastschrift::Transaction;

// The records as plain values, or the failure message.
struct Record {
  std::string iban, bic, name, mandate_reference, signature_date, end_to_end_reference,
      remittance_text;
  Amount amount;
  bool operator==(const Record&) const = default;
};
using Outcome = std::variant<std::string, std::vector<Record>>;

Record checked_record(const Transaction& t) {
  FUZZ_CHECK(lastschrift::validate_iban(t.iban()));
  FUZZ_CHECK(lastschrift::is_iso_date(t.signature_date()));
  return Record{std::string(t.iban()),
                std::string(t.bic()),
                std::string(t.name()),
                std::string(t.mandate_reference()),
                std::string(t.signature_date()),
                std::string(t.end_to_end_reference()),
                std::string(t.remittance_text()),
                t.amount()};
}

Outcome read(std::string text) {
  DebtorList list;
  try {
    list = lastschrift::parse_transactions(std::move(text), "mitglieder.tsv");
  } catch (const Failure& failure) {
    return failure.what();
  }
  FUZZ_CHECK(list.count == list.transactions.size());
  FUZZ_CHECK(list.places.size() == list.count);
  std::vector<Record> records;
  Amount sum;
  for (const Transaction& transaction : list.transactions) {
    records.push_back(checked_record(transaction));
    sum += transaction.amount();
  }
  FUZZ_CHECK(sum == list.total);
  return records;
}

// Each row of a text list read `piece_bytes` at a time, with its number, hints and cells,
// then the failure message, if any.
std::vector<std::string> rows_of(std::string_view text, std::size_t piece_bytes) {
  std::vector<std::string> rows;
  try {
    lastschrift::read_text_table(
        text, "mitglieder.tsv",
        [&](const Row& row) {
          std::string shown = std::to_string(row.number) + " " +
                              std::to_string(row.records_expected) + " " +
                              std::to_string(row.text_bytes_at_most);
          for (const auto& cell : row.cells) shown += "\t" + std::string(cell.text);
          rows.push_back(std::move(shown));
        },
        piece_bytes);
  } catch (const Failure& failure) {
    rows.emplace_back(failure.what());
  }
  return rows;
}

// LF not preceded by CR becomes CR LF; every line break stays one line break.
std::string with_crlf(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

// True when the bytes are read as a text list, whose line breaks may take either form; a
// spreadsheet's or an OLE file's bytes are another file once a byte changes.
bool is_text_list(std::string_view text) {
  return !lastschrift::looks_like_zip(text) &&
         !text.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome outcome = read(std::string(text));
  if (is_text_list(text)) {
    FUZZ_CHECK(rows_of(text, 1 + size % 16) == rows_of(text, text.size() + 1));
  }
  if (is_text_list(text) && text.find('\n') != std::string_view::npos) {
    // The added CRs can make bytes that begin like a ZIP's end record end where its comment
    // length says, and so a ZIP: only text lists on both sides must read alike.
    const std::string crlf = with_crlf(text);
    if (is_text_list(crlf)) FUZZ_CHECK(read(crlf) == outcome);
  }
  return 0;
}
