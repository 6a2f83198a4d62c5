// The checks of single values by the German banks' rules.
#include "rules/bank_rules.h"

#include <algorithm>

#include "base/text.h"
#include "base/unicode_text.h"
#include "rules/bank_characters.h"
#include "rules/codes.h"

namespace lastschrift {
namespace {

// Tests single values one at a time and returns either nothing or one German sentence saying why
// the value fails. Where a value breaks several rules, the first one tested decides the sentence,
// so the order of the tests is part of the behaviour. Tests of form come first because later steps
// index, cut, calculate or compare on the strength of them. No state is kept between calls.
constexpr std::size_t CREDITOR_ID_MAX_LENGTH = 35;
constexpr std::size_t NATIONAL_ID_START = 7;  // after country, check digits, business code
constexpr std::size_t NATIONAL_ID_MAX_LENGTH = 28;
constexpr std::size_t GERMAN_CREDITOR_ID_LENGTH = 18;

constexpr std::string_view REFERENCE_SIGNS = " /-?:().,'+";

bool is_capital_or_digit(char c) {
  return is_ascii_upper(c) || is_ascii_digit(c);
}

bool has_creditor_id_form(std::string_view id) {
  // The lower bound must be tested first: the lines below read id[0] to id[3] and cut at position
  // 7. An empty text ends here too.
  if (id.size() <= NATIONAL_ID_START || id.size() > CREDITOR_ID_MAX_LENGTH) return false;
  if (id.size() - NATIONAL_ID_START > NATIONAL_ID_MAX_LENGTH) return false;
  if (!is_ascii_upper(id[0]) || !is_ascii_upper(id[1])) return false;
  if (!is_ascii_digit(id[2]) || !is_ascii_digit(id[3])) return false;
  if (!std::all_of(id.begin() + 4, id.end(), is_capital_or_digit)) return false;
  if (id.substr(0, 2) != "DE") return true;
  const std::string_view national = id.substr(NATIONAL_ID_START);
  // The total of 18 less the 7 characters in front leaves exactly 11 national digits.
  return id.size() == GERMAN_CREDITOR_ID_LENGTH &&
         std::all_of(national.begin(), national.end(), is_ascii_digit);
}

bool is_reference_character(char32_t code_point) {
  // Must come before the narrowing cast: U+0141 cut to one byte would be 0x41 and pass as the
  // letter A.
  if (code_point >= 0x80) return false;
  const char c = static_cast<char>(code_point);
  return is_ascii_upper(c) || (c >= 'a' && c <= 'z') || is_ascii_digit(c) ||
         REFERENCE_SIGNS.find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> creditor_id_problem(std::string_view text) {
  if (!has_creditor_id_form(text)) {
    return std::string(text) +
           " hat nicht die Form einer Gläubiger-Identifikationsnummer (Ländercode, zwei "
           "Prüfziffern, drei Zeichen Geschäftsbereich, dann die nationale Kennung, nur "
           "Großbuchstaben und Ziffern ohne Leerzeichen; in Deutschland 18 Zeichen wie "
           "DE98ZZZ09999999999); bitte so eintragen, wie die Bundesbank sie zugeteilt hat";
  }
  // DE98ZZZ09999999999 becomes 09999999999DE98, so ZZZ never enters the calculation. With D as 13
  // and E as 14 the number is 09999999999131498, which leaves 1 modulo 97. The form test has to
  // come first, since mod97_of_alphanumeric treats whatever is not a digit as a capital letter.
  const std::string rearranged =
      std::string(text.substr(NATIONAL_ID_START)) + std::string(text.substr(0, 4));
  if (mod97_of_alphanumeric(rearranged) != 1) {
    return std::string(text) +
           ": Prüfziffer stimmt nicht; bitte die Gläubiger-Identifikationsnummer mit dem "
           "Schreiben der Bundesbank vergleichen";
  }
  return std::nullopt;
}

std::optional<std::string> reference_problem(std::string_view text) {
  if (text.empty()) return std::string("ist leer; deutsche Banken verlangen hier eine Referenz");
  const std::size_t characters = count_characters(text);
  if (characters > REFERENCE_MAX_CHARACTERS) {
    return length_problem(characters, REFERENCE_MAX_CHARACTERS);
  }
  // The loop has no increment of its own; next_code_point moves pos past the character it reads.
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t character = next_code_point(text, pos);
    if (!is_reference_character(character)) {
      return "das Zeichen " + show_character(character) +
             " ist in einer Referenz nicht erlaubt; erlaubt sind A–Z, a–z, 0–9, Leerzeichen "
             "und / - ? : ( ) . , ' +";
    }
  }
  // By now the text is non-empty and all ASCII, so its first and last bytes are whole characters.
  if (text.front() == '/' || text.back() == '/' || text.find("//") != std::string_view::npos) {
    return std::string(
        "eine Referenz darf nicht mit „/“ beginnen oder enden und kein „//“ enthalten");
  }
  return std::nullopt;
}

std::optional<std::string> length_problem(std::size_t characters, std::size_t limit) {
  if (characters <= limit) return std::nullopt;
  return std::to_string(characters) + " Zeichen, deutsche Banken nehmen höchstens " +
         std::to_string(limit) + "; bitte kürzen";
}

std::optional<std::string> bank_amount_problem(Amount amount) {
  if (amount.cents() > BANK_AMOUNT_MAX_CENTS) {
    return format_amount(amount) +
           " EUR ist mehr, als deutsche Banken in einer Lastschrift annehmen (höchstens "
           "999999999.99 EUR); bitte auf mehrere Lastschriften aufteilen";
  }
  if (amount.cents() < 1) {
    return format_amount(amount) +
           " EUR: deutsche Banken nehmen nur Beträge ab 0.01 EUR; bitte den Betrag "
           "berichtigen oder die Zeile entfernen";
  }
  return std::nullopt;
}

std::optional<std::string> collection_date_problem(std::string_view date, std::string_view today) {
  const auto iso_form = [](std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
      if (!is_ascii_digit(text[i])) return false;
    }
    return true;
  };
  // Fixed-width fields with the largest unit first make text order equal to date order, as
  // "2031-02-02" < "2031-02-03" shows. The form of both texts must hold for that; today itself
  // passes.
  if (!iso_form(date) || !iso_form(today) || date >= today) return std::nullopt;
  return std::string(date) +
         " liegt in der Vergangenheit; bitte den Fälligkeitstag dieser Lastschrift eintragen";
}

}  // namespace lastschrift
