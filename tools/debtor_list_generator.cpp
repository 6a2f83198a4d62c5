// Made-up club members with German names, accounts, mandates and remittance texts.
#include "debtor_list_generator.h"

#include <array>

namespace lastschrift {
namespace {

// Builds a tab-separated list of invented members, and a config text to go with it, from fixed
// word tables and one seeded generator. append_debtor_list writes this header and then calls
// append_record per member, which appends its fields in the header's column order. A single
// SplitMix64 is passed by reference through all the helpers, so each draw moves the state for what
// follows. Adding, removing or reordering a draw, or resizing a table, therefore changes the data
// that a given seed yields.
constexpr std::string_view HEADER =
    "IBAN\tBIC\tBeitrag\tName,Vorname\tMandatsreferenz\tDatum_Mandatsunterschrift\t"
    "EndToEnd_Referenz\tVerwendungszweck\n";

constexpr std::string_view SURNAMES[] = {
    "Müller",   "Schmidt",  "Schneider", "Fischer",    "Weber",  "Meyer",   "Wagner",  "Becker",
    "Schulz",   "Hoffmann", "Schäfer",   "Koch",       "Bauer",  "Richter", "Klein",   "Wolf",
    "Schröder", "Neumann",  "Schwarz",   "Zimmermann", "Braun",  "Krüger",  "Hofmann", "Hartmann",
    "Lange",    "Schmitt",  "Werner",    "Schmitz",    "Krause", "Meier",   "Lehmann", "Köhler",
    "Weiß",     "Groß",     "Böhm",      "Voß",        "Strauß", "Jäger",   "Günther", "Öztürk",
    "Yılmaz",   "Kowalski", "Nguyen",    "Sommer",     "Brandt", "Haas",    "Schulze", "Fuchs",
    "Kühn",     "Möller"};

constexpr std::string_view FIRST_NAMES[] = {
    "Jürgen", "Björn",  "Özlem",      "Anna-Lena", "Hans-Jürgen", "Käthe",     "Sören",  "Jörg",
    "Bärbel", "Günter", "Maximilian", "Sophie",    "Lukas",       "Marie",     "Leon",   "Emma",
    "Felix",  "Mia",    "Jonas",      "Hannah",    "Paul",        "Lea",       "Ben",    "Lena",
    "Elias",  "Ayşe",   "Mehmet",     "Zoë",       "Frauke",      "Dörte",     "Ute",    "Klaus",
    "Heike",  "Uwe",    "Renée",      "Chloé",     "Marlene",     "Friedrich", "Gisela", "Hüseyin"};

// Mixes the 8-character and the 11-character form of a BIC. The choice is independent of the bank
// code in the record's IBAN.
constexpr std::string_view BICS[] = {"COBADEFFXXX", "DEUTDEFF",    "INGDDEFFXXX", "BEVODEBB",
                                     "GENODEF1N02", "GENODEM1GLS", "SSKMDEMMXXX", "HASPDEHHXXX",
                                     "BYLADEM1001", "PBNKDEFF",    "MARKDEF1100", "NOLADE21HAN",
                                     "DRESDEFF370", "HYVEDEMMXXX", "WELADED1STA"};

// Fees that clubs typically charge; the other records get an arbitrary amount.
constexpr std::string_view TYPICAL_FEES[] = {"12.50", "24.00", "36.00",  "48.00",  "60.00",
                                             "72.50", "96.00", "120.00", "150.00", "5.00"};

constexpr std::string_view PURPOSES[] = {"Mitgliedsbeitrag 2027",    "Jahresbeitrag 2027",
                                         "Beitrag 1. Halbjahr 2027", "Quartalsbeitrag Q1/2027",
                                         "Familienbeitrag 2027",     "Beitrag 2027"};

constexpr std::string_view DEPARTMENTS[] = {
    "Turnen",     "Fußball",   "Handball", "Leichtathletik", "Schwimmen",    "Tischtennis",
    "Volleyball", "Badminton", "Judo",     "Tanzsport",      "Kinderturnen", "Gymnastik"};

// Texts with quotation marks: written as quoted fields with doubled quotes. Purposes stay
// short enough that every remittance text has at most 100 characters.
constexpr std::string_view QUOTED_PURPOSES[] = {
    "Beitrag \"Jugend\" 2027", "Beitrag \"Senioren\" 2027", "Kurs \"Yoga am Morgen\" 2027"};

// Starts with a space because it is appended straight after the member number. The bare ampersand
// is a character that XML output has to escape.
constexpr std::string_view AMPERSAND_SUFFIX = " zzgl. Hallen- & Platzmiete";

// N is deduced from the array, so a table can grow or shrink without a separate count and the
// index stays below its length.
template <typename T, std::size_t N>
const T& pick(SplitMix64& random, const T (&choices)[N]) {
  return choices[random.below(N)];
}

// Appends `value` in decimal with at least `width` digits, zero-padded.
void append_number(std::string& out, std::uint64_t value, std::size_t width) {
  // 20 digits hold the largest 64-bit value, 18446744073709551615.
  std::array<char, 20> digits;
  std::size_t length = 0;
  // Digits come out lowest first and are copied backwards below. The body runs once even for 0,
  // which gives "0" rather than nothing.
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  // Value 5 with width 2 gets one zero and becomes "05"; a value longer than the width is written
  // in full, never cut.
  for (std::size_t pad = length; pad < width; ++pad) out += '0';
  while (length != 0) out += digits[--length];
}

void append_random_digits(std::string& out, std::size_t count, SplitMix64& random) {
  for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + random.below(10));
}

// ISO 7064 MOD 97-10 remainder of a digit string, folded digit by digit.
unsigned mod97(std::string_view digits, unsigned remainder = 0) {
  for (char digit : digits) remainder = (remainder * 10 + static_cast<unsigned>(digit - '0')) % 97;
  return remainder;
}

void append_amount(std::string& out, SplitMix64& random) {
  if (random.below(10) < 7) {
    out += pick(random, TYPICAL_FEES);
    return;
  }
  // Both ends are included: 100 to 50000 cents, that is 1.00 to 500.00.
  std::uint64_t cents = 100 + random.below(50000 - 100 + 1);
  append_number(out, cents / 100, 1);
  out += '.';
  // Width 2 keeps the leading zero of the cents: 12305 becomes "123.05", not "123.5".
  append_number(out, cents % 100, 2);
}

bool is_leap_year(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Months count from 1 to 12; any other value would index outside the table.
unsigned days_in_month(unsigned year, unsigned month) {
  constexpr unsigned DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

// A day that exists, 01.01.2000 to 31.12.2025, as DD.MM.YYYY.
void append_signature_date(std::string& out, SplitMix64& random) {
  unsigned year = 2000 + static_cast<unsigned>(random.below(26));
  unsigned month = 1 + static_cast<unsigned>(random.below(12));
  // Drawn last because its upper limit depends on the year and month, so 29 February appears only
  // in leap years.
  unsigned day = 1 + static_cast<unsigned>(random.below(days_in_month(year, month)));
  append_number(out, day, 2);
  out += '.';
  append_number(out, month, 2);
  out += '.';
  append_number(out, year, 4);
}

void append_iban(std::string& out, SplitMix64& random) {
  std::string digits;
  digits += static_cast<char>('1' + random.below(8));  // German bank codes start with 1 to 8
  // 7 digits complete the 8-digit bank code and 10 form the account number; the split below relies
  // on this total of 18.
  append_random_digits(digits, 7 + 10, random);
  out += german_iban(std::string_view(digits).substr(0, 8), std::string_view(digits).substr(8));
}

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// About one record in 50 mentions the hall with an ampersand, about one in 100 carries
// quotation marks and so is written as a quoted field.
void append_remittance_text(std::string& out, std::size_t member, SplitMix64& random) {
  // Decided before the text is built, because it selects the purpose table here and the quoting of
  // the finished text at the end.
  bool quoted = random.below(100) == 0;
  std::string text(quoted ? pick(random, QUOTED_PURPOSES) : pick(random, PURPOSES));
  text += " Abteilung ";
  text += pick(random, DEPARTMENTS);
  text += " Mitgliedsnr. ";
  append_number(text, member, 6);
  // The longest text with a six-digit member number has 26 + 11 + 14 + 14 + 6 + 27 = 98
  // characters, so longer table entries soon exceed the limit of 100.
  if (random.below(50) == 0) text += AMPERSAND_SUFFIX;
  if (quoted) {
    append_quoted(out, text);
  } else {
    out += text;
  }
}

// The member number makes the mandate reference and the end-to-end reference unique within a list.
// Each record takes 30 draws whichever branches are chosen: 18 for the IBAN, 1 for the BIC, 2 each
// for amount and name, 3 for the date and 4 for the text.
void append_record(std::string& out, std::size_t member, SplitMix64& random) {
  append_iban(out, random);
  out += '\t';
  out += pick(random, BICS);
  out += '\t';
  append_amount(out, random);
  out += '\t';
  out += pick(random, SURNAMES);
  out += ", ";
  out += pick(random, FIRST_NAMES);
  out += "\tMRF-";
  append_number(out, member, 6);
  out += '\t';
  append_signature_date(out, random);
  out += "\tE2E-2027-01-";
  append_number(out, member, 7);
  out += '\t';
  append_remittance_text(out, member, random);
  out += '\n';
}

}  // namespace

std::uint64_t SplitMix64::next() {
  // Only this addition changes the state; the steps below scramble a copy. Unsigned overflow wraps
  // modulo 2^64, which the algorithm relies on.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

std::string german_iban(std::string_view bank_code, std::string_view account) {
  // The check digits make "<bank><account>DE<check>" with letters as numbers (D=13,
  // E=14) leave remainder 1; "00" in their place gives 98 minus them.
  unsigned remainder = mod97("131400", mod97(account, mod97(bank_code)));
  // The remainder is 0 to 96, so the result is 98 down to 2 and fits two digits. Bank code
  // 37040044 with account 0532013000 leaves 9 and gives 89, hence "DE89".
  unsigned check = 98 - remainder;
  std::string iban = "DE";
  iban += static_cast<char>('0' + check / 10);
  iban += static_cast<char>('0' + check % 10);
  iban += bank_code;
  iban += account;
  return iban;
}

void append_debtor_list(std::string& out, std::size_t count, std::uint64_t seed) {
  SplitMix64 random(seed);
  // Reserves about 200 bytes per record up front to avoid repeated reallocation of a large list.
  // This is an estimate, not a limit.
  out.reserve(out.size() + HEADER.size() + count * 200);
  out += HEADER;
  // Members count from 1, and a count of 0 leaves just the header. Since the count never enters a
  // draw, a shorter list is the beginning of a longer one with the same seed.
  for (std::size_t member = 1; member <= count; ++member) append_record(out, member, random);
}

std::string generate_debtor_list(std::size_t count, std::uint64_t seed) {
  std::string out;
  append_debtor_list(out, count, seed);
  return out;
}

// The IBAN is computed by german_iban so that its check digits are right; the literals before and
// after it are joined around that string.
std::string generate_config_text() {
  return "# Einstellungen für einen Messlauf mit erfundenen Mitgliedern.\n"
         "[SEPA]\n"
         "PAIN_VERSION = pain.008.001.08\n"
         "CSV_FILE = mitglieder.tsv\n"
         "IMPORT_CSV_FILE =\n"
         "OUT_FILE = output/lastschrift.xml\n"
         "CREDITOR_NAME = Sportverein Grün-Weiß Musterstadt e.V.\n"
         "CREDITOR_IBAN = " +
         german_iban("37040044", "0532013000") +
         "\n"
         "CREDITOR_BIC = COBADEFFXXX\n"
         "CREDITOR_ID = DE98ZZZ09999999999\n"
         "MSG_ID = SVGW-2027-01\n"
         "PMT_INF_ID = SVGW-2027-01-BEITRAG\n"
         "COLLECTION_DATE = 2027-01-15\n"
         "SEQ_TYPE = RCUR\n";
}

}  // namespace lastschrift
