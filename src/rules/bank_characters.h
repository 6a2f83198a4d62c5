// The characters that German banks take in names and remittance texts, and the one table
// that writes every other letter with a plain Latin form in that form.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lastschrift {

// True for the characters German banks take as they are: A-Z, a-z, 0-9, space,
// / - ? : ( ) . , ' + & * $ % and Ä Ö Ü ä ö ü ß.
bool is_bank_character(char32_t code_point);

// One entry of the table: a character and the text written in its place.
struct Transliteration {
  char32_t from;
  std::string_view to;
};

// Every character that is written in another form, ordered by code point: letters with a
// diacritic as their base letter, ligatures and the letters without a decomposition (ø, ł,
// đ, þ, ı …) as their usual Latin spelling, typographic quotes and dashes as ' and -, other
// spaces as a space, € as EUR, " as ' and _ as -.
std::span<const Transliteration> transliteration_table();

// One character written in another form: the character as the text had it (with any
// combining marks that followed its letter) and what took its place.
struct Replacement {
  std::string from;
  std::string_view to;
};

// A text in the characters German banks take.
struct BankText {
  std::string text;                       // as it is written into the document
  std::vector<Replacement> replacements;  // in the order of the text
  // The first character that has no Latin form (Greek, Cyrillic, CJK, emoji, a control
  // character, a combining mark without a letter, an ASCII sign outside the set), if any;
  // `text` then keeps it as it was.
  std::optional<char32_t> refused;
};

// `text` (UTF-8) in the characters German banks take; nullopt when it already is, so that
// the common case costs no copy. A letter followed by combining marks counts as the
// composed letter: a, o, u, A, O, U with a combining diaeresis become the umlaut (the same
// character, not a replacement), any other as its base letter.
std::optional<BankText> to_bank_characters(std::string_view text);

// How messages name one character: "„ş“" as it is, or "U+0009" for one that cannot be seen
// (a control character, a combining mark, a space other than U+0020).
std::string show_character(char32_t code_point);

}  // namespace lastschrift
