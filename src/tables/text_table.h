// The member list as tab-separated UTF-8 text, read into rows of text cells.
#pragma once

#include <cstddef>
#include <string_view>

#include "tables/table.h"

namespace lastschrift {

// Where the bytes of a text list come from: read from the first byte on, as often as asked.
class TextSource {
 public:
  // Fills at most `room` bytes at `data` with the next bytes; how many, 0 at the end.
  virtual std::size_t read(char* data, std::size_t room) = 0;
  // Goes back to the first byte.
  virtual void start_over() = 0;
  // Room for the whole text as far as known beforehand, one byte more than its size: a
  // buffer need not be longer. Only a hint: a longer text is read in more pieces.
  virtual std::size_t expected_size() const = 0;

 protected:
  ~TextSource() = default;
};

// How many bytes of a text list are read at a time: the list is never held whole.
inline constexpr std::size_t TEXT_PIECE_BYTES = std::size_t{4} << 20;

// Reads the text list from `source` twice, `piece_bytes` at a time (less where the text is
// expected to be shorter; a record longer than a piece is held whole while it is read).
// First it checks that the text is UTF-8 text, naming the line and what the file probably
// is when it is not ("CSV-Datei {file_name}, Zeile 3: …"); then it splits it and hands its
// records to `visit`: the first line is the header (row 1, also when empty); later lines
// without any character are skipped, the others are numbered 2, 3, … in order, however many
// lines each takes. Every field is a text cell, also an empty one. The header row's hints
// are bounds from the sizes found by the first reading. A text that is no longer UTF-8 text
// when it is read again, because it was changed in between, ends the run.
TableName read_text_table(TextSource& source, std::string_view file_name, const RowVisitor& visit,
                          std::size_t piece_bytes = TEXT_PIECE_BYTES);

// The same for the text list `text` in memory.
TableName read_text_table(std::string_view text, std::string_view file_name,
                          const RowVisitor& visit, std::size_t piece_bytes = TEXT_PIECE_BYTES);

}  // namespace lastschrift
