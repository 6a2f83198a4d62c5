// The debtor list's text format: tab-separated records split in place.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lastschrift {

// Splits a text into records (ended by LF, CR LF or CR) and fields (separated by tabs).
// A field beginning with a double quote is unquoted where it stands, so the text is
// rewritten in place and the fields point into it.
//
// The text may come whole or in pieces, cut anywhere: inside a field, between quotes or
// between the CR and the LF of one line break. Where the bytes handed on end inside a
// record, next_record says so (wants_more); the caller then hands on the bytes from unread()
// on, followed by the next ones, and asks again. A record's fields are only ever unquoted
// once they are complete, so that no byte it still needs has been rewritten.
class TsvReader {
 public:
  // How a line without any character is treated.
  enum class EmptyLine { record, skip };

  // Reads the whole text, the `size` bytes at `text`, which must outlive the reader and its
  // fields.
  TsvReader(char* text, std::size_t size) { continue_with(text, size, true); }
  // Reads a text in pieces, the first handed on with continue_with.
  TsvReader() = default;

  // Hands on the next bytes: the `size` bytes at `text` begin with those from unread() on
  // (none at first; where they stood before does not matter), followed by new ones, if any.
  // `last`: the text ends with them. Fields handed out before are void.
  void continue_with(char* text, std::size_t size, bool last);

  // The first of the bytes handed on that the reader still needs.
  const char* unread() const { return in_record_ ? record_start_ : pos_; }

  // Replaces `fields` by those of the next record; false, with no fields, at the end, and
  // where the bytes handed on end before the record does (then wants_more() is true).
  // An empty line is either a record without fields or skipped, as `empty_line` says.
  bool next_record(std::vector<std::string_view>& fields, EmptyLine empty_line);

  // True when the last next_record stopped at the end of the bytes handed on, inside a
  // record or at a point where the next bytes decide what follows.
  bool wants_more() const { return wants_more_; }

 private:
  enum class Start { fields, empty_record, none };

  Start start_record(EmptyLine empty_line);
  Start none_yet();
  bool read_fields(std::vector<std::string_view>& fields);
  bool hold(std::vector<std::string_view>& fields, const char* field_start);
  std::optional<std::string_view> plain_field();
  std::optional<std::string_view> quoted_field();
  bool quoted_field_is_complete() const;
  void skip_line_break();

  char* pos_ = nullptr;
  char* end_ = nullptr;
  bool last_ = false;
  bool wants_more_ = false;
  // A CR ended the bytes handed on: an LF that begins the next ones belongs to it.
  bool lf_may_follow_ = false;
  // Inside a record that the bytes handed on cut off: where it begins, the fields complete
  // so far (as offsets and sizes from there) and where the next field begins.
  bool in_record_ = false;
  char* record_start_ = nullptr;
  std::vector<std::pair<std::size_t, std::size_t>> held_fields_;
  std::size_t resume_offset_ = 0;
};

}  // namespace lastschrift
