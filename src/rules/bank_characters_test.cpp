// Tests of the German banks' characters and the table of Latin forms.
#include "rules/bank_characters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/unicode_text.h"

namespace lastschrift {
namespace {

// Every entry: a character the banks do not take, written as its Latin form (itself made
// of characters they take) and counted as one replacement; the table has each character once.
TEST(TransliterationTable, EveryEntryWritesItsLatinFormAsOneReplacement) {
  // Starting at 0 lets the first entry pass, and the strict comparison in the loop fails on a
  // repeated character as well as on a wrong order.
  char32_t previous = 0;
  for (const Transliteration& entry : transliteration_table()) {
    SCOPED_TRACE(utf8_of(entry.from));
    EXPECT_GT(entry.from, previous);
    previous = entry.from;
    EXPECT_FALSE(is_bank_character(entry.from));
    ASSERT_FALSE(entry.to.empty());
    for (std::size_t pos = 0; pos < entry.to.size();) {
      EXPECT_TRUE(is_bank_character(next_code_point(entry.to, pos)));
    }
    // The x on either side shows that neighbours stay untouched and that the character is handled
    // in the middle of a text. The input is a temporary, but the checks below may still read the
    // replacement: `from` is a copy, and `to` of a table entry points into the table.
    const std::optional<BankText> written = to_bank_characters("x" + utf8_of(entry.from) + "x");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->text, "x" + std::string(entry.to) + "x");
    ASSERT_EQ(written->replacements.size(), 1u);
    EXPECT_EQ(written->replacements[0].from, utf8_of(entry.from));
    EXPECT_EQ(written->replacements[0].to, entry.to);
    EXPECT_FALSE(written->refused.has_value());
  }
}

// No result means no change, and the empty text belongs here too.
TEST(BankCharacters, TextsOfTheAllowedCharactersStayAsTheyAre) {
  for (std::string_view text : {
           "Müller, Jürgen",
           "Weiß, Björn",
           "ÄÖÜäöüß",
           "Beitrag & Hallennutzung 50 % $ *",
           "A-Z a-z 0-9 / - ? : ( ) . , ' +",
           "",
           "O'Brien",
       }) {
    EXPECT_FALSE(to_bank_characters(text).has_value()) << text;
  }
}

// `replacements` counts characters of the input, not letters written: Œ becomes OE but counts
// once.
struct WrittenCase {
  std::string_view text;
  std::string_view written;
  std::size_t replacements;
};

TEST(BankCharacters, OtherLettersAndSignsAreWrittenInTheirLatinForm) {
  // Quotes, dashes and spaces count like letters: „Sommerfest“ – 5 € has two quotes, a dash and a
  // euro sign, so 4. The rows with 0 change the text all the same, because composing an umlaut
  // gives a result but no replacement.
  const WrittenCase cases[] = {
      {"Öztürk, Ayşe", "Öztürk, Ayse", 1},
      {"Ødegård, Zoë", "Odegard, Zoe", 3},
      {"Łukasz", "Lukasz", 1},
      {"José Núñez", "Jose Nunez", 3},
      {"Ærø æble", "AEro aeble", 3},
      {"Œuvre cœur", "OEuvre coeur", 2},
      {"Đorđe Ðuro ð", "Dorde Duro d", 4},
      {"Þór þing", "THor thing", 3},
      {"Yıldız", "Yildiz", 2},
      {"„Sommerfest“ – 5 €", "'Sommerfest' - 5 EUR", 4},
      {"«Gruppe» ‹A› \"B\" ’s — x", "'Gruppe' 'A' 'B' 's - x", 8},
      {"Jugend_Abteilung", "Jugend-Abteilung", 1},
      {"50\u00A0EUR\u2009netto\u202Fx\u3000y", "50 EUR netto x y", 4},
      {"Ștefan Țară", "Stefan Tara", 3},
      {"Nguyễn Thị", "Nguyen Thi", 2},
      {"GROẞ", "GROSS", 1},
      {"s\u0327", "s", 1},            // a letter with a combining cedilla: ş
      {"Jose\u0301", "Jose", 1},      // é written as e and a combining acute
      {"Mu\u0308ller", "Müller", 0},  // ü as u and a combining diaeresis stays ü
      {"U\u0308ber", "Über", 0},
      {"ø\u0301", "o", 1},  // ǿ as ø and a combining acute
  };
  for (const WrittenCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<BankText> written = to_bank_characters(c.text);
    // Stops the test here, since the lines below would otherwise read an empty optional.
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->text, c.written);
    EXPECT_EQ(written->replacements.size(), c.replacements);
    EXPECT_FALSE(written->refused.has_value());
  }
}

TEST(BankCharacters, NamesEachReplacementAsWrittenAndItsLatinForm) {
  // Mixes both sources of a Latin form: ë and Ç come from the table, while the e for the last
  // letter is a view into the input. The input is a literal, so that view remains valid for the
  // checks.
  const std::optional<BankText> written = to_bank_characters("Zoë Çe\u0301");
  ASSERT_TRUE(written.has_value());
  ASSERT_EQ(written->replacements.size(), 3u);
  EXPECT_EQ(written->replacements[0].from, "ë");
  EXPECT_EQ(written->replacements[0].to, "e");
  EXPECT_EQ(written->replacements[1].from, "Ç");
  EXPECT_EQ(written->replacements[2].from, "e\u0301");
  EXPECT_EQ(written->replacements[2].to, "e");
}

struct RefusedCase {
  std::string_view text;
  char32_t refused;
};

TEST(BankCharacters, RefusesTheFirstCharacterWithoutALatinForm) {
  // Characters that can be replaced do not count as refused: in Ayşe @ Verein the ş is passed over
  // and the @ is named. Where several are refused, as in <b>, the first one counts. The two rows
  // with U+0301 expect the mark itself, once without a letter before it and once after a digit,
  // which is allowed on its own.
  const RefusedCase cases[] = {
      {"Παπαδόπουλος", U'Π'},  {"Иванов", U'И'},    {"王芳", U'王'},
      {"Fest 🎉", U'🎉'},        {"a\tb", U'\t'},     {"Zeile\nzwei", U'\n'},
      {"a\x7F", 0x7F},         {"\u0301a", 0x0301}, {"5\u0301", 0x0301},
      {"Ayşe @ Verein", U'@'}, {"#1", U'#'},        {"a;b", U';'},
      {"a=b", U'='},           {"<b>", U'<'},       {"Hallo!", U'!'},
      {"[x]", U'['},           {"x]", U']'},        {"~", U'~'},
      {"a\\b", U'\\'},         {"a|b", U'|'},       {"`x`", U'`'},
      {"a^b", U'^'},           {"{x}", U'{'},       {"§ 5", U'§'},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<BankText> written = to_bank_characters(c.text);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->refused, c.refused);
  }
}

TEST(ShowCharacter, QuotesWhatCanBeSeenAndGivesTheCodeOfWhatCannot) {
  // Being visible is what counts here, not being allowed: ş, _ and the emoji are no bank
  // characters, yet they are shown in quotes.
  EXPECT_EQ(show_character(U'ş'), "„ş“");
  EXPECT_EQ(show_character(U'_'), "„_“");
  EXPECT_EQ(show_character(U'🎉'), "„🎉“");
  EXPECT_EQ(show_character(U'\t'), "U+0009");
  EXPECT_EQ(show_character(0x0301), "U+0301");
  EXPECT_EQ(show_character(0x00A0), "U+00A0");
  EXPECT_EQ(show_character(0x200B), "U+200B");
}

}  // namespace
}  // namespace lastschrift
