// Fuzz target for the INI reader: parse any text, then take every key the text seems to
// define, the program's own keys and some absent ones from every section it seems to
// have, each in two letter cases, which must give the same outcome.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "config/ini_file.h"
#include "fuzz_check.h"

namespace {

using lastschrift::Failure;
using lastschrift::IniFile;

constexpr std::size_t MAX_SECTIONS = 16;
constexpr std::size_t MAX_KEYS = 48;
// The reader allows 64 MiB per expanded value; stop taking values beyond this in total so
// one input cannot make thousands of such expansions.
constexpr std::size_t EXPANDED_BUDGET = std::size_t{128} << 20;

constexpr std::string_view PROGRAM_KEYS[] = {"PAIN_VERSION", "CSV_FILE",        "IMPORT_CSV_FILE",
                                             "OUT_FILE",     "CREDITOR_NAME",   "CREDITOR_IBAN",
                                             "CREDITOR_BIC", "CREDITOR_ID",     "MSG_ID",
                                             "PMT_INF_ID",   "COLLECTION_DATE", "SEQ_TYPE"};
constexpr std::string_view ABSENT_KEYS[] = {"", "NO_SUCH_KEY", "%", "a b"};
constexpr std::string_view SECTIONS[] = {"SEPA", "DEFAULT", "sepa", "NO_SUCH_SECTION", ""};

std::string_view trim_ascii(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string ascii_case(std::string_view text, bool upper) {
  std::string result(text);
  for (char& c : result) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// Section names and keys as the lines of `text` appear to write them; a rough guess is
// enough, since names that do not exist are asked for on purpose as well.
struct Names {
  std::set<std::string, std::less<>> sections{std::begin(SECTIONS), std::end(SECTIONS)};
  std::set<std::string, std::less<>> keys{std::begin(PROGRAM_KEYS), std::end(PROGRAM_KEYS)};
};

Names guess_names(std::string_view text) {
  Names names;
  names.keys.insert(std::begin(ABSENT_KEYS), std::end(ABSENT_KEYS));
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim_ascii(text.substr(pos, end - pos));
    pos = end + 1;
    const std::size_t close = line.rfind(']');
    if (line.starts_with('[') && close != std::string_view::npos && close > 0) {
      if (names.sections.size() < MAX_SECTIONS) names.sections.emplace(line.substr(1, close - 1));
    } else if (const std::size_t separator = line.find_first_of("=:");
               separator != std::string_view::npos && names.keys.size() < MAX_KEYS) {
      names.keys.emplace(trim_ascii(line.substr(0, separator)));
    }
  }
  return names;
}

// A value, or the fact that taking it ended the run.
struct Outcome {
  bool failed = false;
  std::optional<std::string> value;
  bool operator==(const Outcome&) const = default;
};

Outcome take(const IniFile& ini, std::string_view section, std::string_view key) {
  try {
    return Outcome{false, ini.get(section, key)};
  } catch (const Failure&) {
    return Outcome{true, std::nullopt};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<IniFile> ini;
  try {
    ini.emplace(IniFile::parse(text, "config.ini"));
  } catch (const Failure&) {
    return 0;
  }
  const Names names = guess_names(text);
  std::size_t expanded = 0;
  for (const std::string& section : names.sections) {
    const bool exists = section == "DEFAULT" || ini->has_section(section);
    for (const std::string& key : names.keys) {
      if (expanded > EXPANDED_BUDGET) return 0;
      const Outcome lower = take(*ini, section, ascii_case(key, false));
      const Outcome upper = take(*ini, section, ascii_case(key, true));
      FUZZ_CHECK(lower == upper);
      if (!exists) FUZZ_CHECK(!lower.failed && !lower.value);
      if (lower.value) expanded += 2 * lower.value->size();
      if (!exists) continue;
      // A key of DEFAULT is visible in every section.
      const Outcome fallback = take(*ini, "DEFAULT", key);
      if (fallback != Outcome{}) FUZZ_CHECK(lower != Outcome{});
      if (fallback.value) expanded += fallback.value->size();
    }
  }
  return 0;
}
