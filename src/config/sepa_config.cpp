// Taking the creditor's settings from section [SEPA] of config.ini and checking them.
#include "config/sepa_config.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "base/failure.h"
#include "base/text.h"
#include "config/ini_file.h"
#include "platform/input_file.h"
#include "platform/local_date.h"
#include "rules/bank_characters.h"
#include "rules/bank_rules.h"
#include "rules/codes.h"

namespace lastschrift {
namespace {

// Turns the text of config.ini into a filled SepaConfig, or ends the run with a German message
// about the first problem met. load_config supplies the file's text and the local date to
// config_from_text, which parses, takes the keys in a fixed order, derives the schema path and
// resolves "today" before a creditor check runs. IBAN, BIC and sequence type are checked under
// both values of BANK_RULES; the German banks' rules follow, and only for GBIC. The order of these
// steps decides which of several problems is reported.
constexpr std::string_view SECTION = "SEPA";

// An absent key ends the run, so the dereference relies on error not returning. An empty value
// counts as present and is handed on.
std::string take(const IniFile& ini, std::string_view key) {
  std::optional<std::string> value = ini.get(SECTION, key);
  if (!value) error("Schlüssel " + std::string(key) + " fehlt in Sektion [SEPA] der config.ini");
  return std::move(*value);
}

// The length test comes first so that the loop may index value up to 4: "TODAY" matches, while
// "today!" has six characters and is left alone.
bool means_today(std::string_view value) {
  if (value.size() != 5) return false;
  constexpr std::string_view TODAY = "today";
  for (std::size_t i = 0; i < TODAY.size(); ++i) {
    if (ascii_lower(value[i]) != TODAY[i]) return false;
  }
  return true;
}

BankRules bank_rules(const IniFile& ini) {
  const std::optional<std::string> value = ini.get(SECTION, "BANK_RULES");
  if (!value || value->empty() || *value == "ISO") return BankRules::iso;
  // Compared in exact case, so "gbic" ends the run instead of quietly falling back to ISO.
  if (*value == "GBIC") return BankRules::gbic;
  error("config.ini, Schlüssel BANK_RULES: " + *value +
        " ist kein erlaubter Wert; erlaubt sind ISO (nur das ISO-Schema) und GBIC (dazu die "
        "Regeln der deutschen Banken)");
}

void refuse_if(std::string_view key, const std::optional<std::string>& problem) {
  if (problem) error("config.ini, Schlüssel " + std::string(key) + ": " + *problem);
}

// The creditor's name as it will stand in the document: its length there, and no character
// without a Latin form.
std::optional<std::string> creditor_name_problem(const std::string& name) {
  const std::optional<BankText> written = to_bank_characters(name);
  const std::string_view text = written ? std::string_view(written->text) : name;
  // Length is measured on the converted text, which can be longer than the setting: 68 letters and
  // "€" make 71 characters, since "€" is written "EUR". A name that is too long is reported before
  // a refused character.
  if (auto too_long = length_problem(count_characters(text), BANK_NAME_MAX_CHARACTERS)) {
    return too_long;
  }
  if (written && written->refused) {
    return "das Zeichen " + show_character(*written->refused) +
           " nehmen deutsche Banken nicht an, und es hat keine lateinische Schreibweise; bitte "
           "in lateinischen Buchstaben schreiben";
  }
  return std::nullopt;
}

// The German banks' rules on the settings, in the order in which their failures are told.
void check_bank_rules(const SepaConfig& config, std::string_view today) {
  refuse_if("CREDITOR_ID", creditor_id_problem(config.CREDITOR_ID));
  refuse_if("CREDITOR_NAME", creditor_name_problem(config.CREDITOR_NAME));
  refuse_if("MSG_ID", reference_problem(config.MSG_ID));
  refuse_if("PMT_INF_ID", reference_problem(config.PMT_INF_ID));
  refuse_if("COLLECTION_DATE", collection_date_problem(config.COLLECTION_DATE, today));
}

void check_creditor(const SepaConfig& config) {
  if (!validate_iban(config.CREDITOR_IBAN)) error("Ungültige IBAN: " + config.CREDITOR_IBAN);
  if (!validate_bic(config.CREDITOR_BIC)) error("Ungültiger BIC: " + config.CREDITOR_BIC);
  if (!validate_seq_type(config.SEQ_TYPE)) {
    error("Ungültiger SEQ_TYPE: " + config.SEQ_TYPE +
          ". Erlaubt sind: 'FRST', 'RCUR' oder 'OOFF'.");
  }
}

}  // namespace

SepaConfig config_from_text(std::string_view text, std::string_view today) {
  const IniFile ini = IniFile::parse(text, "config.ini");
  if (!ini.has_section(SECTION)) error("Sektion [SEPA] fehlt in config.ini");

  SepaConfig config;
  config.PAIN_VERSION = take(ini, "PAIN_VERSION");
  config.CSV_FILE = take(ini, "CSV_FILE");
  // CSV_FILE has been taken already, so it stays a required key even where IMPORT_CSV_FILE
  // replaces its value.
  std::optional<std::string> import_file = ini.get(SECTION, "IMPORT_CSV_FILE");
  if (import_file && !import_file->empty()) config.CSV_FILE = std::move(*import_file);
  config.OUT_FILE = take(ini, "OUT_FILE");
  config.XSD_FILE = "xsd/" + config.PAIN_VERSION + ".xsd";

  config.CREDITOR_NAME = take(ini, "CREDITOR_NAME");
  config.CREDITOR_IBAN = take(ini, "CREDITOR_IBAN");
  config.CREDITOR_BIC = take(ini, "CREDITOR_BIC");
  config.CREDITOR_ID = take(ini, "CREDITOR_ID");
  config.MSG_ID = take(ini, "MSG_ID");
  config.PMT_INF_ID = take(ini, "PMT_INF_ID");
  config.COLLECTION_DATE = take(ini, "COLLECTION_DATE");
  config.SEQ_TYPE = take(ini, "SEQ_TYPE");
  config.BANK_RULES = bank_rules(ini);
  // Must come before check_bank_rules, which would otherwise compare the word itself with a date.
  if (means_today(config.COLLECTION_DATE)) config.COLLECTION_DATE = today;

  check_creditor(config);
  // Follows the check so that a refused IBAN is quoted as typed, such as "DE00 1".
  config.CREDITOR_IBAN = electronic_iban(config.CREDITOR_IBAN);
  if (config.BANK_RULES == BankRules::gbic) check_bank_rules(config, today);
  return config;
}

SepaConfig load_config() {
  const std::optional<std::string> text = read_file_if_openable(CONFIG_FILE);
  return config_from_text(text ? *text : std::string(), current_local_date());
}

std::string current_local_date() {
  const std::optional<LocalDate> today = local_date_today();
  if (!today) error("Das heutige Datum lässt sich nicht bestimmen");
  // Three 32-bit ints take at most 11 characters each; with two hyphens and the closing zero that
  // makes 36, so nothing is cut off.
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", today->year, today->month, today->day);
  return text;
}

}  // namespace lastschrift
