// Line numbers in text files, where LF, CR LF and CR each end a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace lastschrift {

// The 1-based number of the line holding byte `offset`; LF, CR LF and CR each end a line.
std::size_t line_number_at(std::string_view text, std::size_t offset);

// The number of line breaks in `text` (LF, CR LF and CR count one each).
std::size_t count_line_breaks(std::string_view text);

// Counts the line breaks of a text handed on in pieces, cut anywhere (also between the CR
// and the LF of one break), as count_line_breaks counts those of the whole text.
class LineBreakCount {
 public:
  // Counts the next bytes of the text.
  void add(std::string_view piece);

  // The line breaks so far; a CR at the end counts, as it does at the end of a text.
  std::size_t line_breaks() const { return lf_bytes_ + cr_bytes_ - cr_lf_pairs_; }
  // The bytes so far that belong to line breaks: every LF and every CR.
  std::size_t line_break_bytes() const { return lf_bytes_ + cr_bytes_; }

 private:
  std::size_t lf_bytes_ = 0;
  std::size_t cr_bytes_ = 0;
  std::size_t cr_lf_pairs_ = 0;
  bool ends_in_cr_ = false;
};

}  // namespace lastschrift
