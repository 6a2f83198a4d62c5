// The fixed order of phases and the one place where the program prints.
#include "app/run.h"

#include <iostream>
#include <new>
#include <string>

#include "base/failure.h"
#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "document/document.h"
#include "document/tree_arena.h"
#include "output/document_writer.h"
#include "output/schema_check.h"
#include "rules/amount.h"

namespace lastschrift {
namespace {

void print_summary(const SepaConfig& config, std::size_t count, Amount total) {
  std::cout << "✅ SEPA-Datei erfolgreich erstellt\n"
            << "📄 Version: " << config.PAIN_VERSION << '\n'
            << "🔢 Buchungen: " << count << '\n'
            << "💶 Summe: " << format_amount(total) << " EUR\n";
}

void convert() {
  SepaConfig config = load_config();
  DebtorList debtors = read_transactions(config);
  if (debtors.transactions.empty()) error("Keine Buchungen gefunden");
  XmlDocument document = build_document(config, debtors.transactions, debtors.count, debtors.total);
  const std::size_t count = debtors.count;
  const Amount total = debtors.total;
  // The tree holds its own copy of every text: giving the list back now lets the writer's
  // page cache reuse that memory instead of taking fresh pages.
  debtors = DebtorList{};
  write_document(config, document.get());
  validate_document(config, document.get());
  print_summary(config, count, total);
  // The process ends now and takes the tree's memory with it; freeing millions of nodes one
  // by one would only cost time.
  static_cast<void>(document.release());
}

void report_failure(const std::string& message) {
  std::cout << "❌ " << message << '\n' << std::flush;
}

}  // namespace

int run() {
  install_tree_arena();
  try {
    convert();
    std::cout << std::flush;
    return 0;
  } catch (const Failure& failure) {
    report_failure(failure.what());
  } catch (const std::bad_alloc&) {
    report_failure("Nicht genug Arbeitsspeicher für diese Liste");
  } catch (const std::exception& unexpected) {
    // A failure without a message of its own must still end as one line, never as a crash.
    report_failure(std::string("Unerwarteter Fehler: ") + unexpected.what());
  }
  return 1;
}

}  // namespace lastschrift
