// Tests that a text list read piece by piece, the pieces cut anywhere, gives the rows, hints
// and failures that reading it whole gives.
#include "tables/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/failure_of.h"

namespace lastschrift {
namespace {

using namespace std::string_literals;

// What a reading handed on: every row with its number, texts and hints, or its failure.
struct Reading {
  std::vector<std::string> rows;
  std::string failure;
  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& reading) {
  for (const std::string& row : reading.rows) out << row << "\n";
  return out << reading.failure;
}

std::string shown(const Row& row) {
  std::string text = std::to_string(row.number) + " [" + std::to_string(row.records_expected) +
                     " " + std::to_string(row.text_bytes_at_most) + "]";
  for (const Cell& cell : row.cells) text += " |" + std::string(cell.text) + "|";
  return text;
}

Reading read(const std::string& text, std::size_t piece_bytes) {
  Reading reading;
  reading.failure = failure_of([&] {
    read_text_table(
        text, "mitglieder.tsv", [&](const Row& row) { reading.rows.push_back(shown(row)); },
        piece_bytes);
  });
  return reading;
}

// Reads `text` whole, checks what that gives, and reads it again in pieces of every size up
// to `largest_piece`: each must give the same.
void expect_same_in_pieces(const std::string& text, const Reading& whole,
                           std::size_t largest_piece) {
  ASSERT_EQ(read(text, text.size() + 1), whole) << text;
  for (std::size_t piece = 1; piece <= largest_piece; ++piece) {
    EXPECT_EQ(read(text, piece), whole) << text << "\nin pieces of " << piece;
  }
}

constexpr const char* NO_FAILURE = "(kein Fehler)";

TEST(TextTableInPieces, CutsAnywhereInRecordsLineBreaksAndQuotes) {
  const std::string long_field(100, 'x');
  const struct {
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {"1 [0 0]"}},
      {"a\tb\r\nc\td\r\n", {"1 [0 6] |a| |b|", "2 [0 0] |c| |d|"}},
      // The header is the first line, also when it is empty.
      {"\n\nIBAN\tName\r\r\n\nDE1\tM\xC3\xBCller\rDE2\t\xE2\x82\xAC\n",
       {"1 [1 27]", "2 [0 0] |IBAN| |Name|", "3 [0 0] |DE1| |Müller|", "4 [0 0] |DE2| |€|"}},
      {"h\n\"a\tb\r\nc\"\"d\"\"\"\t\"\"\n\"x\ry\"z\t\"\n",
       {"1 [0 22] |h|", "2 [0 0] |a\tb\nc\"d\"| ||", "3 [0 0] |x\nyz| |\n|"}},
      // A record longer than most pieces.
      {"h\r\n" + long_field + "\t\"" + long_field + "\"\"\r\n\"\r\n\t\r\n",
       {"1 [7 207] |h|", "2 [0 0] |" + long_field + "| |" + long_field + "\"\n|", "3 [0 0] || ||"}},
      {"h\n\"unclosed\tto the end\r\n", {"1 [0 21] |h|", "2 [0 0] |unclosed\tto the end\n|"}},
  };
  for (const auto& test : cases) {
    expect_same_in_pieces(test.text, Reading{test.rows, NO_FAILURE}, test.text.size());
  }
}

TEST(TextTableInPieces, NamesTheRowOfAnEncodingProblemWhereverThePiecesEnd) {
  const std::string advice =
      "; bitte in LibreOffice als „Text CSV“ mit Zeichensatz „Unicode (UTF-8)“ und "
      "Feldtrenner „Tabulator“ speichern";
  const auto windows_1252 = [](const std::string& byte, const std::string& letter) {
    return ": die Datei ist wohl Windows-1252 („ANSI“), Byte " + byte + " ist dort „" + letter +
           "“; bitte in Excel als „Excel-Arbeitsmappe (*.xlsx)“ speichern und in config.ini "
           "CSV_FILE = mitglieder.xlsx eintragen (nicht die Textdatei umwandeln: Zeichen, die es "
           "in „ANSI“ nicht gibt, etwa „ş“, stehen darin schon als „?“)";
  };
  const struct {
    std::string text;
    std::string failure;
  } cases[] = {
      // The Windows-1252 guess needs the whole file: a control byte after the problem
      // takes it back.
      {"h\r\n\r\nM\xFCller\r\nx\n",
       "CSV-Datei mitglieder.tsv, Zeile 3: kein gültiges UTF-8" + windows_1252("0xFC", "ü")},
      {"h\r\n\r\nM\xFCller\r\nx\x01\n",
       "CSV-Datei mitglieder.tsv, Zeile 3: kein gültiges UTF-8" + advice},
      // A character cut off by a line break, by another character or by the end; after a
      // valid character from U+0080 on, the guess is no longer Windows-1252.
      {"h\r\n\xC3\xA4\r\n\xE2\x82\r\n",
       "CSV-Datei mitglieder.tsv, Zeile 3: kein gültiges UTF-8" + advice},
      {"h\r\r\n\xF0\x9F\x98\xE2\x82\xAC",
       "CSV-Datei mitglieder.tsv, Zeile 3: kein gültiges UTF-8" + windows_1252("0xF0", "ð")},
      {"h\n\"a\nb\"\t\xE2\x82",
       "CSV-Datei mitglieder.tsv, Zeile 3: kein gültiges UTF-8" + windows_1252("0xE2", "â")},
      {"I\0B\0A\0N\0\n\0"s,
       "CSV-Datei mitglieder.tsv, Zeile 1: kein gültiges UTF-8: die Datei ist UTF-16 (so "
       "speichert Excel „Unicode-Text“); bitte in Excel als „Excel-Arbeitsmappe (*.xlsx)“ "
       "speichern und in config.ini CSV_FILE = mitglieder.xlsx eintragen"},
  };
  for (const auto& test : cases) {
    expect_same_in_pieces(test.text, Reading{{}, test.failure}, test.text.size());
  }
}

// A source whose bytes are others when it is read the second time.
class ChangingSource : public TextSource {
 public:
  ChangingSource(std::string first, std::string second)
      : texts_{std::move(first), std::move(second)} {}

  std::size_t read(char* data, std::size_t room) override {
    const std::string& text = texts_[reading_];
    const std::size_t taken = std::min(room, text.size() - position_);
    text.copy(data, taken, position_);
    position_ += taken;
    return taken;
  }
  void start_over() override {
    reading_ = 1;
    position_ = 0;
  }
  std::size_t expected_size() const override { return SIZE_MAX; }

 private:
  std::string texts_[2];
  std::size_t reading_ = 0;
  std::size_t position_ = 0;
};

TEST(TextTableInPieces, EndsTheRunWhenTheTextIsNoLongerUtf8WhenReadAgain) {
  for (std::size_t piece : {std::size_t{1}, std::size_t{4}, std::size_t{1000}}) {
    ChangingSource source("h\nM\xC3\xBCller\n", "h\nM\xFCller\n");
    std::vector<std::size_t> rows;
    EXPECT_EQ(failure_of([&] {
                read_text_table(
                    source, "mitglieder.tsv", [&](const Row& row) { rows.push_back(row.number); },
                    piece);
              }),
              "CSV-Datei mitglieder.tsv hat sich beim Lesen geändert (wird sie gerade "
              "gespeichert?); bitte das Programm noch einmal starten, wenn sie fertig "
              "gespeichert ist")
        << piece;
    // The record holding the byte never reached the visitor.
    EXPECT_EQ(std::find(rows.begin(), rows.end(), 2), rows.end()) << piece;
  }
}

}  // namespace
}  // namespace lastschrift
