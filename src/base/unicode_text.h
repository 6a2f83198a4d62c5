// UTF-8 validation, the guess at what a text that is not UTF-8 is instead, and Unicode
// white space, shared by every reader of text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lastschrift {

// The offset of the first byte of the first invalid UTF-8 sequence in `text` (overlong
// forms, surrogates and code points above U+10FFFF included), or npos when all is valid.
std::size_t find_invalid_utf8(std::string_view text);

// Finds the first invalid UTF-8 sequence of a text handed on in pieces, cut anywhere (also
// inside a character), where find_invalid_utf8 finds it in the whole text.
class Utf8Scan {
 public:
  // Scans the next bytes of the text.
  void add(std::string_view piece);
  // Ends the text: a character that its end cuts off is invalid.
  void finish();

  // The offset of the first byte of the first invalid sequence so far, or npos.
  std::size_t invalid_offset() const { return invalid_; }
  // The byte at invalid_offset() (0 while there is none).
  unsigned char invalid_byte() const { return invalid_byte_; }
  // True when a character from U+0080 on came before the first invalid sequence.
  bool saw_non_ascii() const { return saw_non_ascii_; }

 private:
  const unsigned char* complete_held(const unsigned char* at, const unsigned char* end);
  void found_invalid(std::size_t offset, unsigned char byte);

  std::size_t scanned_ = 0;  // the bytes handed on so far
  std::size_t invalid_ = std::string_view::npos;
  unsigned char invalid_byte_ = 0;
  bool saw_non_ascii_ = false;
  // The beginning of a character that the end of the last piece cut off, and its offset.
  unsigned char held_[4] = {};
  std::size_t held_size_ = 0;
  std::size_t held_offset_ = 0;
};

// What a file that is not UTF-8 text probably is instead.
enum class EncodingGuess {
  unknown,       // bytes of some other kind
  utf16,         // UTF-16, as Excel's "Unicode-Text" and the editor's "UTF-16" save it
  windows_1252,  // a single-byte Western encoding (Windows-1252, ISO-8859-1), "ANSI"
  spreadsheet,   // a spreadsheet file: ZIP (ODS, XLSX) or OLE2 (XLS)
};

// Where a text stops being UTF-8 text, and what it probably is.
struct EncodingProblem {
  std::size_t offset = 0;  // the first byte that is not UTF-8; 0 when the whole file is other
  EncodingGuess guess = EncodingGuess::unknown;
  unsigned char byte = 0;  // the byte at `offset` (windows_1252 and unknown), which the
                           // Windows-1252 guess names
};

// nullopt when `text` is UTF-8 text. A text that begins as UTF-16 does (the byte-order mark
// FF FE or FE FF, or two characters other than line breaks, each with a NUL byte beside it)
// is not, even where its bytes happen to be valid UTF-8: its problem is at offset 0.
// Otherwise the problem is the first invalid UTF-8 sequence, with a guess from the file's
// signature and bytes: Windows-1252 when that sequence begins with the file's first byte
// from 0x80 on, a letter or the euro sign there, and the file has no control characters
// but tab, LF and CR.
std::optional<EncodingProblem> find_encoding_problem(std::string_view text);

// Looks for the encoding problem of a text handed on in pieces, cut anywhere, and finds the
// one that find_encoding_problem finds in the whole text.
class EncodingCheck {
 public:
  // Checks the next bytes of the text.
  void add(std::string_view piece);
  // True once no later bytes can change the problem found (the text is UTF-16, or its
  // invalid sequence has been found and the guess is made): the rest need not be read.
  bool settled() const;
  // Ends the text: its problem, or nullopt when it is UTF-8 text.
  std::optional<EncodingProblem> finish();
  // The offset of the text's first invalid sequence, once found; npos before.
  std::size_t invalid_offset() const { return utf8_.invalid_offset(); }

 private:
  bool guess_may_be_windows_1252() const;

  std::string start_;  // the text's first bytes, which hold its signature
  Utf8Scan utf8_;
  bool other_control_bytes_ = false;  // looked for only while they can change the guess
};

// "kein gültiges UTF-8", followed by what the text probably is, for example
// ": die Datei ist UTF-16".
std::string describe_encoding_problem(const EncodingProblem& problem);

// The length in bytes of the Unicode White_Space character (U+0009-U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at `pos` of
// the UTF-8 text `text`; 0 when there is none or `pos` is at the end.
std::size_t white_space_length(std::string_view text, std::size_t pos);

// The code point of the UTF-8 text `text` at `pos`, with `pos` moved past it; a byte that
// does not start a valid sequence gives U+FFFD and moves `pos` by one. `pos` must be before
// the end.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// The UTF-8 form of `code_point`.
std::string utf8_of(char32_t code_point);

}  // namespace lastschrift
