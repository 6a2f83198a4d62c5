// Tests of tab-separated record splitting, of a text whole and of one handed on in pieces of
// every size, each case cut at every place.
#include "tables/tsv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lastschrift {
namespace {

using Records = std::vector<std::vector<std::string>>;

// The text is taken by non-const reference because the reader unquotes it in place: the caller's
// string may be changed afterwards.
Records split(std::string& text, TsvReader::EmptyLine empty_line) {
  TsvReader reader(text.data(), text.size());
  std::vector<std::string_view> fields;
  Records records;
  while (reader.next_record(fields, empty_line)) {
    for (std::string_view field : fields) {
      // Fields must be views into the text itself, not into a buffer of the reader's own.
      EXPECT_GE(field.data(), text.data());
      EXPECT_LE(field.data() + field.size(), text.data() + text.size());
    }
    records.emplace_back(fields.begin(), fields.end());
  }
  EXPECT_TRUE(fields.empty());
  return records;
}

// The same text handed on `piece` bytes at a time, the bytes still needed copied to a new
// place before each piece, as a reader of a file moves them.
Records split_in_pieces(const std::string& text, std::size_t piece,
                        TsvReader::EmptyLine empty_line) {
  TsvReader reader;
  std::string held;  // the bytes handed on last
  std::size_t read = 0;
  std::vector<std::string_view> fields;
  Records records;
  for (;;) {
    // The first call comes before any bytes are handed on; it gives false with wants_more() true,
    // which starts the reading.
    if (reader.next_record(fields, empty_line)) {
      // Copied into strings at once, since the views are void when the next piece is handed on.
      records.emplace_back(fields.begin(), fields.end());
      continue;
    }
    EXPECT_TRUE(fields.empty());
    if (!reader.wants_more()) return records;
    // For "a\tb" one byte at a time, `kept` is 0, then 1, then 2: the record is cut off each time,
    // so unread() stays at its start. Before the first piece unread() is null and has no distance
    // from `held`.
    const std::size_t kept =
        reader.unread() == nullptr
            ? 0
            : held.size() - static_cast<std::size_t>(reader.unread() - held.data());
    std::string next = held.substr(held.size() - kept) + text.substr(read, piece);
    read = std::min(text.size(), read + piece);
    held = std::move(next);
    // The piece that reaches the end of the text goes with `last` set, so wants_more() is false
    // after the final record and the loop ends.
    reader.continue_with(held.data(), held.size(), read == text.size());
  }
}

// Splits `text` whole and in pieces of every size: each must give `expected`.
void expect_split(const std::string& text, const Records& expected,
                  TsvReader::EmptyLine empty_line = TsvReader::EmptyLine::skip) {
  std::string whole = text;
  EXPECT_EQ(split(whole, empty_line), expected) << text;
  // An empty text has no piece sizes, so only the whole reading checks it.
  for (std::size_t piece = 1; piece <= text.size(); ++piece) {
    EXPECT_EQ(split_in_pieces(text, piece, empty_line), expected)
        << text << " in pieces of " << piece;
  }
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
  for (const SplitCase& test : cases) expect_split(test.text, test.expected);
}

TEST(TsvReaderTest, FindsFieldEndsAtEveryOffsetOfLongFields) {
  // The changing length moves the field end across the reader's steps of eight bytes. The bytes
  // 0x01, 0x0B and 0x0C are below 14 and stop those steps, yet must stay in the field. At length
  // 19 `second` is empty.
  for (std::size_t length = 0; length < 20; ++length) {
    const std::string first = std::string(length, 'a') + "\x01\x0B\x0C\x7F\xC3\xA4";
    const std::string second(19 - length, 'b');
    for (const char* line_break : {"\n", "\r\n", "\r"}) {
      expect_split(first + "\t" + second + line_break + second + "\t" + first,
                   Records{{first, second}, {second, first}});
    }
  }
}

TEST(TsvReaderTest, UnquotesQuotedFields) {
  // Only a quote that begins a field opens quoting. After the closing quote the rest is taken as
  // it stands, so "ab"c"d""e gives abc"d""e, its doubled quote kept.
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
  for (const SplitCase& test : cases) expect_split(test.text, test.expected);
}

TEST(TsvReaderTest, EmptyLinesAreSkippedOrKeptWithoutFields) {
  const std::string text = "\n\r\n\ra\n\n\r\nb\r\r\n";
  expect_split(text, Records{{"a"}, {"b"}}, TsvReader::EmptyLine::skip);
  expect_split(text, Records{{}, {}, {}, {"a"}, {}, {}, {"b"}, {}}, TsvReader::EmptyLine::record);
}

// Unquoting "x""y" leaves three bytes where six stood. In pieces, these rewritten bytes are
// carried over with the record and must not be unquoted again.
TEST(TsvReaderTest, LaterFieldsSurviveUnquotingOfEarlierOnes) {
  expect_split("\"x\"\"y\"\t\"\"\"z\"\nplain\t\"q\"\"\"",
               Records{{"x\"y", "\"z"}, {"plain", "q\""}});
}

}  // namespace
}  // namespace lastschrift
