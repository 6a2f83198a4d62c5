// The debtor list's text format: tab-separated records split in place.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lastschrift {

// Splits a text into records (ended by LF, CR LF or CR) and fields (separated by tabs).
// A field beginning with a double quote is unquoted where it stands, so the text is
// rewritten in place and the fields point into it.
class TsvReader {
 public:
  // How a line without any character is treated.
  enum class EmptyLine { record, skip };

  // Reads the `size` bytes at `text`, which must outlive the reader and its fields.
  TsvReader(char* text, std::size_t size) : pos_(text), end_(text + size) {}

  // Replaces `fields` by those of the next record; false, with no fields, at the end.
  // An empty line is either a record without fields or skipped, as `empty_line` says.
  bool next_record(std::vector<std::string_view>& fields, EmptyLine empty_line);

 private:
  std::string_view plain_field();
  std::string_view quoted_field();
  void skip_line_break();

  char* pos_;
  char* end_;
};

}  // namespace lastschrift
