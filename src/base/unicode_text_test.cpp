// Tests of the UTF-8 check, the guess at a text's encoding and Unicode white space.
#include "base/unicode_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace lastschrift {
namespace {

// `text` handed on `piece` bytes at a time, to `add` and then to `finish`.
template <typename Check>
void add_in_pieces(Check& check, std::string_view text, std::size_t piece) {
  // `piece` must be at least 1, or `at` would never advance; substr shortens the last piece. An
  // empty text leads to no add at all, and finish is left to the caller.
  for (std::size_t at = 0; at < text.size(); at += piece) check.add(text.substr(at, piece));
}

std::size_t invalid_in_pieces(std::string_view text, std::size_t piece) {
  Utf8Scan scan;
  add_in_pieces(scan, text, piece);
  scan.finish();
  return scan.invalid_offset();
}

std::optional<EncodingProblem> problem_in_pieces(std::string_view text, std::size_t piece) {
  EncodingCheck check;
  add_in_pieces(check, text, piece);
  return check.finish();
}

TEST(Utf8Test, FindsFirstInvalidSequence) {
  // With 21 bytes, the scan passes two blocks of eight and then goes on byte by byte, so both ways
  // through ASCII are taken.
  const std::string long_ascii(21, 'a');
  const struct {
    // Some literals are split in two because a hex escape would otherwise take a following letter
    // such as A as another digit.
    std::string text;
    // This is where the broken sequence starts, not the byte that breaks it: E2 82 followed by A
    // after one ASCII byte gives 1, not 3.
    std::size_t expected;
  } cases[] = {
      {"", std::string::npos},
      {long_ascii + "\t\r\n", std::string::npos},
      {std::string("a\0b", 3), std::string::npos},
      {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xED\x9F\xBF\xEE\x80\x80", std::string::npos},
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       std::string::npos},
      {"ab\x80", 2},
      {"\xBF", 0},
      {"a\xC0\x80", 1},
      {"a\xC1\xBF", 1},
      {"a\xE0\x80\x80", 1},
      {"a\xE0\x9F\xBF", 1},
      {"a\xF0\x80\x80\x80", 1},
      {"a\xF0\x8F\xBF\xBF", 1},
      {"a\xED\xA0\x80", 1},
      {"a\xED\xBF\xBF", 1},
      {"a\xF4\x90\x80\x80", 1},
      {"a\xF5\x80\x80\x80", 1},
      {"a\xFF", 1},
      {"a\xC3", 1},
      {"a\xC3"
       "A",
       1},
      {"a\xE2\x82", 1},
      {"a\xE2\x82"
       "A",
       1},
      {"a\xF0\x9F\x98", 1},
      {"a\xF0\x9F\x98"
       "A",
       1},
      {long_ascii + "\xC3\xA4" + long_ascii + "\xE2", 2 * long_ascii.size() + 2},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(find_invalid_utf8(test.text), test.expected) << test.text;
    // The whole text was checked just above, so sizes stop one short of it. At size 1 a multi-byte
    // character is built up in the held bytes: for a, E2, 82, A the scan holds E2 and 82, finds
    // that A does not fit, and reports the held offset 1.
    for (std::size_t piece = 1; piece < test.text.size(); ++piece) {
      EXPECT_EQ(invalid_in_pieces(test.text, piece), test.expected) << test.text << " " << piece;
    }
  }
}

TEST(EncodingProblemTest, GuessesWhatATextThatIsNotUtf8Is) {
  using namespace std::string_literals;
  constexpr auto NONE = std::string::npos;
  const struct {
    // The s suffix keeps NUL bytes in the text, since a plain literal would end at the first one.
    std::string text;
    std::size_t offset;  // NONE: no problem
    // An invalid byte alone does not make it Windows-1252. C3 A4, a space and E4 give unknown at
    // offset 3 because a valid character came first, and M, FC, 01 does so because of the control
    // byte after the invalid one. The ZIP signature counts only once an invalid byte is found, and
    // then the offset is 0, not that byte's.
    EncodingGuess guess;
    // Only the part after the common beginning, so it is empty for an unknown encoding.
    std::string description;
  } cases[] = {
      {"", NONE, EncodingGuess::unknown, ""},
      {"IBAN\tBIC\r\nM\xC3\xBCller \xE2\x82\xAC", NONE, EncodingGuess::unknown, ""},
      {"a\0b\0"s.substr(0, 3), NONE, EncodingGuess::unknown, ""},
      {"ab\0c\0"s, NONE, EncodingGuess::unknown, ""},
      {"\xEF\xBB\xBFIBAN", NONE, EncodingGuess::unknown, ""},
      {"PK\x03\x04 valid", NONE, EncodingGuess::unknown, ""},
      {"\xFF\xFE", 0, EncodingGuess::utf16, ": die Datei ist UTF-16"},
      {"\xFE\xFF\0I", 0, EncodingGuess::utf16, ": die Datei ist UTF-16"},
      {"I\0B\0"s, 0, EncodingGuess::utf16, ": die Datei ist UTF-16"},
      {"\xD6\0z\0"s, 0, EncodingGuess::utf16, ": die Datei ist UTF-16"},
      {"\0I\0B"s, 0, EncodingGuess::utf16, ": die Datei ist UTF-16"},
      {"\n\0I\0"s, NONE, EncodingGuess::unknown, ""},
      {"I\0\r\0"s, NONE, EncodingGuess::unknown, ""},
      {"\0\nI\0"s, NONE, EncodingGuess::unknown, ""},
      {"a\nM\xFCller", 3, EncodingGuess::windows_1252,
       ": die Datei ist wohl Windows-1252 („ANSI“), Byte 0xFC ist dort „ü“"},
      {"\xC4", 0, EncodingGuess::windows_1252,
       ": die Datei ist wohl Windows-1252 („ANSI“), Byte 0xC4 ist dort „Ä“"},
      {"x\tStra\xDF"
       "e\r\n",
       6, EncodingGuess::windows_1252,
       ": die Datei ist wohl Windows-1252 („ANSI“), Byte 0xDF ist dort „ß“"},
      {"5 \x80", 2, EncodingGuess::windows_1252,
       ": die Datei ist wohl Windows-1252 („ANSI“), Byte 0x80 ist dort „€“"},
      {"\x8A\x9F", 0, EncodingGuess::windows_1252,
       ": die Datei ist wohl Windows-1252 („ANSI“), Byte 0x8A ist dort „Š“"},
      {"\x81", 0, EncodingGuess::unknown, ""},
      {"\xA9 2027", 0, EncodingGuess::unknown, ""},
      {"\xF7", 0, EncodingGuess::unknown, ""},
      {"M\xFC\x01", 1, EncodingGuess::unknown, ""},
      {"M\xFC\x7F", 1, EncodingGuess::unknown, ""},
      {"\xC3\xA4 \xE4", 3, EncodingGuess::unknown, ""},
      {"PK\x03\x04\x14\0\xFF"s, 0, EncodingGuess::spreadsheet,
       ": die Datei ist eine Tabellendatei (ODS, XLSX oder XLS), kein Text"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0, EncodingGuess::spreadsheet,
       ": die Datei ist eine Tabellendatei (ODS, XLSX oder XLS), kein Text"},
  };
  for (const auto& test : cases) {
    const std::optional<EncodingProblem> problem = find_encoding_problem(test.text);
    // Without a problem there is nothing to dereference, so the guess and description of such a
    // case are not compared.
    if (test.offset == NONE) {
      EXPECT_FALSE(problem) << test.text;
      continue;
    }
    ASSERT_TRUE(problem) << test.text;
    EXPECT_EQ(problem->offset, test.offset) << test.text;
    EXPECT_EQ(problem->guess, test.guess) << test.text;
    EXPECT_EQ(describe_encoding_problem(*problem), "kein gültiges UTF-8" + test.description)
        << test.text;
  }
  // In pieces of every size, cut anywhere, the problem is the same.
  for (const auto& test : cases) {
    // The loop above has checked this result against the table, so it can serve as the reference
    // here.
    const std::optional<EncodingProblem> whole = find_encoding_problem(test.text);
    for (std::size_t piece = 1; piece < test.text.size(); ++piece) {
      // Pieces below eight bytes make the check gather the signature over several calls, and a
      // control byte can arrive after the invalid byte has been found.
      const std::optional<EncodingProblem> pieces = problem_in_pieces(test.text, piece);
      // This stops the test when only one side has a problem, so both can be dereferenced once
      // `whole` is known to hold one.
      ASSERT_EQ(pieces.has_value(), whole.has_value()) << test.text << " " << piece;
      if (!whole) continue;
      EXPECT_EQ(pieces->offset, whole->offset) << test.text << " " << piece;
      EXPECT_EQ(pieces->guess, whole->guess) << test.text << " " << piece;
      EXPECT_EQ(describe_encoding_problem(*pieces), describe_encoding_problem(*whole))
          << test.text << " " << piece;
    }
  }
}

TEST(WhiteSpaceTest, MeasuresEveryUnicodeWhiteSpaceAndNothingElse) {
  const struct {
    std::string text;
    // Zero cases lie just outside the ranges, such as U+200B after U+200A, or are cut off, such as
    // C2 alone, where the missing byte reads as 0.
    std::size_t expected;
  } cases[] = {
      {" x", 1},           {"\tx", 1},          {"\r", 1},
      {"\x0C", 1},         {"\xC2\x85", 2},     {"\xC2\xA0", 2},
      {"\xE1\x9A\x80", 3}, {"\xE2\x80\x80", 3}, {"\xE2\x80\x8A", 3},
      {"\xE2\x80\xA8", 3}, {"\xE2\x80\xA9", 3}, {"\xE2\x80\xAF", 3},
      {"\xE2\x81\x9F", 3}, {"\xE3\x80\x80", 3}, {"", 0},
      {"x ", 0},           {"\x1C", 0},         {"\xE2\x80\x8B", 0},
      {"\xC2", 0},         {"\xE3\x80", 0},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(white_space_length(test.text, 0), test.expected) << test.text;
  }
  // The position counts bytes, and the length is measured from there.
  EXPECT_EQ(white_space_length("a\xC2\xA0", 1), 2u);
  EXPECT_EQ(white_space_length("a", 1), 0u);
}

TEST(CodePoints, DecodeAndEncodeEveryLengthOfUtf8) {
  const struct {
    std::string_view utf8;
    // The cases take one, one, two, three and four bytes. For U+015F, stored as C5 9F, the lead
    // byte gives 5, and 5 shifted by six bits plus 1F is 15F.
    char32_t code_point;
  } cases[] = {{"a", U'a'}, {"\x7F", 0x7F}, {"ş", U'ş'}, {"€", U'€'}, {"🎉", U'🎉'}};
  for (const auto& test : cases) {
    std::size_t pos = 0;
    EXPECT_EQ(next_code_point(test.utf8, pos), test.code_point) << test.utf8;
    // The position must land behind the whole sequence, not just its first byte.
    EXPECT_EQ(pos, test.utf8.size()) << test.utf8;
    EXPECT_EQ(utf8_of(test.code_point), test.utf8);
  }
  // A byte that starts no valid sequence is U+FFFD and one byte long.
  for (std::string_view bad : {"\xC3", "\x80x", "\xE2\x82", "\xC0\x80"}) {
    std::size_t pos = 0;
    EXPECT_EQ(next_code_point(bad, pos), 0xFFFDu);
    // Moving on by a single byte lets a caller's loop get past bad input; in C0 80 the 80 is left
    // for the next call.
    EXPECT_EQ(pos, 1u);
  }
}

}  // namespace
}  // namespace lastschrift
