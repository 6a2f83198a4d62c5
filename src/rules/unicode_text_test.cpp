// Tests of the UTF-8 check and Unicode white space shared by the readers.
#include "rules/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lastschrift {
namespace {

TEST(Utf8Test, FindsFirstInvalidSequence) {
  // 21 bytes make two blocks of eight and five single steps in find_invalid_utf8; with the three
  // control characters appended they make exactly three blocks.
  const std::string long_ascii(21, 'a');
  // The text with a NUL needs its explicit length, or it would end at the NUL. The literals split
  // before "A" keep the hex escape from taking the A as a further digit. In the last case the
  // stray lead byte follows 21 + 2 + 21 bytes, hence offset 44.
  const struct {
    std::string text;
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
  }
}

// U+200B and 0x1C lie just outside the accepted ranges, and the sequences cut short must give 0
// instead of a length reaching past the text.
TEST(WhiteSpaceTest, MeasuresEveryUnicodeWhiteSpaceAndNothingElse) {
  const struct {
    std::string text;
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
  // The position is a byte offset, and one equal to the text's size is allowed.
  EXPECT_EQ(white_space_length("a\xC2\xA0", 1), 2u);
  EXPECT_EQ(white_space_length("a", 1), 0u);
}

}  // namespace
}  // namespace lastschrift
