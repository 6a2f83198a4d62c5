// Typed values of OpenDocument spreadsheet cells, by office:value-type.
#include "tables/ods_cell.h"

#include <optional>

#include "base/text.h"
#include "rules/date.h"
#include "tables/stored_number.h"

namespace lastschrift {
namespace {

// At most this many bytes of a damaged stored value are shown in a message.
constexpr std::size_t SHOWN_VALUE_BYTES = 40;

// The cut moves back while the first dropped byte is a continuation byte, so no character is
// split. With a two-byte character at offsets 39 and 40, `end` goes from 40 to 39 and the whole
// character is left out.
std::string shown(std::string_view stored) {
  if (stored.size() <= SHOWN_VALUE_BYTES) return std::string(stored);
  std::size_t end = SHOWN_VALUE_BYTES;
  while (end > 0 && is_utf8_continuation_byte(stored[end])) --end;
  return std::string(stored.substr(0, end)) + "…";
}

// Refusing the empty text matters to is_time_of_day: it makes a fraction point without digits
// after it invalid.
bool is_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

// "hh:mm:ss" with optional fraction, as xsd:dateTime has it after the T.
bool is_time_of_day(std::string_view text) {
  // The length test comes first because it makes the fixed offsets below valid.
  if (text.size() < 8 || text[2] != ':' || text[5] != ':') return false;
  if (!is_digits(text.substr(0, 2)) || !is_digits(text.substr(3, 2)) ||
      !is_digits(text.substr(6, 2))) {
    return false;
  }
  text.remove_prefix(8);
  if (text.empty()) return true;
  return text[0] == '.' && is_digits(text.substr(1));
}

// "", "Z", or "+hh:mm" / "-hh:mm".
bool is_zone(std::string_view text) {
  if (text.empty() || text == "Z") return true;
  return text.size() == 6 && (text[0] == '+' || text[0] == '-') && text[3] == ':' &&
         is_digits(text.substr(1, 2)) && is_digits(text.substr(4, 2));
}

// The time-and-zone part after the date: "", a zone, or "T" with a time of day and a zone.
bool is_date_rest(std::string_view rest) {
  if (rest.empty() || rest[0] != 'T') return is_zone(rest);
  rest.remove_prefix(1);
  // In "10:20:30.5+01:00" the first of these characters is at offset 10, which splits it into the
  // time "10:20:30.5" and the zone "+01:00". Without a zone the split falls at the end, and
  // is_zone accepts the empty remainder.
  std::size_t zone = rest.find_first_of("Z+-");
  if (zone == std::string_view::npos) zone = rest.size();
  return is_time_of_day(rest.substr(0, zone)) && is_zone(rest.substr(zone));
}

// `value` receives its kind and text only once the number has been read; on failure the kind stays
// as read_cell_value reset it.
std::string number_value(CellKind kind, std::string_view stored, OdsCellValue& value) {
  std::optional<std::string> decimal = exact_decimal(stored);
  if (!decimal) return "gespeicherte Zahl „" + shown(stored) + "“ ist unlesbar";
  value.kind = kind;
  value.text = std::move(*decimal);
  return "";
}

std::string text_value(std::string_view text, OdsCellValue& value) {
  value.text.assign(text);
  normalise_line_breaks(value.text);
  // A text cell without characters becomes an empty cell, so it does not widen its row in
  // OdsContent::end_cell.
  value.kind = value.text.empty() ? CellKind::empty : CellKind::text;
  return "";
}

}  // namespace

void OdsCellAttributes::clear() {
  value_type.clear();
  value.clear();
  date_value.clear();
  time_value.clear();
  boolean_value.clear();
  string_value.clear();
  currency.clear();
  has_string_value = false;
  is_error = false;
  has_formula = false;
  // A cell without a repeat attribute stands for one column, so the resting value is 1, not 0.
  repeat = 1;
}

// Has to agree with the branches of read_cell_value: where this returns false, the caller gathers
// no paragraphs and read_cell_value must not look at them. A formula without value type has no
// result, so its text is not wanted.
bool takes_paragraph_text(const OdsCellAttributes& attributes) {
  if (attributes.is_error) return true;
  if (attributes.value_type.empty()) return !attributes.has_formula;
  return attributes.value_type == "string" && !attributes.has_string_value;
}

std::string read_cell_value(const OdsCellAttributes& attributes, std::string_view paragraphs,
                            OdsCellValue& value) {
  // The caller reuses one value object for cell after cell, so whatever the previous cell left has
  // to go first.
  value.kind = CellKind::empty;
  value.text.clear();
  value.currency.clear();
  const std::string& type = attributes.value_type;
  // Tested before the type, so that an error's shown text is not handed on as an ordinary text or
  // number.
  if (attributes.is_error) {
    value.kind = CellKind::formula_error;
    value.text.assign(paragraphs);
    return "";
  }
  if (type.empty()) {
    if (attributes.has_formula) {
      value.kind = CellKind::formula_without_result;
      return "";
    }
    // A cell without value type has no value; text in it is still what the user sees.
    return text_value(paragraphs, value);
  }
  if (type == "string") {
    // The flag decides, not the string's length: an office:string-value that is present but empty
    // wins over the paragraphs.
    return text_value(attributes.has_string_value ? attributes.string_value : paragraphs, value);
  }
  if (type == "float") return number_value(CellKind::number, attributes.value, value);
  if (type == "percentage") return number_value(CellKind::percentage, attributes.value, value);
  if (type == "currency") {
    value.currency = attributes.currency;
    return number_value(CellKind::currency, attributes.value, value);
  }
  if (type == "date") {
    if (!iso_date_of(attributes.date_value, value.text)) {
      return "gespeichertes Datum „" + shown(attributes.date_value) + "“ ist unlesbar";
    }
    value.kind = CellKind::date;
    return "";
  }
  if (type == "time") {
    // Times and booleans are handed on as stored, with no check of their form.
    value.kind = CellKind::time;
    value.text = attributes.time_value;
    return "";
  }
  if (type == "boolean") {
    value.kind = CellKind::boolean;
    value.text = attributes.boolean_value;
    return "";
  }
  return "unbekannter Zelltyp „" + shown(type) + "“";
}

bool iso_date_of(std::string_view stored, std::string& iso) {
  // The first ten characters must be a complete date, so a five-digit year fails: "12024-03-15"
  // yields "12024-03-1". Time and zone are checked for form and then dropped; the zone does not
  // shift the day.
  if (stored.size() < 10 || !is_iso_date(stored.substr(0, 10))) return false;
  if (!is_date_rest(stored.substr(10))) return false;
  iso.assign(stored.substr(0, 10));
  return true;
}

// Rewrites in place: `out` does not overtake `in`, so no unread byte is overwritten. "a\r\nb\rc"
// shrinks from six bytes to the five of "a\nb\nc".
void normalise_line_breaks(std::string& text) {
  if (text.find('\r') == std::string::npos) return;
  std::size_t out = 0;
  for (std::size_t in = 0; in < text.size(); ++in) {
    if (text[in] == '\r') {
      text[out++] = '\n';
      if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
    } else {
      text[out++] = text[in];
    }
  }
  text.resize(out);
}

}  // namespace lastschrift
