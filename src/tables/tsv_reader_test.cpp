// Tests of tab-separated record splitting.
#include "tables/tsv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lastschrift {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records split(std::string& text, TsvReader::EmptyLine empty_line) {
  TsvReader reader(text.data(), text.size());
  std::vector<std::string_view> fields;
  Records records;
  while (reader.next_record(fields, empty_line)) {
    for (std::string_view field : fields) {
      EXPECT_GE(field.data(), text.data());
      EXPECT_LE(field.data() + field.size(), text.data() + text.size());
    }
    records.emplace_back(fields.begin(), fields.end());
  }
  EXPECT_TRUE(fields.empty());
  return records;
}

struct SplitCase {
  std::string text;
  Records expected;
};

TEST(TsvReaderTest, SplitsRecordsAndFields) {
  const SplitCase cases[] = {
      {"", {}},
      {"a", {{"a"}}},
      {"a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\n", {{"a", "b"}}},
      {"a\r\nb\r\n", {{"a"}, {"b"}}},
      {"a\rb\rc", {{"a"}, {"b"}, {"c"}}},
      {"a\nb\r\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"a\t", {{"a", ""}}},
      {"a\t\nb", {{"a", ""}, {"b"}}},
      {"\t\t", {{"", "", ""}}},
      {"  \n \t ", {{"  "}, {" ", " "}}},
      {" a b \t c ", {{" a b ", " c "}}},
      {"a\"b\t\"", {{"a\"b", ""}}},
  };
  for (SplitCase test : cases) {
    std::string text = test.text;
    EXPECT_EQ(split(text, TsvReader::EmptyLine::skip), test.expected) << test.text;
  }
}

TEST(TsvReaderTest, FindsFieldEndsAtEveryOffsetOfLongFields) {
  for (std::size_t length = 0; length < 20; ++length) {
    const std::string first = std::string(length, 'a') + "\x01\x0B\x0C\x7F\xC3\xA4";
    const std::string second(19 - length, 'b');
    for (const char* line_break : {"\n", "\r\n", "\r"}) {
      std::string text = first + "\t" + second + line_break + second + "\t" + first;
      EXPECT_EQ(split(text, TsvReader::EmptyLine::skip),
                (Records{{first, second}, {second, first}}))
          << length;
    }
  }
}

TEST(TsvReaderTest, UnquotesQuotedFields) {
  const SplitCase cases[] = {
      {"\"a\tb\nc\"\td", {{"a\tb\nc", "d"}}},
      {"\"a\"\"b\"\"\"", {{"a\"b\""}}},
      {"\"\"", {{""}}},
      {"\"\"\"\"", {{"\""}}},
      {"\"ab\"cd\te", {{"abcd", "e"}}},
      {"\"ab\"c\"d\"\"e\nf", {{"abc\"d\"\"e"}, {"f"}}},
      {"\"a\r\nb\rc\nd\"", {{"a\nb\nc\nd"}}},
      {"\"a\r\n\r\nb\"", {{"a\n\nb"}}},
      {"\"open\tstill\nopen", {{"open\tstill\nopen"}}},
      {"\"", {{""}}},
      {"x\t\"", {{"x", ""}}},
      {"\"a\"\"", {{"a\""}}},
      {"a\t\"b\"\r\n\"c\"\"\"\rd", {{"a", "b"}, {"c\""}, {"d"}}},
      {" \"a\"", {{" \"a\""}}},
  };
  for (SplitCase test : cases) {
    std::string text = test.text;
    EXPECT_EQ(split(text, TsvReader::EmptyLine::skip), test.expected) << test.text;
  }
}

TEST(TsvReaderTest, EmptyLinesAreSkippedOrKeptWithoutFields) {
  const std::string text = "\n\r\n\ra\n\n\r\nb\r\r\n";
  std::string skipped = text;
  EXPECT_EQ(split(skipped, TsvReader::EmptyLine::skip), (Records{{"a"}, {"b"}}));
  std::string kept = text;
  EXPECT_EQ(split(kept, TsvReader::EmptyLine::record),
            (Records{{}, {}, {}, {"a"}, {}, {}, {"b"}, {}}));
}

TEST(TsvReaderTest, LaterFieldsSurviveUnquotingOfEarlierOnes) {
  std::string text = "\"x\"\"y\"\t\"\"\"z\"\nplain\t\"q\"\"\"";
  EXPECT_EQ(split(text, TsvReader::EmptyLine::skip), (Records{{"x\"y", "\"z"}, {"plain", "q\""}}));
}

}  // namespace
}  // namespace lastschrift
