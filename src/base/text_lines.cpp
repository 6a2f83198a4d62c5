// Counting the lines of a text, with LF, CR LF and CR each ending one.
#include "base/text_lines.h"

#include <algorithm>
#include <cstring>

namespace lastschrift {
namespace {

// The first `byte` in [at, end), or end when there is none.
const char* find_byte(const char* at, const char* end, char byte) {
  const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

std::size_t line_number_at(std::string_view text, std::size_t offset) {
  std::size_t breaks = count_line_breaks(text.substr(0, offset));
  // A CR just before `offset` was counted as a break of its own, but belongs to a CR LF.
  if (offset > 0 && offset < text.size() && text[offset - 1] == '\r' && text[offset] == '\n') {
    --breaks;
  }
  return 1 + breaks;
}

std::size_t count_line_breaks(std::string_view text) {
  LineBreakCount count;
  count.add(text);
  return count.line_breaks();
}

// Every LF counts; a CR counts unless an LF follows it.
void LineBreakCount::add(std::string_view piece) {
  if (piece.empty()) return;
  lf_bytes_ += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
  if (ends_in_cr_ && piece.front() == '\n') ++cr_lf_pairs_;
  const char* end = piece.data() + piece.size();
  for (const char* at = piece.data(); (at = find_byte(at, end, '\r')) != end; ++at) {
    ++cr_bytes_;
    if (at + 1 != end && at[1] == '\n') ++cr_lf_pairs_;
  }
  ends_in_cr_ = piece.back() == '\r';
}

}  // namespace lastschrift
