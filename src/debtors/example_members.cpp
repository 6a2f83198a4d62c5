// The example members, and telling them from a club's own.
#include "debtors/example_members.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/file_identity.h"

namespace lastschrift {
namespace {

// One record a line; tools/make-template reads the string literals of this table.
constexpr ExampleMember EXAMPLE_MEMBERS[] = {
    // clang-format off
    {{"DE12500105170648489890", "INGDDEFFXXX", "48.00", "Müller, Jürgen", "TVM-M-0001", "15.03.2019", "TVM-2027-01-0001", "Mitgliedsbeitrag 2027"}},
    {{"DE83100900002735483902", "BEVODEBBXXX", "24.00", "Schäfer, Anna-Lena", "TVM-M-0002", "1.8.2021", "TVM-2027-01-0002", "Mitgliedsbeitrag 2027 (ermäßigt)"}},
    {{"DE61760260000004712819", "GENODEF1N02", "72.50", "Öztürk, Ayşe", "TVM-M-0003", "03.11.2022", "TVM-2027-01-0003", "Beitrag & Hallennutzung 2027"}},
    {{"DE65430609671144556677", "GENODEM1GLS", "36.00", "Weiß, Björn", "TVM-M-0004", "28.02.2024", "TVM-2027-01-0004", "Mitgliedsbeitrag 2027"}},
    {{"DE66700202700015202345", "HYVEDEMMXXX", "1000.00", "Bäckerei Sonnenschein GmbH", "TVM-M-0005", "01.12.2026", "TVM-2027-01-0005", "Spende Jugendabteilung 2027"}},
    // clang-format on
};

// The rows shown in full; more end in "und {n} weitere".
constexpr std::size_t ROWS_SHOWN = 10;

// Drops the space character only and raises only a to z, whatever the locale: "de12 5001" becomes
// "DE125001". Tabs and the bytes of umlauts stay as they are.
std::string compact_upper(std::string_view text) {
  std::string compact;
  for (const char character : text) {
    if (character == ' ') continue;
    compact +=
        character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
  }
  return compact;
}

// Both values have to match. One of them changed is enough for the creditor to count as a club's
// own, and the example members are then refused.
bool is_example_creditor(const SepaConfig& config) {
  return compact_upper(config.CREDITOR_IBAN) == EXAMPLE_CREDITOR_IBAN &&
         compact_upper(config.CREDITOR_ID) == EXAMPLE_CREDITOR_ID;
}

// "Zeile 2", "Zeile 2 und 3", "Zeile 2, 3, 4, 5 und 6", "Zeile 2, 3, … 11 und 7 weitere".
std::string rows_words(const std::vector<std::size_t>& rows) {
  // `rows` must not be empty, or the text would be a bare "Zeile ". For rows 2 to 13, ten are
  // shown and `more` is true, giving "Zeile 2, 3, … 11 und 2 weitere".
  const std::size_t shown = std::min(rows.size(), ROWS_SHOWN);
  const bool more = rows.size() > shown;
  std::string words = "Zeile ";
  for (std::size_t index = 0; index < shown; ++index) {
    // " und " goes before the last number only when no rows are left out; otherwise the closing
    // count brings its own.
    if (index > 0) words += index + 1 == shown && !more ? " und " : ", ";
    words += std::to_string(rows[index]);
  }
  if (more) words += " und " + std::to_string(rows.size() - shown) + " weitere";
  return words;
}

// The spreadsheet beside `path` with the other extension, when there is one.
std::optional<std::string> sibling_spreadsheet(const std::string& path) {
  static constexpr std::pair<std::string_view, std::string_view> OTHER[] = {{".xlsx", ".ods"},
                                                                            {".ods", ".xlsx"}};
  for (const auto& [own, other] : OTHER) {
    // A path that is nothing but the extension has no name to carry over and is skipped. The
    // ending is compared in exact case, so "liste.XLSX" finds no sibling.
    if (path.size() <= own.size() || !path.ends_with(own)) continue;
    std::string sibling = path.substr(0, path.size() - own.size()) + std::string(other);
    const std::optional<FoundFile> found = file_read_at(sibling);
    // A directory with the sibling's name does not count, as the message tells the user to enter
    // this path as CSV_FILE.
    if (found && found->kind == FileKind::regular) return sibling;
  }
  return std::nullopt;
}

}  // namespace

std::span<const ExampleMember> example_members() {
  // The table lives as long as the program, so callers may keep the span and its views.
  return EXAMPLE_MEMBERS;
}

// The table holds its IBANs in capitals without spaces, so only the argument is normalised. The
// mandate reference has to match exactly: "tvm-m-0001" is not an example member's.
bool is_example_member(std::string_view iban, std::string_view mandate_reference) {
  const std::string compact = compact_upper(iban);
  return std::any_of(
      std::begin(EXAMPLE_MEMBERS), std::end(EXAMPLE_MEMBERS), [&](const ExampleMember& member) {
        return member.iban() == compact && member.mandate_reference() == mandate_reference;
      });
}

void refuse_example_members(const SepaConfig& config, const DebtorList& list) {
  // With the example's own creditor data the example list may be converted, so the records are not
  // looked at.
  if (is_example_creditor(config)) return;
  std::vector<std::size_t> rows;
  for (std::size_t index = 0; index < list.transactions.size(); ++index) {
    const Transaction& record = list.transactions[index];
    if (is_example_member(record.iban(), record.mandate_reference())) {
      // The index is that of the record; places translates it into the row in the file, where the
      // first record below the header line is row 2.
      rows.push_back(list.places.row(index));
    }
  }
  if (rows.empty()) return;
  const bool one = rows.size() == 1;
  const std::string start =
      rows_words(rows) + (one ? " ist ein Beispielmitglied der Vorlage; bitte diese Zeile"
                              : " sind die Beispielmitglieder der Vorlage; bitte diese Zeilen");
  const std::string& file = list.places.table.file;
  // The other file is suggested only when the list has no member of the club's own. A single own
  // record leads to the plain message below, even if a sibling exists.
  if (rows.size() == list.transactions.size()) {
    if (const std::optional<std::string> sibling = sibling_spreadsheet(file)) {
      // error does not return, so the message after this block is reached only when no sibling was
      // named.
      error(start + " in " + file + " löschen oder, wenn die Mitglieder in " + *sibling +
            " stehen, in config.ini CSV_FILE = " + *sibling + " eintragen");
    }
  }
  error(start + " in " + file +
        " löschen: sie würden sonst unter den Gläubigerdaten des Vereins eingezogen");
}

}  // namespace lastschrift
