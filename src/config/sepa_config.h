// The creditor's settings from section [SEPA] of config.ini, and their checks.
#pragma once

#include <string>
#include <string_view>

#include "rules/bank_rules.h"

namespace lastschrift {

// The configuration file, in the working directory.
inline constexpr char CONFIG_FILE[] = "config.ini";

// Settings of section SEPA, all as text, used exactly as read.
struct SepaConfig {
  std::string PAIN_VERSION;
  std::string CSV_FILE;  // IMPORT_CSV_FILE when that is set and not empty
  std::string OUT_FILE;
  std::string XSD_FILE;  // "xsd/" + PAIN_VERSION + ".xsd"
  std::string CREDITOR_NAME;
  std::string CREDITOR_IBAN;
  std::string CREDITOR_BIC;
  std::string CREDITOR_ID;
  std::string MSG_ID;
  std::string PMT_INF_ID;
  std::string COLLECTION_DATE;  // YYYY-MM-DD; "today" in any case becomes the local date
  std::string SEQ_TYPE;
  BankRules BANK_RULES = BankRules::iso;  // optional key: ISO (also absent or empty) or GBIC
};

// Reads config.ini in the working directory (absent or unopenable: no sections), fills
// the SepaConfig and checks creditor IBAN, BIC and sequence type, and with BANK_RULES =
// GBIC also CREDITOR_ID, CREDITOR_NAME, MSG_ID, PMT_INF_ID and COLLECTION_DATE by the
// German banks' rules, in this order; ends the run on the first failure.
SepaConfig load_config();

// The same from the file's text; `today` (YYYY-MM-DD) replaces a COLLECTION_DATE of "today"
// and is the day before which GBIC refuses a COLLECTION_DATE.
SepaConfig config_from_text(std::string_view text, std::string_view today);

// The current local date as YYYY-MM-DD.
std::string current_local_date();

}  // namespace lastschrift
