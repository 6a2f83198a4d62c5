// The fixed order of phases and the one place where the program prints.
#include "app/run.h"

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/console_line.h"
#include "base/failure.h"
#include "config/sepa_config.h"
#include "debtors/example_members.h"
#include "debtors/list_lock.h"
#include "debtors/transactions.h"
#include "document/bank_texts.h"
#include "document/document.h"
#include "output/document_writer.h"
#include "output/output_target.h"
#include "output/schema_check.h"
#include "platform/console.h"
#include "platform/interruption.h"
#include "rules/amount.h"
#include "xml/xml_library.h"

namespace lastschrift {
namespace {

constexpr char OUT_OF_MEMORY_LINE[] = "❌ Nicht genug Arbeitsspeicher für diese Liste\n";

void print_summary(const SepaConfig& config, std::size_t count, Amount total,
                   const CharacterReplacements& replaced) {
  std::cout << "✅ SEPA-Datei erfolgreich erstellt\n"
            << "📄 Version: " << config.PAIN_VERSION << '\n'
            << "🔢 Buchungen: " << count << '\n'
            << "💶 Summe: " << format_amount(total) << " EUR\n";
  if (replaced.count > 0) {
    std::cout << console_line("⚠️ Zeichen ersetzt: " + std::to_string(replaced.count) + " (" +
                              replaced.places + ")")
              << '\n';
  }
}

// A line after the summary: one line each, whatever value it echoes.
void print_warning(std::string_view message) {
  std::cout << "⚠️ " << console_line(message) << '\n';
}

// The steps of the run, as users see them: configuration, list, document, file, check,
// summary. The document is written and checked in one pass: build_document checks its values
// and lays it out, write_document writes it into the file while the schema check sees each
// element, validate_document gives the check's verdict once the file is in place. The schema
// is loaded before that pass, but a schema that cannot be loaded is reported in its turn.
void convert() {
  SepaConfig config = load_config();
  DebtorList debtors = read_transactions(config.CSV_FILE);
  if (debtors.transactions.empty()) error("Keine Buchungen gefunden");
  refuse_example_members(config, debtors);
  // Looked for while the list is fresh from the disk, told after the summary.
  const std::optional<std::string> open_list = open_list_warning(config.CSV_FILE);
  const CharacterReplacements replaced = apply_bank_rules(config, debtors);
  check_output_target(config);
  const MessageSchema schema = load_message_schema(config);
  const PainDocument document = build_document(config, debtors);
  const SchemaFindings findings = write_document(config, document, schema.schema());
  validate_document(config, debtors.places, schema, findings);
  print_summary(config, debtors.count, debtors.total, replaced);
  if (!debtors.skipped_rows.empty()) std::cout << skipped_rows_notice(debtors.skipped_rows) << '\n';
  if (open_list) print_warning(*open_list);
}

void report_failure(std::string_view message) {
  std::cout << "❌ " << console_line(message) << '\n';
}

// The exit status, which is 1 also when standard output could not take every line (a full
// disk, a closed pipe): a summary that nobody could read is no success.
int status_after_printing(int status) {
  std::cout.flush();
  return std::cout.good() ? status : 1;
}

}  // namespace

int run() {
  prepare_console();
  // Before anything that allocates: even the setup below may find no memory.
  handle_memory_exhaustion(OUT_OF_MEMORY_LINE);
  try {
    handle_interruptions("❌ Abgebrochen durch das Signal ");
    prepare_xml_library();
    convert();
    return status_after_printing(0);
  } catch (const Failure& failure) {
    report_failure(failure.what());
  } catch (const std::bad_alloc&) {
    std::cout << OUT_OF_MEMORY_LINE;
  } catch (const std::exception& unexpected) {
    // A failure without a message of its own must still end as one line, never as a crash.
    report_failure(std::string("Unerwarteter Fehler: ") + unexpected.what());
  }
  return status_after_printing(1);
}

}  // namespace lastschrift
