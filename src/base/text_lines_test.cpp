// Tests of line numbers and line-break counting.
#include "base/text_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace lastschrift {
namespace {

TEST(LineNumberTest, CountsEachFormOfLineBreakOnce) {
  // The breaks are the LF at byte 1, the CR LF at 3 and 4, and the CRs at 6 and 8.
  const std::string text = "a\nb\r\nc\rd\r";
  const struct {
    std::size_t offset;
    std::size_t line;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5}};
  for (const auto& test : cases) {
    EXPECT_EQ(line_number_at(text, test.offset), test.line) << test.offset;
  }
  EXPECT_EQ(count_line_breaks(text), 4u);
  EXPECT_EQ(count_line_breaks("\r\r\n\n"), 3u);
  EXPECT_EQ(count_line_breaks("no break"), 0u);
}

TEST(LineBreakCountTest, CountsATextInPiecesAsTheWholeText) {
  const struct {
    std::string text;
    std::size_t breaks;
    std::size_t bytes;
  } cases[] = {
      {"a\nb\r\nc\rd\r", 4, 5}, {"\r\r\n\n", 3, 4}, {"\r\n\r\n\r", 3, 5}, {"no break", 0, 0}};
  for (const auto& test : cases) {
    // Starting at 1 keeps the inner loop advancing; size 1 also cuts each CR LF in two.
    for (std::size_t piece = 1; piece <= test.text.size(); ++piece) {
      LineBreakCount count;
      for (std::size_t at = 0; at < test.text.size(); at += piece) {
        count.add(std::string_view(test.text).substr(at, piece));
      }
      EXPECT_EQ(count.line_breaks(), test.breaks) << test.text << " " << piece;
      EXPECT_EQ(count.line_break_bytes(), test.bytes) << test.text << " " << piece;
    }
  }
}

}  // namespace
}  // namespace lastschrift
