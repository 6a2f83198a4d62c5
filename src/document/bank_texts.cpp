// The German banks' rules on the records, and their characters in the document's texts.
#include "document/bank_texts.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/further_rows.h"
#include "base/text.h"
#include "rules/bank_characters.h"
#include "rules/bank_rules.h"

namespace lastschrift {
namespace {

// Why one value of a record fails a rule.
struct FieldProblem {
  Column column;
  std::string reason;
};

using RecordCheck = std::optional<FieldProblem> (*)(const Transaction&);

// The texts written in the banks' characters.
constexpr Column REWRITTEN_COLUMNS[] = {Column::name, Column::remittance_text};

std::size_t limit_of(Column column) {
  return column == Column::name ? BANK_NAME_MAX_CHARACTERS : BANK_REMITTANCE_MAX_CHARACTERS;
}

std::optional<FieldProblem> length_failure(const Transaction& transaction) {
  for (Column column : REWRITTEN_COLUMNS) {
    const std::string_view text = transaction.text(column);
    const std::optional<BankText> written = to_bank_characters(text);
    const std::size_t characters = count_characters(written ? written->text : text);
    if (auto problem = length_problem(characters, limit_of(column))) {
      return FieldProblem{column, std::move(*problem)};
    }
  }
  return std::nullopt;
}

std::optional<FieldProblem> reference_failure(const Transaction& transaction) {
  for (Column column : {Column::mandate_reference, Column::end_to_end_reference}) {
    if (auto problem = reference_problem(transaction.text(column))) {
      return FieldProblem{column, std::move(*problem)};
    }
  }
  return std::nullopt;
}

std::optional<FieldProblem> amount_failure(const Transaction& transaction) {
  if (auto problem = bank_amount_problem(transaction.amount())) {
    return FieldProblem{Column::amount, std::move(*problem)};
  }
  return std::nullopt;
}

// Why the banks refuse `character` in a cell of the list. A line break or a tab in a cell
// (Alt+Enter in Excel and LibreOffice) is told by its name, for what is asked of it.
std::string refused_character_reason(char32_t character) {
  const std::string code = show_character(character);
  if (character == U'\n' || character == U'\r') {
    return "einen Zeilenumbruch (" + code +
           ") nehmen deutsche Banken nicht an; bitte ihn in der Zelle durch ein Leerzeichen "
           "ersetzen";
  }
  if (character == U'\t') {
    return "einen Tabulator (" + code +
           ") nehmen deutsche Banken nicht an; bitte ihn in der Zelle durch ein Leerzeichen "
           "ersetzen";
  }
  return "das Zeichen " + code +
         " nehmen deutsche Banken nicht an, und es hat keine lateinische Schreibweise; bitte in "
         "lateinischen Buchstaben schreiben oder entfernen";
}

std::optional<FieldProblem> character_failure(const Transaction& transaction) {
  for (Column column : REWRITTEN_COLUMNS) {
    const std::optional<BankText> written = to_bank_characters(transaction.text(column));
    if (written && written->refused) {
      return FieldProblem{column, refused_character_reason(*written->refused)};
    }
  }
  return std::nullopt;
}

// The rules on the records, in the order in which their failures are told.
constexpr RecordCheck RECORD_RULES[] = {length_failure, reference_failure, amount_failure,
                                        character_failure};

// Ends the run when `check` fails at any record: its first place, then the further rows.
void refuse_failing_records(const DebtorList& list, RecordCheck check) {
  std::optional<std::string> first;
  std::vector<std::size_t> further;
  for (std::size_t index = 0; index < list.transactions.size(); ++index) {
    std::optional<FieldProblem> problem = check(list.transactions[index]);
    if (!problem) continue;
    if (first) {
      further.push_back(list.places.row(index));
    } else {
      first = list.places.of_value(index, problem->column) + ": " + problem->reason;
    }
  }
  if (first) error(*first + further_rows(further));
}

// Collects the replacements of every text and words the first few places.
class ReplacementLog {
 public:
  void add(const std::string& place, const std::vector<Replacement>& replacements) {
    if (replacements.empty()) return;  // only written in composed form
    result_.count += replacements.size();
    if (places_ == REPLACEMENT_PLACES_SHOWN) {
      more_places_ = true;
      return;
    }
    if (!result_.places.empty()) result_.places += "; ";
    result_.places += place + ": " + pairs(replacements);
    ++places_;
  }

  CharacterReplacements finish() && {
    if (more_places_) result_.places += "; …";
    return std::move(result_);
  }

 private:
  // "„ş“ → „s“, „é“ → „e“", each pair once.
  static std::string pairs(const std::vector<Replacement>& replacements) {
    std::vector<const Replacement*> shown;
    bool more = false;
    for (const Replacement& replacement : replacements) {
      bool seen = false;
      for (const Replacement* earlier : shown) {
        seen = seen || (earlier->from == replacement.from && earlier->to == replacement.to);
      }
      if (seen) continue;
      if (shown.size() == REPLACEMENTS_SHOWN_PER_PLACE) {
        more = true;
        break;
      }
      shown.push_back(&replacement);
    }
    std::string text;
    for (const Replacement* replacement : shown) {
      if (!text.empty()) text += ", ";
      text += "„" + replacement->from + "“ → „" + std::string(replacement->to) + "“";
    }
    return more ? text + ", …" : text;
  }

  CharacterReplacements result_;
  std::size_t places_ = 0;
  bool more_places_ = false;
};

std::string short_place(std::size_t row, Column column) {
  return "Zeile " + std::to_string(row) + ", Spalte " + std::string(column_name(column));
}

}  // namespace

CharacterReplacements apply_bank_rules(SepaConfig& config, DebtorList& list) {
  if (config.BANK_RULES != BankRules::gbic) return {};
  for (RecordCheck rule : RECORD_RULES) refuse_failing_records(list, rule);

  ReplacementLog log;
  if (std::optional<BankText> name = to_bank_characters(config.CREDITOR_NAME)) {
    log.add("config.ini, Schlüssel CREDITOR_NAME", name->replacements);
    config.CREDITOR_NAME = std::move(name->text);
  }
  for (std::size_t index = 0; index < list.transactions.size(); ++index) {
    Transaction& transaction = list.transactions[index];
    TransactionValues values = transaction.values();
    std::optional<BankText> written[std::size(REWRITTEN_COLUMNS)];
    bool rewritten = false;
    for (std::size_t which = 0; which < std::size(REWRITTEN_COLUMNS); ++which) {
      const Column column = REWRITTEN_COLUMNS[which];
      written[which] = to_bank_characters(transaction.text(column));
      if (!written[which]) continue;
      log.add(short_place(list.places.row(index), column), written[which]->replacements);
      (column == Column::name ? values.name : values.remittance_text) = written[which]->text;
      rewritten = true;
    }
    // A record's texts stay together: a rewritten record is kept anew as a whole.
    if (rewritten) transaction = Transaction(values, list.texts);
  }
  return std::move(log).finish();
}

}  // namespace lastschrift
