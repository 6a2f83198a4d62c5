// In-place splitting of tab-separated text into records and fields.
#include "tables/tsv_reader.h"

#include <cstdint>
#include <cstring>

#include "base/text.h"

namespace lastschrift {
namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

bool is_field_end(char c) {
  // Most bytes are above CR, so one comparison settles them.
  return static_cast<unsigned char>(c) <= '\r' && (c == '\t' || c == '\n' || c == '\r');
}

// True when one of the eight bytes of `word` is below 14, as tab, LF and CR are.
bool has_control_byte(std::uint64_t word) {
  return ((word - 0x0E0E0E0E0E0E0E0Eu) & ~word & HIGH_BITS) != 0;
}

}  // namespace

bool TsvReader::next_record(std::vector<std::string_view>& fields, EmptyLine empty_line) {
  fields.clear();
  if (empty_line == EmptyLine::skip) {
    while (pos_ < end_ && is_line_break(*pos_)) skip_line_break();
  }
  if (pos_ == end_) return false;
  if (is_line_break(*pos_)) {
    skip_line_break();
    return true;
  }
  for (;;) {
    fields.push_back(*pos_ == '"' ? quoted_field() : plain_field());
    if (pos_ == end_) return true;
    if (*pos_ != '\t') {
      skip_line_break();
      return true;
    }
    ++pos_;
    if (pos_ == end_) {
      fields.emplace_back(pos_, 0);
      return true;
    }
  }
}

std::string_view TsvReader::plain_field() {
  char* start = pos_;
  // Eight bytes at a time while none of them can end the field.
  for (std::uint64_t word; end_ - pos_ >= 8; pos_ += 8) {
    std::memcpy(&word, pos_, sizeof word);
    if (has_control_byte(word)) break;
  }
  while (pos_ < end_ && !is_field_end(*pos_)) ++pos_;
  return {start, static_cast<std::size_t>(pos_ - start)};
}

// The unquoted value is written from the opening quote on; it is never longer than its
// source, so writing stays behind reading.
std::string_view TsvReader::quoted_field() {
  char* start = pos_;
  char* out = pos_;
  ++pos_;
  while (pos_ < end_) {
    char c = *pos_++;
    if (c == '"') {
      if (pos_ == end_ || *pos_ != '"') break;
      ++pos_;
    } else if (c == '\r') {
      c = '\n';
      if (pos_ < end_ && *pos_ == '\n') ++pos_;
    }
    *out++ = c;
  }
  while (pos_ < end_ && !is_field_end(*pos_)) *out++ = *pos_++;
  return {start, static_cast<std::size_t>(out - start)};
}

void TsvReader::skip_line_break() {
  if (*pos_++ == '\r' && pos_ < end_ && *pos_ == '\n') ++pos_;
}

}  // namespace lastschrift
