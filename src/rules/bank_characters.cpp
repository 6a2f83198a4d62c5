// German banks' characters for names and remittance texts, and the table of Latin forms.
#include "rules/bank_characters.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/unicode_text.h"

namespace lastschrift {
namespace {

// clang-format off
constexpr Transliteration TABLE[] = {
    {U'\"', "'"}, {U'_', "-"}, {U'\u00A0', " "}, {U'«', "'"}, {U'´', "'"}, {U'»', "'"},
    {U'À', "A"}, {U'Á', "A"}, {U'Â', "A"}, {U'Ã', "A"}, {U'Å', "A"}, {U'Æ', "AE"},
    {U'Ç', "C"}, {U'È', "E"}, {U'É', "E"}, {U'Ê', "E"}, {U'Ë', "E"}, {U'Ì', "I"},
    {U'Í', "I"}, {U'Î', "I"}, {U'Ï', "I"}, {U'Ð', "D"}, {U'Ñ', "N"}, {U'Ò', "O"},
    {U'Ó', "O"}, {U'Ô', "O"}, {U'Õ', "O"}, {U'Ø', "O"}, {U'Ù', "U"}, {U'Ú', "U"},
    {U'Û', "U"}, {U'Ý', "Y"}, {U'Þ', "TH"}, {U'à', "a"}, {U'á', "a"}, {U'â', "a"},
    {U'ã', "a"}, {U'å', "a"}, {U'æ', "ae"}, {U'ç', "c"}, {U'è', "e"}, {U'é', "e"},
    {U'ê', "e"}, {U'ë', "e"}, {U'ì', "i"}, {U'í', "i"}, {U'î', "i"}, {U'ï', "i"},
    {U'ð', "d"}, {U'ñ', "n"}, {U'ò', "o"}, {U'ó', "o"}, {U'ô', "o"}, {U'õ', "o"},
    {U'ø', "o"}, {U'ù', "u"}, {U'ú', "u"}, {U'û', "u"}, {U'ý', "y"}, {U'þ', "th"},
    {U'ÿ', "y"}, {U'Ā', "A"}, {U'ā', "a"}, {U'Ă', "A"}, {U'ă', "a"}, {U'Ą', "A"},
    {U'ą', "a"}, {U'Ć', "C"}, {U'ć', "c"}, {U'Ĉ', "C"}, {U'ĉ', "c"}, {U'Ċ', "C"},
    {U'ċ', "c"}, {U'Č', "C"}, {U'č', "c"}, {U'Ď', "D"}, {U'ď', "d"}, {U'Đ', "D"},
    {U'đ', "d"}, {U'Ē', "E"}, {U'ē', "e"}, {U'Ĕ', "E"}, {U'ĕ', "e"}, {U'Ė', "E"},
    {U'ė', "e"}, {U'Ę', "E"}, {U'ę', "e"}, {U'Ě', "E"}, {U'ě', "e"}, {U'Ĝ', "G"},
    {U'ĝ', "g"}, {U'Ğ', "G"}, {U'ğ', "g"}, {U'Ġ', "G"}, {U'ġ', "g"}, {U'Ģ', "G"},
    {U'ģ', "g"}, {U'Ĥ', "H"}, {U'ĥ', "h"}, {U'Ħ', "H"}, {U'ħ', "h"}, {U'Ĩ', "I"},
    {U'ĩ', "i"}, {U'Ī', "I"}, {U'ī', "i"}, {U'Ĭ', "I"}, {U'ĭ', "i"}, {U'Į', "I"},
    {U'į', "i"}, {U'İ', "I"}, {U'ı', "i"}, {U'Ĳ', "IJ"}, {U'ĳ', "ij"}, {U'Ĵ', "J"},
    {U'ĵ', "j"}, {U'Ķ', "K"}, {U'ķ', "k"}, {U'Ĺ', "L"}, {U'ĺ', "l"}, {U'Ļ', "L"},
    {U'ļ', "l"}, {U'Ľ', "L"}, {U'ľ', "l"}, {U'Ŀ', "L"}, {U'ŀ', "l"}, {U'Ł', "L"},
    {U'ł', "l"}, {U'Ń', "N"}, {U'ń', "n"}, {U'Ņ', "N"}, {U'ņ', "n"}, {U'Ň', "N"},
    {U'ň', "n"}, {U'Ō', "O"}, {U'ō', "o"}, {U'Ŏ', "O"}, {U'ŏ', "o"}, {U'Ő', "O"},
    {U'ő', "o"}, {U'Œ', "OE"}, {U'œ', "oe"}, {U'Ŕ', "R"}, {U'ŕ', "r"}, {U'Ŗ', "R"},
    {U'ŗ', "r"}, {U'Ř', "R"}, {U'ř', "r"}, {U'Ś', "S"}, {U'ś', "s"}, {U'Ŝ', "S"},
    {U'ŝ', "s"}, {U'Ş', "S"}, {U'ş', "s"}, {U'Š', "S"}, {U'š', "s"}, {U'Ţ', "T"},
    {U'ţ', "t"}, {U'Ť', "T"}, {U'ť', "t"}, {U'Ŧ', "T"}, {U'ŧ', "t"}, {U'Ũ', "U"},
    {U'ũ', "u"}, {U'Ū', "U"}, {U'ū', "u"}, {U'Ŭ', "U"}, {U'ŭ', "u"}, {U'Ů', "U"},
    {U'ů', "u"}, {U'Ű', "U"}, {U'ű', "u"}, {U'Ų', "U"}, {U'ų', "u"}, {U'Ŵ', "W"},
    {U'ŵ', "w"}, {U'Ŷ', "Y"}, {U'ŷ', "y"}, {U'Ÿ', "Y"}, {U'Ź', "Z"}, {U'ź', "z"},
    {U'Ż', "Z"}, {U'ż', "z"}, {U'Ž', "Z"}, {U'ž', "z"}, {U'ſ', "s"}, {U'ƀ', "b"},
    {U'Ɓ', "B"}, {U'Ƈ', "C"}, {U'ƈ', "c"}, {U'Ɗ', "D"}, {U'Ƒ', "F"}, {U'ƒ', "f"},
    {U'Ɠ', "G"}, {U'Ɨ', "I"}, {U'Ƙ', "K"}, {U'ƙ', "k"}, {U'ƚ', "l"}, {U'Ɲ', "N"},
    {U'ƞ', "n"}, {U'Ơ', "O"}, {U'ơ', "o"}, {U'Ƥ', "P"}, {U'ƥ', "p"}, {U'ƫ', "t"},
    {U'Ƭ', "T"}, {U'ƭ', "t"}, {U'Ʈ', "T"}, {U'Ư', "U"}, {U'ư', "u"}, {U'Ʋ', "V"},
    {U'Ƴ', "Y"}, {U'ƴ', "y"}, {U'Ƶ', "Z"}, {U'ƶ', "z"}, {U'Ǆ', "DZ"}, {U'ǅ', "Dz"},
    {U'ǆ', "dz"}, {U'Ǉ', "LJ"}, {U'ǈ', "Lj"}, {U'ǉ', "lj"}, {U'Ǌ', "NJ"}, {U'ǋ', "Nj"},
    {U'ǌ', "nj"}, {U'Ǎ', "A"}, {U'ǎ', "a"}, {U'Ǐ', "I"}, {U'ǐ', "i"}, {U'Ǒ', "O"},
    {U'ǒ', "o"}, {U'Ǔ', "U"}, {U'ǔ', "u"}, {U'Ǖ', "U"}, {U'ǖ', "u"}, {U'Ǘ', "U"},
    {U'ǘ', "u"}, {U'Ǚ', "U"}, {U'ǚ', "u"}, {U'Ǜ', "U"}, {U'ǜ', "u"}, {U'Ǟ', "A"},
    {U'ǟ', "a"}, {U'Ǡ', "A"}, {U'ǡ', "a"}, {U'Ǣ', "AE"}, {U'ǣ', "ae"}, {U'Ǥ', "G"},
    {U'ǥ', "g"}, {U'Ǧ', "G"}, {U'ǧ', "g"}, {U'Ǩ', "K"}, {U'ǩ', "k"}, {U'Ǫ', "O"},
    {U'ǫ', "o"}, {U'Ǭ', "O"}, {U'ǭ', "o"}, {U'ǰ', "j"}, {U'Ǳ', "DZ"}, {U'ǲ', "Dz"},
    {U'ǳ', "dz"}, {U'Ǵ', "G"}, {U'ǵ', "g"}, {U'Ǹ', "N"}, {U'ǹ', "n"}, {U'Ǻ', "A"},
    {U'ǻ', "a"}, {U'Ǽ', "AE"}, {U'ǽ', "ae"}, {U'Ǿ', "O"}, {U'ǿ', "o"}, {U'Ȁ', "A"},
    {U'ȁ', "a"}, {U'Ȃ', "A"}, {U'ȃ', "a"}, {U'Ȅ', "E"}, {U'ȅ', "e"}, {U'Ȇ', "E"},
    {U'ȇ', "e"}, {U'Ȉ', "I"}, {U'ȉ', "i"}, {U'Ȋ', "I"}, {U'ȋ', "i"}, {U'Ȍ', "O"},
    {U'ȍ', "o"}, {U'Ȏ', "O"}, {U'ȏ', "o"}, {U'Ȑ', "R"}, {U'ȑ', "r"}, {U'Ȓ', "R"},
    {U'ȓ', "r"}, {U'Ȕ', "U"}, {U'ȕ', "u"}, {U'Ȗ', "U"}, {U'ȗ', "u"}, {U'Ș', "S"},
    {U'ș', "s"}, {U'Ț', "T"}, {U'ț', "t"}, {U'Ȟ', "H"}, {U'ȟ', "h"}, {U'Ȥ', "Z"},
    {U'ȥ', "z"}, {U'Ȧ', "A"}, {U'ȧ', "a"}, {U'Ȩ', "E"}, {U'ȩ', "e"}, {U'Ȫ', "O"},
    {U'ȫ', "o"}, {U'Ȭ', "O"}, {U'ȭ', "o"}, {U'Ȯ', "O"}, {U'ȯ', "o"}, {U'Ȱ', "O"},
    {U'ȱ', "o"}, {U'Ȳ', "Y"}, {U'ȳ', "y"}, {U'ȴ', "l"}, {U'ȵ', "n"}, {U'ȶ', "t"},
    {U'ȷ', "j"}, {U'Ⱥ', "A"}, {U'Ȼ', "C"}, {U'ȼ', "c"}, {U'Ƚ', "L"}, {U'Ⱦ', "T"},
    {U'ȿ', "s"}, {U'ɀ', "z"}, {U'Ƀ', "B"}, {U'Ʉ', "U"}, {U'Ɇ', "E"}, {U'ɇ', "e"},
    {U'Ɉ', "J"}, {U'ɉ', "j"}, {U'Ɋ', "Q"}, {U'ɋ', "q"}, {U'Ɍ', "R"}, {U'ɍ', "r"},
    {U'Ɏ', "Y"}, {U'ɏ', "y"}, {U'ʻ', "'"}, {U'ʼ', "'"}, {U'\u1680', " "}, {U'Ḁ', "A"},
    {U'ḁ', "a"}, {U'Ḃ', "B"}, {U'ḃ', "b"}, {U'Ḅ', "B"}, {U'ḅ', "b"}, {U'Ḇ', "B"},
    {U'ḇ', "b"}, {U'Ḉ', "C"}, {U'ḉ', "c"}, {U'Ḋ', "D"}, {U'ḋ', "d"}, {U'Ḍ', "D"},
    {U'ḍ', "d"}, {U'Ḏ', "D"}, {U'ḏ', "d"}, {U'Ḑ', "D"}, {U'ḑ', "d"}, {U'Ḓ', "D"},
    {U'ḓ', "d"}, {U'Ḕ', "E"}, {U'ḕ', "e"}, {U'Ḗ', "E"}, {U'ḗ', "e"}, {U'Ḙ', "E"},
    {U'ḙ', "e"}, {U'Ḛ', "E"}, {U'ḛ', "e"}, {U'Ḝ', "E"}, {U'ḝ', "e"}, {U'Ḟ', "F"},
    {U'ḟ', "f"}, {U'Ḡ', "G"}, {U'ḡ', "g"}, {U'Ḣ', "H"}, {U'ḣ', "h"}, {U'Ḥ', "H"},
    {U'ḥ', "h"}, {U'Ḧ', "H"}, {U'ḧ', "h"}, {U'Ḩ', "H"}, {U'ḩ', "h"}, {U'Ḫ', "H"},
    {U'ḫ', "h"}, {U'Ḭ', "I"}, {U'ḭ', "i"}, {U'Ḯ', "I"}, {U'ḯ', "i"}, {U'Ḱ', "K"},
    {U'ḱ', "k"}, {U'Ḳ', "K"}, {U'ḳ', "k"}, {U'Ḵ', "K"}, {U'ḵ', "k"}, {U'Ḷ', "L"},
    {U'ḷ', "l"}, {U'Ḹ', "L"}, {U'ḹ', "l"}, {U'Ḻ', "L"}, {U'ḻ', "l"}, {U'Ḽ', "L"},
    {U'ḽ', "l"}, {U'Ḿ', "M"}, {U'ḿ', "m"}, {U'Ṁ', "M"}, {U'ṁ', "m"}, {U'Ṃ', "M"},
    {U'ṃ', "m"}, {U'Ṅ', "N"}, {U'ṅ', "n"}, {U'Ṇ', "N"}, {U'ṇ', "n"}, {U'Ṉ', "N"},
    {U'ṉ', "n"}, {U'Ṋ', "N"}, {U'ṋ', "n"}, {U'Ṍ', "O"}, {U'ṍ', "o"}, {U'Ṏ', "O"},
    {U'ṏ', "o"}, {U'Ṑ', "O"}, {U'ṑ', "o"}, {U'Ṓ', "O"}, {U'ṓ', "o"}, {U'Ṕ', "P"},
    {U'ṕ', "p"}, {U'Ṗ', "P"}, {U'ṗ', "p"}, {U'Ṙ', "R"}, {U'ṙ', "r"}, {U'Ṛ', "R"},
    {U'ṛ', "r"}, {U'Ṝ', "R"}, {U'ṝ', "r"}, {U'Ṟ', "R"}, {U'ṟ', "r"}, {U'Ṡ', "S"},
    {U'ṡ', "s"}, {U'Ṣ', "S"}, {U'ṣ', "s"}, {U'Ṥ', "S"}, {U'ṥ', "s"}, {U'Ṧ', "S"},
    {U'ṧ', "s"}, {U'Ṩ', "S"}, {U'ṩ', "s"}, {U'Ṫ', "T"}, {U'ṫ', "t"}, {U'Ṭ', "T"},
    {U'ṭ', "t"}, {U'Ṯ', "T"}, {U'ṯ', "t"}, {U'Ṱ', "T"}, {U'ṱ', "t"}, {U'Ṳ', "U"},
    {U'ṳ', "u"}, {U'Ṵ', "U"}, {U'ṵ', "u"}, {U'Ṷ', "U"}, {U'ṷ', "u"}, {U'Ṹ', "U"},
    {U'ṹ', "u"}, {U'Ṻ', "U"}, {U'ṻ', "u"}, {U'Ṽ', "V"}, {U'ṽ', "v"}, {U'Ṿ', "V"},
    {U'ṿ', "v"}, {U'Ẁ', "W"}, {U'ẁ', "w"}, {U'Ẃ', "W"}, {U'ẃ', "w"}, {U'Ẅ', "W"},
    {U'ẅ', "w"}, {U'Ẇ', "W"}, {U'ẇ', "w"}, {U'Ẉ', "W"}, {U'ẉ', "w"}, {U'Ẋ', "X"},
    {U'ẋ', "x"}, {U'Ẍ', "X"}, {U'ẍ', "x"}, {U'Ẏ', "Y"}, {U'ẏ', "y"}, {U'Ẑ', "Z"},
    {U'ẑ', "z"}, {U'Ẓ', "Z"}, {U'ẓ', "z"}, {U'Ẕ', "Z"}, {U'ẕ', "z"}, {U'ẖ', "h"},
    {U'ẗ', "t"}, {U'ẘ', "w"}, {U'ẙ', "y"}, {U'ẚ', "a"}, {U'ẛ', "s"}, {U'ẜ', "s"},
    {U'ẝ', "s"}, {U'ẞ', "SS"}, {U'Ạ', "A"}, {U'ạ', "a"}, {U'Ả', "A"}, {U'ả', "a"},
    {U'Ấ', "A"}, {U'ấ', "a"}, {U'Ầ', "A"}, {U'ầ', "a"}, {U'Ẩ', "A"}, {U'ẩ', "a"},
    {U'Ẫ', "A"}, {U'ẫ', "a"}, {U'Ậ', "A"}, {U'ậ', "a"}, {U'Ắ', "A"}, {U'ắ', "a"},
    {U'Ằ', "A"}, {U'ằ', "a"}, {U'Ẳ', "A"}, {U'ẳ', "a"}, {U'Ẵ', "A"}, {U'ẵ', "a"},
    {U'Ặ', "A"}, {U'ặ', "a"}, {U'Ẹ', "E"}, {U'ẹ', "e"}, {U'Ẻ', "E"}, {U'ẻ', "e"},
    {U'Ẽ', "E"}, {U'ẽ', "e"}, {U'Ế', "E"}, {U'ế', "e"}, {U'Ề', "E"}, {U'ề', "e"},
    {U'Ể', "E"}, {U'ể', "e"}, {U'Ễ', "E"}, {U'ễ', "e"}, {U'Ệ', "E"}, {U'ệ', "e"},
    {U'Ỉ', "I"}, {U'ỉ', "i"}, {U'Ị', "I"}, {U'ị', "i"}, {U'Ọ', "O"}, {U'ọ', "o"},
    {U'Ỏ', "O"}, {U'ỏ', "o"}, {U'Ố', "O"}, {U'ố', "o"}, {U'Ồ', "O"}, {U'ồ', "o"},
    {U'Ổ', "O"}, {U'ổ', "o"}, {U'Ỗ', "O"}, {U'ỗ', "o"}, {U'Ộ', "O"}, {U'ộ', "o"},
    {U'Ớ', "O"}, {U'ớ', "o"}, {U'Ờ', "O"}, {U'ờ', "o"}, {U'Ở', "O"}, {U'ở', "o"},
    {U'Ỡ', "O"}, {U'ỡ', "o"}, {U'Ợ', "O"}, {U'ợ', "o"}, {U'Ụ', "U"}, {U'ụ', "u"},
    {U'Ủ', "U"}, {U'ủ', "u"}, {U'Ứ', "U"}, {U'ứ', "u"}, {U'Ừ', "U"}, {U'ừ', "u"},
    {U'Ử', "U"}, {U'ử', "u"}, {U'Ữ', "U"}, {U'ữ', "u"}, {U'Ự', "U"}, {U'ự', "u"},
    {U'Ỳ', "Y"}, {U'ỳ', "y"}, {U'Ỵ', "Y"}, {U'ỵ', "y"}, {U'Ỷ', "Y"}, {U'ỷ', "y"},
    {U'Ỹ', "Y"}, {U'ỹ', "y"}, {U'\u2000', " "}, {U'\u2001', " "}, {U'\u2002', " "}, {U'\u2003', " "},
    {U'\u2004', " "}, {U'\u2005', " "}, {U'\u2006', " "}, {U'\u2007', " "}, {U'\u2008', " "}, {U'\u2009', " "},
    {U'\u200A', " "}, {U'‐', "-"}, {U'‑', "-"}, {U'‒', "-"}, {U'–', "-"}, {U'—', "-"},
    {U'―', "-"}, {U'‘', "'"}, {U'’', "'"}, {U'‚', "'"}, {U'‛', "'"}, {U'“', "'"},
    {U'”', "'"}, {U'„', "'"}, {U'‟', "'"}, {U'…', "..."}, {U'\u202F', " "}, {U'′', "'"},
    {U'″', "'"}, {U'‹', "'"}, {U'›', "'"}, {U'\u205F', " "}, {U'€', "EUR"}, {U'−', "-"},
    {U'\u3000', " "},
};
// clang-format on

constexpr bool table_in_order() {
  // Comparing neighbours with >= also rejects a character that is listed twice, not just one out
  // of order.
  for (std::size_t i = 1; i < std::size(TABLE); ++i) {
    if (TABLE[i - 1].from >= TABLE[i].from) return false;
  }
  return true;
}
// entry_of finds entries by binary search, so a misplaced entry could be missed without any error
// at run time. This check stops the build instead.
static_assert(table_in_order(), "the transliteration table must be ordered by code point");

// The leading space belongs to the set. Of the ASCII signs left out, \" and _ have entries in
// TABLE; the others, such as ; or @, end up refused.
constexpr std::string_view ALLOWED_SIGNS = " /-?:().,'+&*$%";

// Takes five Unicode blocks of combining marks as a whole. The answer decides what
// to_bank_characters groups with the preceding letter and what show_character prints as a code.
bool is_combining_mark(char32_t code_point) {
  return (code_point >= 0x0300 && code_point <= 0x036F) ||
         (code_point >= 0x1AB0 && code_point <= 0x1AFF) ||
         (code_point >= 0x1DC0 && code_point <= 0x1DFF) ||
         (code_point >= 0x20D0 && code_point <= 0x20FF) ||
         (code_point >= 0xFE20 && code_point <= 0xFE2F);
}

bool is_ascii_letter(char32_t code_point) {
  return (code_point >= 'A' && code_point <= 'Z') || (code_point >= 'a' && code_point <= 'z');
}

// lower_bound returns the first entry that is not below the wanted character, which may be a
// different one: A (0x41) lands on the entry for _ (0x5F). The comparison afterwards turns such a
// near hit into null. A pointer that is returned refers to the static table and stays valid for
// the whole run.
const Transliteration* entry_of(char32_t code_point) {
  const auto found = std::lower_bound(
      std::begin(TABLE), std::end(TABLE), code_point,
      [](const Transliteration& entry, char32_t wanted) { return entry.from < wanted; });
  return found != std::end(TABLE) && found->from == code_point ? &*found : nullptr;
}

// The umlaut that a vowel with a combining diaeresis (U+0308) and nothing else composes.
std::optional<char32_t> composed_umlaut(char32_t vowel, std::string_view marks) {
  // The marks are compared as bytes: CC 88 is U+0308 in UTF-8. The match must be exact, so u with
  // a diaeresis and a further acute composes nothing here, and write_composed then reduces it to a
  // plain u.
  if (marks != "\xCC\x88") return std::nullopt;
  switch (vowel) {
    case 'A':
      return U'Ä';
    case 'O':
      return U'Ö';
    case 'U':
      return U'Ü';
    case 'a':
      return U'ä';
    case 'o':
      return U'ö';
    case 'u':
      return U'ü';
    default:
      return std::nullopt;
  }
}

// next_code_point moves `pos` forward, which is why the loop has no step of its own. An empty text
// counts as bank text.
bool is_bank_text(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!is_bank_character(next_code_point(text, pos))) return false;
  }
  return true;
}

// Writes one character of the text, with the combining marks that follow it, into `result`.
class CharacterWriter {
 public:
  // The writer keeps only a reference, so the BankText must outlive it, and the results of
  // successive write calls add up in it.
  explicit CharacterWriter(BankText& result) : result_(result) {}

  // `letter` is the decoded character, `as_written` its bytes in the input, and `marks` the bytes
  // of the combining marks after it, empty if there are none. Marks are looked at first, because
  // otherwise an allowed base letter would be copied and its marks lost without a record. Without
  // marks, an allowed character is copied and not counted, one with a table entry is replaced, and
  // anything else is refused.
  void write(char32_t letter, std::string_view as_written, std::string_view marks) {
    if (!marks.empty()) {
      write_composed(letter, as_written, marks);
    } else if (is_bank_character(letter)) {
      result_.text += as_written;
    } else if (const Transliteration* entry = entry_of(letter)) {
      replace(as_written, entry->to);
    } else {
      refuse(letter, as_written);
    }
  }

 private:
  // Handles a letter with at least one mark, and the order of the cases matters. The umlaut comes
  // first, since A, O, U, a, o and u are ASCII letters too and would otherwise lose their
  // diaeresis. Then follow ASCII letters, letters from the table, and the allowed letters beyond
  // ASCII. What remains, such as a digit or a sign with a mark, is refused.
  void write_composed(char32_t letter, std::string_view as_written, std::string_view marks) {
    // The letter and its marks together are what the text really had, so replacements and refusals
    // record both, not just the letter.
    const std::string whole = std::string(as_written) + std::string(marks);
    if (const auto umlaut = composed_umlaut(letter, marks)) {
      // This is the same character in another encoding, so it changes the text without adding a
      // replacement.
      result_.text += utf8_of(*umlaut);
    } else if (is_ascii_letter(letter)) {
      // An e with a combining acute becomes a plain e; the replacement goes from the two code
      // points to the base letter.
      replace(whole, as_written);
    } else if (const Transliteration* entry = entry_of(letter); entry && is_letter_entry(*entry)) {
      // Only entries that give letters may absorb marks: ø with an acute becomes o, but a dash
      // with an acute does not become a hyphen and is refused below.
      replace(whole, entry->to);
    } else if (is_bank_character(letter) && letter >= 0x80) {
      replace(whole, as_written);  // an umlaut or ß with a further mark
    } else {
      // Names the character that is really at fault. For 5 with an acute, the digit is allowed, so
      // the mark U+0301 is reported; for a Greek letter with a mark, the letter itself is.
      refuse(is_bank_character(letter) ? first_mark(marks) : letter, whole);
    }
  }

  // Looks at the replacement text, not at the character, so € with its EUR passes as well, while
  // quotes, dashes and spaces do not.
  static bool is_letter_entry(const Transliteration& entry) {
    return std::all_of(entry.to.begin(), entry.to.end(),
                       [](char c) { return is_ascii_letter(static_cast<unsigned char>(c)); });
  }

  // Needs a non-empty `marks`; write ensures that by calling write_composed only when there are
  // some.
  static char32_t first_mark(std::string_view marks) {
    std::size_t pos = 0;
    return next_code_point(marks, pos);
  }

  // `from` is copied, but `to` is stored as a view. It points either into the static table or,
  // when a base letter is kept, into the text given to to_bank_characters. That text must
  // therefore stay alive and unchanged for as long as the replacements are read.
  void replace(std::string_view from, std::string_view to) {
    result_.text += to;
    result_.replacements.push_back({std::string(from), to});
  }

  // Keeps the character in the text and carries on, so the result is complete even after a
  // refusal. Only the first refused character is recorded; later ones do not overwrite it.
  void refuse(char32_t character, std::string_view as_written) {
    result_.text += as_written;
    if (!result_.refused) result_.refused = character;
  }

  BankText& result_;
};

}  // namespace

bool is_bank_character(char32_t code_point) {
  // The ASCII test comes first so that the cast to char below sees only values under 0x80, which
  // any char can hold. A larger code point would be cut down and might match a sign by accident.
  if (code_point < 0x80) {
    return is_ascii_letter(code_point) || (code_point >= '0' && code_point <= '9') ||
           ALLOWED_SIGNS.find(static_cast<char>(code_point)) != std::string_view::npos;
  }
  // Only the composed forms are listed. An umlaut written as a vowel and a combining diaeresis
  // does not pass here, so to_bank_characters goes on to compose it.
  switch (code_point) {
    case U'Ä':
    case U'Ö':
    case U'Ü':
    case U'ä':
    case U'ö':
    case U'ü':
    case U'ß':
      return true;
    default:
      return false;
  }
}

// The span refers to the static array, so callers may keep it and the views in its entries.
std::span<const Transliteration> transliteration_table() {
  return TABLE;
}

std::optional<BankText> to_bank_characters(std::string_view text) {
  // This first pass only decodes and builds no string. The loop below runs only if at least one
  // character is not allowed as it stands.
  if (is_bank_text(text)) return std::nullopt;
  BankText result;
  result.text.reserve(text.size());
  CharacterWriter writer(result);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t letter = next_code_point(text, pos);
    const std::size_t marks_start = pos;
    // Looks ahead with a copy, since decoding moves the position even when the character turns out
    // not to be a mark. `pos` follows only after a mark. For e, U+0301, x: `marks_start` is 1, the
    // mark moves `pos` to 3, and x moves only `next`, so the outer loop continues at x.
    for (std::size_t next = pos;
         next < text.size() && is_combining_mark(next_code_point(text, next));) {
      pos = next;
    }
    // A mark can stand in the place of a letter only at the very start of the text, because
    // anywhere else the character before it has already taken it in. The whole run of marks is
    // passed as one character with no marks of its own, so write finds no table entry and refuses
    // it under the first mark.
    if (is_combining_mark(letter)) {
      writer.write(letter, text.substr(start, pos - start), {});
    } else {
      writer.write(letter, text.substr(start, marks_start - start),
                   text.substr(marks_start, pos - marks_start));
    }
  }
  // A refused character is kept as it was, so for a;b the result equals the input. Without the
  // second condition the caller would be told that such a text needs no change.
  if (result.text == text && !result.refused) return std::nullopt;
  return result;
}

std::string show_character(char32_t code_point) {
  // Besides control characters this covers the soft hyphen, the zero-width characters, the wider
  // and narrower spaces, the line separators and the byte order mark. A combining mark would
  // attach itself to the opening quote. The hyphens and dashes from U+2010 on lie between the two
  // ranges and are shown as they are.
  const bool invisible =
      code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0) ||
      is_combining_mark(code_point) || (code_point >= 0x2000 && code_point <= 0x200F) ||
      (code_point >= 0x2028 && code_point <= 0x202F) || code_point == 0x00A0 ||
      code_point == 0x00AD || code_point == 0xFEFF;
  if (!invisible) return "„" + utf8_of(code_point) + "“";
  // Even eight hex digits need only 11 bytes with the prefix and the final zero. At least four
  // digits are written, so a tab gives U+0009, and larger code points simply get longer.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(code_point));
  return code;
}

}  // namespace lastschrift
