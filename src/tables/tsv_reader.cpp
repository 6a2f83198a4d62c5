// In-place splitting of tab-separated text into records and fields, whole or in pieces.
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

void TsvReader::continue_with(char* text, std::size_t size, bool last) {
  if (in_record_) {
    record_start_ = text;
    pos_ = text + resume_offset_;
  } else {
    pos_ = text;
  }
  end_ = text + size;
  last_ = last;
}

bool TsvReader::next_record(std::vector<std::string_view>& fields, EmptyLine empty_line) {
  fields.clear();
  wants_more_ = false;
  if (in_record_) {
    for (const auto& [offset, size] : held_fields_)
      fields.emplace_back(record_start_ + offset, size);
    in_record_ = false;
    return read_fields(fields);
  }
  switch (start_record(empty_line)) {
    case Start::none:
      return false;
    case Start::empty_record:
      return true;
    case Start::fields:
      break;
  }
  record_start_ = pos_;
  return read_fields(fields);
}

TsvReader::Start TsvReader::start_record(EmptyLine empty_line) {
  if (lf_may_follow_) {
    if (pos_ == end_) return none_yet();
    lf_may_follow_ = false;
    if (*pos_ == '\n') ++pos_;
  }
  if (empty_line == EmptyLine::skip) {
    while (pos_ < end_ && is_line_break(*pos_)) skip_line_break();
  }
  if (pos_ == end_) return none_yet();
  if (is_line_break(*pos_)) {
    skip_line_break();
    return Start::empty_record;
  }
  return Start::fields;
}

// No record begins in the bytes handed on: the text ends, or the next bytes are wanted.
TsvReader::Start TsvReader::none_yet() {
  wants_more_ = !last_;
  return Start::none;
}

// The fields from pos_ to the end of the record.
bool TsvReader::read_fields(std::vector<std::string_view>& fields) {
  for (;;) {
    char* const field_start = pos_;
    if (pos_ == end_) {  // just after a tab
      if (!last_) return hold(fields, field_start);
      fields.emplace_back(pos_, 0);
      return true;
    }
    const std::optional<std::string_view> field = *pos_ == '"' ? quoted_field() : plain_field();
    if (!field) return hold(fields, field_start);
    fields.push_back(*field);
    if (pos_ == end_) return true;  // only a field at the end of the text is complete there
    if (*pos_ != '\t') {
      skip_line_break();
      return true;
    }
    ++pos_;
  }
}

// Keeps what the record has so far for when the next bytes are handed on.
bool TsvReader::hold(std::vector<std::string_view>& fields, const char* field_start) {
  held_fields_.clear();
  for (const std::string_view field : fields) {
    held_fields_.emplace_back(static_cast<std::size_t>(field.data() - record_start_), field.size());
  }
  resume_offset_ = static_cast<std::size_t>(field_start - record_start_);
  in_record_ = true;
  wants_more_ = true;
  fields.clear();
  return false;
}

// The field from pos_ to the next tab or line break; nullopt when the bytes end first.
std::optional<std::string_view> TsvReader::plain_field() {
  char* start = pos_;
  // Eight bytes at a time while none of them can end the field.
  for (std::uint64_t word; end_ - pos_ >= 8; pos_ += 8) {
    std::memcpy(&word, pos_, sizeof word);
    if (has_control_byte(word)) break;
  }
  while (pos_ < end_ && !is_field_end(*pos_)) ++pos_;
  if (pos_ == end_ && !last_) return std::nullopt;
  return std::string_view(start, static_cast<std::size_t>(pos_ - start));
}

// The unquoted value is written from the opening quote on; it is never longer than its
// source, so writing stays behind reading. Nothing is written before the field is known
// to be complete, unless the text ends with it.
std::optional<std::string_view> TsvReader::quoted_field() {
  if (!last_ && !quoted_field_is_complete()) return std::nullopt;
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
  return std::string_view(start, static_cast<std::size_t>(out - start));
}

// Whether the bytes handed on hold the quoted field at pos_ to its end: its closing quote
// (told apart from a doubled one by the byte after it) and the tab or line break after it.
bool TsvReader::quoted_field_is_complete() const {
  const char* at = pos_ + 1;
  for (;;) {
    at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end_ - at)));
    if (at == nullptr || ++at == end_) return false;
    if (*at != '"') break;
    ++at;
  }
  while (at < end_ && !is_field_end(*at)) ++at;
  return at < end_;
}

void TsvReader::skip_line_break() {
  if (*pos_++ != '\r') return;
  if (pos_ < end_) {
    if (*pos_ == '\n') ++pos_;
  } else if (!last_) {
    lf_may_follow_ = true;
  }
}

}  // namespace lastschrift
