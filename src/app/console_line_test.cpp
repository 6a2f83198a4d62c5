// Tests that every failure message reaches the console as one visible line.
#include "app/console_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lastschrift {
namespace {

TEST(ConsoleLine, ShowsLineBreaksAndOtherControlCharactersVisibly) {
  // The NUL case passes its length, 8, because a string built from the bare literal would end at
  // the NUL. The cut-off \xE2\x82 must give two marks, one for each byte.
  const std::pair<std::string, std::string> cases[] = {
      {"Ungültiges Datum: 1.1.\n2020", "Ungültiges Datum: 1.1.\\n2020"},
      {"a\r\nb", "a\\r\\nb"},
      {"Betrag ist keine gültige Zahl: 1\t2", "Betrag ist keine gültige Zahl: 1\\t2"},
      {std::string("nul\0byte", 8), "nul<U+0000>byte"},
      {"escape\x1B[2J", "escape<U+001B>[2J"},
      {"unit separator \x1F", "unit separator <U+001F>"},
      {"delete\x7F", "delete<U+007F>"},
      {"next line \xC2\x85!", "next line <U+0085>!"},
      {"last C1 \xC2\x9F", "last C1 <U+009F>"},
      {"CSV_FILE = ไทย-नाम.tsv \xE0\xA0\x80\xE0\xBF\xBF",
       "CSV_FILE = ไทย-नाम.tsv \xE0\xA0\x80\xE0\xBF\xBF"},
      {"line \xE2\x80\xA8 paragraph \xE2\x80\xA9", "line <U+2028> paragraph <U+2029>"},
      {"latin-1 \xE4 and cut \xE2\x82", "latin-1 <0xE4> and cut <0xE2><0x82>"},
      {"Umlaute äöü ß € ✅ stay", "Umlaute äöü ß € ✅ stay"},
      {"", ""},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(console_line(message), expected);
}

TEST(ConsoleLine, CutsTheMiddleOfVeryLongMessagesKeepingBothEnds) {
  // 998 x and two umlauts are 1000 characters but 1002 bytes, so a limit counted in bytes would
  // cut this message.
  const std::string exactly_long_enough(MAX_LINE_CHARACTERS - 2, 'x');
  EXPECT_EQ(console_line("ä" + exactly_long_enough + "ü"), "ä" + exactly_long_enough + "ü");

  std::string long_value;
  for (int i = 0; i < 50'000; ++i) long_value += "ö";
  const std::string message = "Ungültiges Datum: " + long_value + " Ende";
  const std::string line = console_line(message);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(line.rfind("Ungültiges Datum: öö", 0), 0u);
  // A cut inside an ö would leave a lone byte, shown as <0x..> beside the ellipsis.
  EXPECT_NE(line.find("ö … ö"), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 5), " Ende");
  // 700 characters, " … " and 250 characters.
  const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
    // Skips UTF-8 continuation bytes (10xxxxxx), so characters are counted, not bytes.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  // The sum is exact because nothing in this message is escaped; escapes are added after the cut
  // and would lengthen the line.
  EXPECT_EQ(characters, 700 + 3 + 250);
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace lastschrift
