// Micro-benchmarks of the hot steps of a run: field checks, list reading, document building.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "config/sepa_config.h"
#include "debtor_list_generator.h"
#include "debtors/transactions.h"
#include "document/document.h"
#include "rules/amount.h"
#include "rules/codes.h"

namespace lastschrift {
namespace {

constexpr std::size_t LIST_RECORDS = 10'000;

void BM_validate_iban(benchmark::State& state) {
  std::string_view iban = "DE89370400440532013000";
  for (auto _ : state) {
    benchmark::DoNotOptimize(iban);
    bool valid = validate_iban(iban);
    benchmark::DoNotOptimize(valid);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_validate_iban);

void BM_parse_amount(benchmark::State& state) {
  constexpr std::string_view AMOUNTS[] = {"12.50", "48.00", "7.5", "120", "249.99", "36.005"};
  for (auto _ : state) {
    for (std::string_view text : AMOUNTS) {
      benchmark::DoNotOptimize(text);
      Amount amount = parse_amount(text);
      benchmark::DoNotOptimize(amount);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(AMOUNTS)));
}
BENCHMARK(BM_parse_amount);

// The reader takes its text by value and unquotes in place, so every iteration gets a
// fresh copy; the copy is not timed.
void BM_parse_transactions(benchmark::State& state) {
  const std::string list = generate_debtor_list(LIST_RECORDS);
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = list;
    state.ResumeTiming();
    DebtorList debtors = parse_transactions(std::move(text), "mitglieder.tsv");
    benchmark::DoNotOptimize(debtors.transactions.data());
    if (debtors.count != LIST_RECORDS) state.SkipWithError("unerwartete Anzahl Datensätze");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LIST_RECORDS));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_parse_transactions)->Unit(benchmark::kMillisecond);

// Bytes that go nowhere: the writing alone, without a file.
class DiscardedOutput : public XmlOutput {
 public:
  void write(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

// Checking the values, laying the document out and writing it, without the schema check.
void BM_build_and_write_document(benchmark::State& state) {
  const SepaConfig config = config_from_text(generate_config_text(), "2027-01-01");
  const DebtorList debtors =
      parse_transactions(generate_debtor_list(LIST_RECORDS), "mitglieder.tsv");
  DiscardedOutput output;
  for (auto _ : state) {
    const PainDocument document = build_document(config, debtors);
    benchmark::DoNotOptimize(document.write(output, nullptr).valid);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LIST_RECORDS));
}
BENCHMARK(BM_build_and_write_document)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lastschrift
