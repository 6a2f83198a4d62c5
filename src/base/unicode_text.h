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
};

// nullopt when `text` is UTF-8 text. A text that begins as UTF-16 does (the byte-order mark
// FF FE or FE FF, or two characters other than line breaks, each with a NUL byte beside it)
// is not, even where its bytes happen to be valid UTF-8: its problem is at offset 0.
// Otherwise the problem is the first invalid UTF-8 sequence, with a guess from the file's
// signature and bytes: Windows-1252 when that sequence begins with the file's first byte
// from 0x80 on, a letter or the euro sign there, and the file has no control characters
// but tab, LF and CR.
std::optional<EncodingProblem> find_encoding_problem(std::string_view text);

// "kein gültiges UTF-8", followed by what `text` (the text `problem` was found in)
// probably is, for example ": die Datei ist UTF-16".
std::string describe_encoding_problem(std::string_view text, const EncodingProblem& problem);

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
