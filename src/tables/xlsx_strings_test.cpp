// Tests of the escapes and line ends of .xlsx texts.
#include "tables/xlsx_strings.h"

#include <gtest/gtest.h>

#include <string>

namespace lastschrift {
namespace {

// Runs decode_xlsx_text over pairs of raw and expected text, and once from an offset within a
// text.
struct TextCase {
  std::string raw;
  std::string decoded;
};

TEST(XlsxStringsTest, DecodesEscapesAndLineEnds) {
  // Escapes are decoded before line ends, so `_x000D_` followed by a newline is first CR LF and
  // then one LF. What an escape yields is not decoded again: `_x005F_x000D_` stops at `_x000D_`.
  const TextCase cases[] = {
      {"", ""},
      {"Müller", "Müller"},
      {"a_x000D_b", "a\nb"},
      {"a_x000D_\nb", "a\nb"},
      {"a_x000D__x000A_b", "a\nb"},
      {"a\r\nb\rc", "a\nb\nc"},
      {"_x0009_", "\t"},
      {"_x00E4_", "ä"},
      {"_x00e4_", "ä"},
      {"_x20AC_", "€"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
      {"_x005F_x000D_", "_x000D_"},
      {"_x005F__x005F_", "__"},
      {"snake_case_x", "snake_case_x"},
      {"_x12_", "_x12_"},
      {"_x12G4_", "_x12G4_"},
      {"_x0000_", "_x0000_"},
      {"_xD83D_", "_xD83D_"},
      {"_xDE00_", "_xDE00_"},
      {"_x000D", "_x000D"},
  };
  for (const TextCase& test : cases) {
    std::string text = test.raw;
    decode_xlsx_text(text);
    EXPECT_EQ(text, test.decoded) << test.raw;
  }
}

TEST(XlsxStringsTest, DecodesOnlyFromTheGivenOffset) {
  std::string text = "_x0041__x0042_";
  // Offset 7 is the length of `_x0041_`, so only the second escape is decoded.
  decode_xlsx_text(text, 7);
  EXPECT_EQ(text, "_x0041_B");
}

}  // namespace
}  // namespace lastschrift
