// Number formats of .xlsx workbooks: reading the styles part and classifying format codes.
#include "tables/xlsx_styles.h"

#include <charconv>
#include <map>

#include "base/failure.h"
#include "tables/xlsx_package.h"
#include "tables/xlsx_strings.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {
namespace {

// Works out what kind of value each cell style shows and turns date serials into calendar dates.
// CellFormats::read sends the styles part through StylesReader, which during the parse only
// collects format codes and style ids; finish() must follow, and resolves each id to its written
// code or else to the built-in formats. classify_format_code lets read_section note in a Shown
// what a section contains, then picks one kind from those flags. serial_to_date is independent of
// this: it shifts a serial by its date system's epoch and leaves the calendar arithmetic to
// civil_from_days.
char lower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                              : character;
}

// Only the code's side is lowered, so `word` must be given in lower case. `pos` must not exceed
// code.size(), or the unsigned subtraction wraps.
bool starts_with_word(std::string_view code, std::size_t pos, std::string_view word) {
  if (code.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(code[pos + i]) != word[i]) return false;
  }
  return true;
}

// Currency symbols that a format may show bare or quoted.
constexpr std::string_view symbols[] = {"€", "$", "£", "¥", "₣", "₤", "₽", "₹", "₩", "₺"};

// Symbols differ in length (in UTF-8 "$" is one byte, "€" three), so callers advance by the size
// of the result. `pos` may equal code.size(), which finds nothing.
std::string_view symbol_at(std::string_view code, std::size_t pos) {
  for (std::string_view symbol : symbols) {
    if (code.substr(pos, symbol.size()) == symbol) return symbol;
  }
  return {};
}

// A quoted literal that names a currency: a symbol or an ISO code of three capitals.
bool names_currency(std::string_view literal) {
  while (!literal.empty() && literal.front() == ' ') literal.remove_prefix(1);
  while (!literal.empty() && literal.back() == ' ') literal.remove_suffix(1);
  for (std::string_view symbol : symbols) {
    if (literal == symbol) return true;
  }
  if (literal.size() != 3) return false;
  for (char character : literal) {
    if (character < 'A' || character > 'Z') return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// What the tokens of one format code show.
struct Shown {
  bool date = false;     // y or d, or m without hours or seconds
  bool minutes = false;  // m, which is a month unless hours or seconds are shown
  bool clock = false;    // h, s, AM/PM or an elapsed [h] [m] [s]
  bool percent = false;
  std::string currency;
};

// A bracket's contents: "$€-407" names €, "$-407" only a locale; "h", "mm", "ss" are elapsed
// time; colours and conditions show nothing.
void read_bracket(std::string_view inside, Shown& shown) {
  if (!inside.empty() && inside.front() == '$') {
    // In "$€-407" the '-' is at 4, so three bytes are taken. Without a '-', npos - 1 as the count
    // still takes the whole rest: "$EUR" gives "EUR".
    const std::string_view symbol = inside.substr(1, inside.find('-') - 1);
    if (!symbol.empty() && shown.currency.empty()) shown.currency = symbol;
    return;
  }
  if (inside.empty()) return;
  for (char character : inside) {
    const char letter = lower(character);
    if (letter != 'h' && letter != 'm' && letter != 's') return;
  }
  shown.clock = true;
}

// Reads one section of a format code, from `pos` to its ';' or the end; returns the end.
std::size_t read_section(std::string_view code, std::size_t pos, Shown& shown) {
  while (pos < code.size() && code[pos] != ';') {
    const char character = code[pos];
    if (character == '"') {
      const std::size_t close = code.find('"', pos + 1);
      // Without a closing quote the count is larger than what is left, so the literal runs to the
      // end of the code.
      const std::string_view literal = code.substr(pos + 1, close - pos - 1);
      if (names_currency(literal) && shown.currency.empty()) shown.currency = trimmed(literal);
      pos = close == std::string_view::npos ? code.size() : close + 1;
    } else if (character == '[') {
      const std::size_t close = code.find(']', pos + 1);
      read_bracket(code.substr(pos + 1, close - pos - 1), shown);
      pos = close == std::string_view::npos ? code.size() : close + 1;
    } else if (character == '\\' || character == '_' || character == '*') {
      // An escaped, padding or fill character is shown, not interpreted.
      const std::string_view symbol = symbol_at(code, pos + 1);
      if (character == '\\' && !symbol.empty() && shown.currency.empty()) shown.currency = symbol;
      // Skipping the whole symbol keeps its later bytes from being read as tokens. When the code
      // ends in the escape character itself, `pos` lands one past code.size(), so callers must
      // compare with < rather than test for equality.
      pos += 1 + (symbol.empty() ? 1 : symbol.size());
    } else if (starts_with_word(code, pos, "general")) {
      pos += 7;
    } else if (starts_with_word(code, pos, "am/pm")) {
      // Taken as one word, so that its m does not count as minutes or a month.
      shown.clock = true;
      pos += 5;
    } else if (starts_with_word(code, pos, "a/p")) {
      shown.clock = true;
      pos += 3;
    } else if (const std::string_view symbol = symbol_at(code, pos); !symbol.empty()) {
      if (shown.currency.empty()) shown.currency = symbol;
      pos += symbol.size();
    } else {
      const char letter = lower(character);
      if (letter == 'y' || letter == 'd') shown.date = true;
      if (letter == 'm') shown.minutes = true;
      if (letter == 'h' || letter == 's') shown.clock = true;
      if (character == '%') shown.percent = true;
      ++pos;
    }
  }
  return pos;
}

struct CivilDate {
  long year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date `days` after 1970-01-01, counted in 400-year eras of 146097
// days that begin on 1 March.
CivilDate civil_from_days(long days) {
  // Moves day 0 to 0000-03-01, the start of an era.
  days += 719468;
  // Division truncates toward zero, so negative days are lowered first to round down: -1 becomes
  // -146097 and gives era -1, day 146096 of it.
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long day_of_era = days - era * 146097;
  // The corrections take out the leap days. On the last day of an era, 146096 - 100 + 4 - 1 =
  // 145999, which gives year 399; without the last term it would be year 400.
  const long year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Counted from March, a leap day is the last day of its year and needs no special case: day 365
  // gives month 11, which is February, and day 365 - 337 + 1 = 29.
  const long month_from_march = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<unsigned>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const auto month =
      static_cast<unsigned>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  // January and February belong to a March-based year that began in the calendar year before.
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Days from 1970-01-01 back to 1899-12-30 (serial 0 of the 1900 system, counting from 61 on)
// and to 1904-01-01 (serial 0 of the 1904 system).
constexpr long epoch_1900 = -25569;
constexpr long epoch_1904 = -24107;

// Holds for values below 100, which months and days are.
std::string two_digits(unsigned value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// Reads <numFmts> and <cellXfs> of the styles part.
class StylesReader : public XmlEventHandler {
 public:
  explicit StylesReader(std::vector<NumberFormat>& formats) : formats_(formats) {}

  void start_element(const XmlElement& element) override {
    // The root is at depth 1. Foreign elements are counted too, before the namespace check,
    // because end_element decrements for them as well.
    ++depth_;
    if (!is_spreadsheet_element(element)) return;
    const std::string_view name = element.name();
    if (depth_ == 2 && name == "cellXfs") in_cell_xfs_ = true;
    if (depth_ == 3 && name == "numFmt") read_code(element);
    // The flag is needed because xf elements also stand in cellStyleXfs, whose entries are not the
    // styles that cells refer to.
    if (depth_ == 3 && in_cell_xfs_ && name == "xf") xf_ids_.push_back(number_of(element));
  }

  void end_element(const XmlElement&) override {
    if (depth_ == 2) in_cell_xfs_ = false;
    --depth_;
  }

  void characters(std::string_view) override {}

  // Ids are resolved only here, so the order of numFmts and cellXfs in the part does not matter.
  // The formats keep the order of the xf elements, since CellFormats::of looks them up by that
  // position. A written code takes precedence over the built-in format of the same id.
  void finish() {
    formats_.reserve(xf_ids_.size());
    for (unsigned long id : xf_ids_) {
      const auto code = codes_.find(id);
      formats_.push_back(code != codes_.end() ? classify_format_code(code->second)
                                              : builtin_format(id));
    }
  }

 private:
  static unsigned long number_of(const XmlElement& element) {
    const std::string_view text = element.attribute("numFmtId").value_or("0");
    unsigned long id = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character that is no digit, so the end is checked too: "14x",
    // an overflow and an empty value all count as 0.
    return status == std::errc() && end == text.data() + text.size() ? id : 0;
  }

  void read_code(const XmlElement& element) {
    if (const auto code = element.attribute("formatCode")) {
      codes_[number_of(element)] = std::string(*code);
    }
  }

  std::vector<NumberFormat>& formats_;
  std::map<unsigned long, std::string> codes_;
  std::vector<unsigned long> xf_ids_;
  int depth_ = 0;
  bool in_cell_xfs_ = false;
};

}  // namespace

NumberFormat classify_format_code(std::string_view code) {
  Shown first;
  std::size_t pos = read_section(code, 0, first);
  // The order of the tests settles mixed codes: "dd.mm.yyyy hh:mm" is a date despite its clock,
  // "mm:ss" a time because the s makes its m minutes, and "mmm" alone a date.
  if (first.date || (first.minutes && !first.clock)) return {CellKind::date, ""};
  if (first.clock) return {CellKind::time, ""};
  if (first.percent) return {CellKind::percentage, ""};
  std::string currency = first.currency;
  // Later sections can add only a currency, not another kind. `pos` is at a ';' here, so pos + 1
  // is at most code.size().
  while (currency.empty() && pos < code.size()) {
    Shown other;
    pos = read_section(code, pos + 1, other);
    currency = other.currency;
  }
  if (!currency.empty()) return {CellKind::currency, currency};
  return {CellKind::number, ""};
}

NumberFormat builtin_format(unsigned long id) {
  if ((id >= 14 && id <= 17) || id == 22) return {CellKind::date, ""};
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return {CellKind::time, ""};
  if (id == 9 || id == 10) return {CellKind::percentage, ""};
  return {CellKind::number, ""};
}

CellFormats CellFormats::read(const PackageParts& parts, std::string_view part) {
  CellFormats formats;
  if (part.empty()) return formats;
  const std::optional<std::string> xml = parts.read(part, max_small_part);
  if (!xml) return formats;
  StylesReader reader(formats.formats_);
  parse_text(*xml, part, parts.name(), reader);
  reader.finish();
  return formats;
}

// The fallback is a member so that it too can be returned by reference; either reference lasts no
// longer than this object.
const NumberFormat& CellFormats::of(std::size_t index) const {
  return index < formats_.size() ? formats_[index] : general_;
}

std::optional<std::string> serial_to_date(std::string_view decimal, bool date1904) {
  // The sign is tested on the text because "-0.5" would be cut to "-0", which parses as 0, a valid
  // serial of the 1904 system.
  if (decimal.empty() || decimal.front() == '-') return std::nullopt;
  const std::string_view whole = decimal.substr(0, decimal.find('.'));
  long serial = 0;
  const auto [end, status] = std::from_chars(whole.data(), whole.data() + whole.size(), serial);
  if (status != std::errc() || end != whole.data() + whole.size()) return std::nullopt;
  // A fixed offset to the 1900 epoch holds only from 61 on, as serial 60 stands for a 29 February
  // 1900 that the calendar lacks.
  const long first = date1904 ? 0 : 61;
  const long last = date1904 ? 2957003 : 2958465;
  if (serial < first || serial > last) return std::nullopt;
  // Serial 46096 of the 1900 system is day 46096 - 25569 = 20527, which is 2026-03-15; in the 1904
  // system 44634 - 24107 gives the same day.
  const CivilDate date = civil_from_days(serial + (date1904 ? epoch_1904 : epoch_1900));
  // The range check keeps the year between 1900 and 9999, so it has four digits without padding.
  return std::to_string(date.year) + "-" + two_digits(date.month) + "-" + two_digits(date.day);
}

}  // namespace lastschrift
