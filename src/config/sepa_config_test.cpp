// Tests of taking the creditor's settings from config.ini and checking them.
#include "config/sepa_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "testing/failure_of.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

// Feeds config_from_text with generated config.ini texts and compares either one field of the
// result or the exact failure message. sepa_text starts from the valid settings in COMPLETE and
// applies a test's changes, so that a case differs from a working file only in what it is about.
// The fixed TODAY keeps the date rules independent of the clock; the tests of load_config and
// current_local_date use the real date and, for the file, a scratch directory. failure_of yields
// "(kein Fehler)" when the call goes through.
constexpr std::string_view TODAY = "2031-02-03";

// These settings pass the checks made under ISO. COLLECTION_DATE lies before TODAY, so a test that
// is meant to pass under GBIC has to replace it.
const std::pair<std::string_view, std::string_view> COMPLETE[] = {
    {"PAIN_VERSION", "pain.008.001.08"},
    {"CSV_FILE", "mitglieder.csv"},
    {"OUT_FILE", "output/lastschrift.xml"},
    {"CREDITOR_NAME", "Turnverein Beispiel e.V."},
    {"CREDITOR_IBAN", "DE89370400440532013000"},
    {"CREDITOR_BIC", "COBADEFFXXX"},
    {"CREDITOR_ID", "DE98ZZZ09999999999"},
    {"MSG_ID", "MSG-2024-001"},
    {"PMT_INF_ID", "PMT-2024-001"},
    {"COLLECTION_DATE", "2024-07-01"},
    {"SEQ_TYPE", "RCUR"},
};

using Change = std::pair<std::string_view, std::optional<std::string_view>>;

// Section [SEPA] with all keys of COMPLETE, each replaced or (nullopt) dropped as
// `changes` say; changed keys not in COMPLETE are added at the end.
std::string sepa_text(std::vector<Change> changes = {}) {
  // This header line is seven characters long including the line break. Some cases cut it off with
  // substr(7) to put the same keys under another header, so the two must change together.
  std::string text = "[SEPA]\n";
  auto line = [&](std::string_view key, std::optional<std::string_view> value) {
    // A nullopt writes no line at all, which is how a key is made absent; an empty value still
    // writes "KEY = ".
    if (value) text += std::string(key) + " = " + std::string(*value) + "\n";
  };
  for (auto [key, value] : COMPLETE) {
    std::optional<std::string_view> written = value;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      if (it->first == key) {
        written = it->second;
        // Erasing invalidates the iterator, so the loop is left at once. It also keeps the change
        // from being written again at the end. Only the first change for a key is used in place; a
        // second one for the same key would be appended as another line.
        changes.erase(it);
        break;
      }
    }
    line(key, written);
  }
  // What is left names keys outside COMPLETE, such as BANK_RULES or IMPORT_CSV_FILE. One with
  // nullopt adds nothing here.
  for (const Change& added : changes) line(added.first, added.second);
  return text;
}

// XSD_FILE is the one field compared here that has no key of its own: it is built from
// PAIN_VERSION.
TEST(ConfigFromText, FillsEveryField) {
  const SepaConfig config = config_from_text(sepa_text(), TODAY);
  EXPECT_EQ(config.PAIN_VERSION, "pain.008.001.08");
  EXPECT_EQ(config.CSV_FILE, "mitglieder.csv");
  EXPECT_EQ(config.OUT_FILE, "output/lastschrift.xml");
  EXPECT_EQ(config.XSD_FILE, "xsd/pain.008.001.08.xsd");
  EXPECT_EQ(config.CREDITOR_NAME, "Turnverein Beispiel e.V.");
  EXPECT_EQ(config.CREDITOR_IBAN, "DE89370400440532013000");
  EXPECT_EQ(config.CREDITOR_BIC, "COBADEFFXXX");
  EXPECT_EQ(config.CREDITOR_ID, "DE98ZZZ09999999999");
  EXPECT_EQ(config.MSG_ID, "MSG-2024-001");
  EXPECT_EQ(config.PMT_INF_ID, "PMT-2024-001");
  EXPECT_EQ(config.COLLECTION_DATE, "2024-07-01");
  EXPECT_EQ(config.SEQ_TYPE, "RCUR");
}

// The pointer to member lets one loop compare a different field for each case. The text is owned
// because sepa_text returns temporaries, whereas `expected` may be a view, as it points to
// literals or TODAY.
struct FieldCase {
  std::string_view what;
  std::string text;
  std::string SepaConfig::*field;
  std::string_view expected;
};

// Some rows show more than the field they compare. FNAL in DEFAULT would fail the SEQ_TYPE check,
// so passing proves that the value in SEPA won. "50%" and "%(kaputt" would be malformed if they
// were taken, so passing proves that values are examined only when a key is asked for. "heute"
// gets through because dates are not checked under ISO.
TEST(ConfigFromText, TakesValuesAsTheFileDefinesThem) {
  const FieldCase cases[] = {
      {"keys in lower and mixed case",
       "[SEPA]\npain_version = p.1\nCsv_File: a.csv\nout_file = o\ncreditor_name = N\n"
       "creditor_iban = DE89370400440532013000\ncreditor_bic = COBADEFFXXX\ncreditor_id = I\n"
       "msg_id = M\npmt_inf_id = P\ncollection_date = 2024-07-01\nseq_type = FRST\n",
       &SepaConfig::CSV_FILE, "a.csv"},
      {"TODAY", sepa_text({{"COLLECTION_DATE", "TODAY"}}), &SepaConfig::COLLECTION_DATE, TODAY},
      {"Today", sepa_text({{"COLLECTION_DATE", "Today"}}), &SepaConfig::COLLECTION_DATE, TODAY},
      {"today", sepa_text({{"COLLECTION_DATE", "today"}}), &SepaConfig::COLLECTION_DATE, TODAY},
      {"other dates stay as written", sepa_text({{"COLLECTION_DATE", "heute"}}),
       &SepaConfig::COLLECTION_DATE, "heute"},
      {"today with more text stays", sepa_text({{"COLLECTION_DATE", "today!"}}),
       &SepaConfig::COLLECTION_DATE, "today!"},
      {"IMPORT_CSV_FILE replaces CSV_FILE", sepa_text({{"IMPORT_CSV_FILE", "import.tsv"}}),
       &SepaConfig::CSV_FILE, "import.tsv"},
      {"empty IMPORT_CSV_FILE leaves CSV_FILE", sepa_text({{"IMPORT_CSV_FILE", ""}}),
       &SepaConfig::CSV_FILE, "mitglieder.csv"},
      {"IBAN in paper form taken in electronic form",
       sepa_text({{"CREDITOR_IBAN", "de89 3704 0044 0532 0130 00"}}), &SepaConfig::CREDITOR_IBAN,
       "DE89370400440532013000"},
      {"PAIN_VERSION unchecked in the schema path", sepa_text({{"PAIN_VERSION", "../x y"}}),
       &SepaConfig::XSD_FILE, "xsd/../x y.xsd"},
      {"%% in the creditor name", sepa_text({{"CREDITOR_NAME", "100%% Verein"}}),
       &SepaConfig::CREDITOR_NAME, "100% Verein"},
      {"references between keys", sepa_text({{"MSG_ID", "%(verein)s-2024"}, {"VEREIN", "TVB"}}),
       &SepaConfig::MSG_ID, "TVB-2024"},
      {"PAIN_VERSION from DEFAULT",
       "[DEFAULT]\nPAIN_VERSION = pain.008.001.02\n" + sepa_text({{"PAIN_VERSION", std::nullopt}}),
       &SepaConfig::XSD_FILE, "xsd/pain.008.001.02.xsd"},
      {"SEPA overrides DEFAULT", "[DEFAULT]\nSEQ_TYPE = FNAL\n" + sepa_text(),
       &SepaConfig::SEQ_TYPE, "RCUR"},
      {"other sections and untaken keys are ignored",
       "[Andere]\nx = 50%\n[SEPA]\n" + sepa_text({{"EXTRA", "%(kaputt"}}).substr(7),
       &SepaConfig::SEQ_TYPE, "RCUR"},
  };
  for (const FieldCase& c : cases) {
    std::string value;
    // A failure leaves `value` empty. The message is compared first, so the output gives the
    // reason ahead of the mismatch in the field.
    const std::string message =
        failure_of([&] { value = config_from_text(c.text, TODAY).*c.field; });
    EXPECT_EQ(message, "(kein Fehler)") << c.what;
    EXPECT_EQ(value, c.expected) << c.what;
  }
}

// The message is compared whole, so a change of wording in the code has to be repeated in these
// cases.
struct FailureCase {
  std::string_view what;
  std::string text;
  std::string_view message;
};

// Several rows hold two faults at once to pin down which is told first. With IBAN "DE00" and no
// SEQ_TYPE the absent key wins, because all keys are taken before a check starts. With OUT_FILE
// absent and MSG_ID malformed, OUT_FILE wins because it is taken earlier. Positions in messages
// count from one: in "100% Verein" the percent sign is at place 4.
TEST(ConfigFromText, EndsTheRunOnTheFirstProblem) {
  const FailureCase cases[] = {
      {"empty file", "", "Sektion [SEPA] fehlt in config.ini"},
      {"section in lower case", "[sepa]\n" + sepa_text().substr(7),
       "Sektion [SEPA] fehlt in config.ini"},
      {"only DEFAULT", "[DEFAULT]\n" + sepa_text().substr(7), "Sektion [SEPA] fehlt in config.ini"},
      {"file with a byte-order mark", "\xEF\xBB\xBF" + sepa_text(),
       "config.ini beginnt mit einer Byte-Order-Mark (BOM); bitte im Editor mit Codierung "
       "„UTF-8“ statt „UTF-8 mit BOM“ speichern"},
      {"malformed file is reported before the section is missing", "[X]\nkaputt",
       "config.ini, Zeile 2: ungültige Zeile: kaputt"},
      {"IMPORT_CSV_FILE does not stand in for CSV_FILE",
       sepa_text({{"CSV_FILE", std::nullopt}, {"IMPORT_CSV_FILE", "import.tsv"}}),
       "Schlüssel CSV_FILE fehlt in Sektion [SEPA] der config.ini"},
      {"absent key before a failing check",
       sepa_text({{"CREDITOR_IBAN", "DE00"}, {"SEQ_TYPE", std::nullopt}}),
       "Schlüssel SEQ_TYPE fehlt in Sektion [SEPA] der config.ini"},
      {"wrong IBAN", sepa_text({{"CREDITOR_IBAN", "DE89370400440532013001"}}),
       "Ungültige IBAN: DE89370400440532013001"},
      {"BIC in lower case", sepa_text({{"CREDITOR_BIC", "cobadeffxxx"}}),
       "Ungültiger BIC: cobadeffxxx"},
      {"SEQ_TYPE in lower case", sepa_text({{"SEQ_TYPE", "rcur"}}),
       "Ungültiger SEQ_TYPE: rcur. Erlaubt sind: 'FRST', 'RCUR' oder 'OOFF'."},
      {"SEQ_TYPE FNAL", sepa_text({{"SEQ_TYPE", "FNAL"}}),
       "Ungültiger SEQ_TYPE: FNAL. Erlaubt sind: 'FRST', 'RCUR' oder 'OOFF'."},
      {"IBAN checked before BIC",
       sepa_text({{"CREDITOR_IBAN", "DE00 1"}, {"CREDITOR_BIC", "x"}, {"SEQ_TYPE", "x"}}),
       "Ungültige IBAN: DE00 1"},
      {"BIC checked before SEQ_TYPE", sepa_text({{"CREDITOR_BIC", "x"}, {"SEQ_TYPE", "x"}}),
       "Ungültiger BIC: x"},
      {"single % in a taken value", sepa_text({{"CREDITOR_NAME", "100% Verein"}}),
       "config.ini: ungültiger Wert von CREDITOR_NAME: einzelnes '%' an Stelle 4"},
      {"malformed IMPORT_CSV_FILE is noticed", sepa_text({{"IMPORT_CSV_FILE", "%(nix)s"}}),
       "config.ini: ungültiger Wert von IMPORT_CSV_FILE: Verweis auf unbekannten Schlüssel nix"},
      {"keys are taken in order", sepa_text({{"OUT_FILE", std::nullopt}, {"MSG_ID", "%"}}),
       "Schlüssel OUT_FILE fehlt in Sektion [SEPA] der config.ini"},
  };
  for (const FailureCase& c : cases) {
    EXPECT_EQ(failure_of([&] { config_from_text(c.text, TODAY); }), c.message) << c.what;
  }
}

// An absent key, an empty value and "ISO" must all give the same result, and only the exact
// spelling "GBIC" the stricter one.
TEST(ConfigFromText, BankRulesAreIsoUnlessGbicIsAskedFor) {
  const struct {
    std::optional<std::string_view> value;
    BankRules expected;
  } cases[] = {
      {std::nullopt, BankRules::iso},
      {"", BankRules::iso},
      {"ISO", BankRules::iso},
      {"GBIC", BankRules::gbic},
  };
  for (const auto& c : cases) {
    // The date is set to "today" because the one in COMPLETE lies before TODAY and would end the
    // GBIC case with a failure. For the nullopt case sepa_text adds no BANK_RULES line.
    const std::string text = sepa_text({{"BANK_RULES", c.value}, {"COLLECTION_DATE", "today"}});
    EXPECT_EQ(config_from_text(text, TODAY).BANK_RULES, c.expected) << c.value.value_or("absent");
  }
  // Other case, longer words and combinations are refused, not matched in part: "GBIC5" does not
  // pass as "GBIC".
  for (std::string_view value : {"gbic", "iso", "Gbic", "DK", "GBIC5", "ISO GBIC"}) {
    EXPECT_EQ(failure_of([&] {
                config_from_text(sepa_text({{"BANK_RULES", value}}), TODAY);
              }),
              "config.ini, Schlüssel BANK_RULES: " + std::string(value) +
                  " ist kein erlaubter Wert; erlaubt sind ISO (nur das ISO-Schema) und GBIC "
                  "(dazu die Regeln der deutschen Banken)");
  }
}

// Settings that each break one of the German banks' rules.
const std::vector<Change> BREAKING_EVERY_BANK_RULE = {
    {"CREDITOR_ID", "DE98ZZZ09999999998"},
    {"CREDITOR_NAME", "Turnverein Musterstadt von 1887 e.V., Abteilung Leichtathletik u.Turnen"},
    {"MSG_ID", "TV_2027_01"},
    {"PMT_INF_ID", "/PMT"},
    {"COLLECTION_DATE", "2031-02-02"},
};

// The settings of BREAKING_EVERY_BANK_RULE from the `first` on, with BANK_RULES = `rules`.
std::string breaking_from(std::size_t first, std::string_view rules) {
  // Leaving out the first entries gives those keys back their valid values from COMPLETE, so the
  // first broken rule moves on by one each time. With `first` = 2, CREDITOR_ID and CREDITOR_NAME
  // are valid again and MSG_ID is the one reported. `first` must not exceed the size of the list;
  // the cast is there because iterator offsets are signed.
  std::vector<Change> changes(BREAKING_EVERY_BANK_RULE.begin() + static_cast<long>(first),
                              BREAKING_EVERY_BANK_RULE.end());
  // BANK_RULES is not a key of COMPLETE, so sepa_text writes it as the last line; its place in the
  // file does not affect the order of the checks.
  changes.emplace_back("BANK_RULES", rules);
  return sepa_text(changes);
}

// The messages stand in the same order as the entries of BREAKING_EVERY_BANK_RULE, and both are
// addressed by the same index. A rule added to one list needs its counterpart at the same place in
// the other. The later rules stay broken in each round, so a check moved forward in the code would
// show up as the wrong message.
TEST(ConfigFromText, GbicRefusesTheFirstBrokenBankRuleInTheirOrder) {
  const std::string_view expected[] = {
      "config.ini, Schlüssel CREDITOR_ID: DE98ZZZ09999999998: Prüfziffer stimmt nicht; bitte "
      "die Gläubiger-Identifikationsnummer mit dem Schreiben der Bundesbank vergleichen",
      "config.ini, Schlüssel CREDITOR_NAME: 71 Zeichen, deutsche Banken nehmen höchstens 70; "
      "bitte kürzen",
      "config.ini, Schlüssel MSG_ID: das Zeichen „_“ ist in einer Referenz nicht erlaubt; "
      "erlaubt sind A–Z, a–z, 0–9, Leerzeichen und / - ? : ( ) . , ' +",
      "config.ini, Schlüssel PMT_INF_ID: eine Referenz darf nicht mit „/“ beginnen oder enden "
      "und kein „//“ enthalten",
      "config.ini, Schlüssel COLLECTION_DATE: 2031-02-02 liegt in der Vergangenheit; bitte den "
      "Fälligkeitstag dieser Lastschrift eintragen",
  };
  for (std::size_t first = 0; first < std::size(expected); ++first) {
    EXPECT_EQ(failure_of([&] { config_from_text(breaking_from(first, "GBIC"), TODAY); }),
              expected[first]);
    // With the ISO schema alone none of them is a failure here.
    EXPECT_EQ(failure_of([&] { config_from_text(breaking_from(first, "ISO"), TODAY); }),
              "(kein Fehler)");
  }
}

TEST(ConfigFromText, GbicMeasuresTheCreditorNameAsWrittenIntoTheDocument) {
  // The date is "today" so that the name alone can cause a failure; the other settings of COMPLETE
  // satisfy the GBIC rules.
  const auto with_name = [](std::string name) {
    return failure_of([&] {
      config_from_text(
          sepa_text(
              {{"CREDITOR_NAME", name}, {"BANK_RULES", "GBIC"}, {"COLLECTION_DATE", "today"}}),
          TODAY);
    });
  };
  EXPECT_EQ(with_name(std::string(67, 'A') + "€"), "(kein Fehler)");  // 70 as "EUR"
  // The setting has only 69 characters, which would pass if it were counted as typed. As "EUR" the
  // last one counts three times: 68 + 3 = 71.
  EXPECT_EQ(with_name(std::string(68, 'A') + "€"),
            "config.ini, Schlüssel CREDITOR_NAME: 71 Zeichen, deutsche Banken nehmen höchstens "
            "70; bitte kürzen");
  // Exactly 70 is still allowed, so the limit is inclusive.
  EXPECT_EQ(with_name(std::string(70, 'A')), "(kein Fehler)");
  // "ş" is accepted because it can be written in Latin letters; a refusal needs a character for
  // which that fails.
  EXPECT_EQ(with_name("Turnverein Ayşe"), "(kein Fehler)");
  // The name consists of Greek letters throughout, yet the message shows just the first one
  // refused.
  EXPECT_EQ(with_name("Σύλλογος"),
            "config.ini, Schlüssel CREDITOR_NAME: das Zeichen „Σ“ nehmen deutsche Banken nicht "
            "an, und es hat keine lateinische Schreibweise; bitte in lateinischen Buchstaben "
            "schreiben");
}

// The day itself is the earliest date accepted; the day before, 2031-02-02, is refused in the test
// of the broken rules. "today" is replaced before the check and so passes like the written date.
TEST(ConfigFromText, GbicTakesTodayAndLaterAsCollectionDate) {
  for (std::string_view date : {"today", "2031-02-03", "2031-02-04"}) {
    EXPECT_EQ(
        failure_of([&] {
          config_from_text(sepa_text({{"COLLECTION_DATE", date}, {"BANK_RULES", "GBIC"}}), TODAY);
        }),
        "(kein Fehler)")
        << date;
  }
}

// Runs over COMPLETE, so a newly required key is covered here once it is added there. The other
// tests depend on that entry as well, since their texts would otherwise lack the key.
TEST(ConfigFromText, NamesEachAbsentRequiredKey) {
  for (const auto& entry : COMPLETE) {
    const std::string_view key = entry.first;
    EXPECT_EQ(failure_of([&] {
                config_from_text(sepa_text({{key, std::nullopt}}), TODAY);
              }),
              "Schlüssel " + std::string(key) + " fehlt in Sektion [SEPA] der config.ini");
  }
}

TEST_F(InScratchDirectory, LoadConfigReadsConfigIniOfTheWorkingDirectory) {
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // load_config opens it.
  std::ofstream("config.ini") << sepa_text({{"COLLECTION_DATE", "TODAY"}});
  // The date is read on both sides of the call because midnight may pass in between; either day is
  // then a right answer.
  const std::string before = current_local_date();
  const SepaConfig config = load_config();
  const std::string after = current_local_date();
  EXPECT_EQ(config.CREDITOR_NAME, "Turnverein Beispiel e.V.");
  EXPECT_TRUE(config.COLLECTION_DATE == before || config.COLLECTION_DATE == after)
      << config.COLLECTION_DATE;
}

TEST_F(InScratchDirectory, LoadConfigTreatsAnAbsentFileAsOneWithoutSections) {
  EXPECT_EQ(failure_of([] { load_config(); }), "Sektion [SEPA] fehlt in config.ini");
  // A directory of that name exists but cannot be read as a file. It has to lead to the same
  // message as no file at all.
  std::filesystem::create_directory("config.ini");
  EXPECT_EQ(failure_of([] { load_config(); }), "Sektion [SEPA] fehlt in config.ini");
}

TEST(CurrentLocalDate, IsTheLocalCalendarDayInIsoForm) {
  const std::string today = current_local_date();
  // Asserted rather than expected: the indexing and the substr calls further down count on ten
  // characters.
  ASSERT_EQ(today.size(), 10u);
  for (std::size_t i = 0; i < today.size(); ++i) {
    if (i == 4 || i == 7) {
      EXPECT_EQ(today[i], '-') << today;
    } else {
      EXPECT_TRUE(today[i] >= '0' && today[i] <= '9') << today;
    }
  }
  using namespace std::chrono;
  // Cuts at the fixed places of YYYY-MM-DD: four characters from 0, two from 5 and two from 8.
  const year_month_day local{year{std::stoi(today.substr(0, 4))},
                             month{static_cast<unsigned>(std::stoi(today.substr(5, 2)))},
                             day{static_cast<unsigned>(std::stoi(today.substr(8, 2)))}};
  // Rejects days that the calendar does not have, such as 30 February, before the date is
  // converted to a day count.
  ASSERT_TRUE(local.ok()) << today;
  // The local day is never more than one day away from the day in UTC.
  const auto utc_day = floor<days>(system_clock::now());
  // Both sides are whole days, so the difference is a number of days. It is negative where local
  // time is still on the day before UTC, hence the absolute value below.
  const auto distance = sys_days{local} - utc_day;
  EXPECT_LE(std::abs(distance.count()), 1) << today;
}

}  // namespace
}  // namespace lastschrift
