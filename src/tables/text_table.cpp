// Tab-separated text: its encoding check, then records as rows of text cells, each read
// through the text piece by piece.
#include "tables/text_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/text_lines.h"
#include "base/unicode_text.h"
#include "tables/list_advice.h"
#include "tables/tsv_reader.h"

namespace lastschrift {
namespace {

// How to turn a list that is not UTF-8 text into one the program reads. Excel's text
// exports are answered with its own workbook: a Windows-1252 file has already lost what
// that encoding lacks (Excel writes „?“ for „ş“), which no re-encoding brings back.
std::string resave_advice(EncodingGuess guess, std::string_view file_name) {
  switch (guess) {
    case EncodingGuess::utf16:
      return " (so speichert Excel „Unicode-Text“); " + save_as_workbook(file_name);
    case EncodingGuess::windows_1252:
      return "; " + save_as_workbook(file_name) +
             " (nicht die Textdatei umwandeln: Zeichen, die es in „ANSI“ nicht gibt, etwa „ş“, "
             "stehen darin schon als „?“)";
    case EncodingGuess::unknown:
    case EncodingGuess::spreadsheet:
      break;
  }
  return "; bitte in LibreOffice als „Text CSV“ mit Zeichensatz „Unicode (UTF-8)“ und "
         "Feldtrenner „Tabulator“ speichern";
}

// The fewest bytes other than line breaks that an accepted record holds: an IBAN that
// passes (15 characters), a date (8, as in 1.1.2000) and an amount (1) in three fields,
// with two tabs between them.
constexpr std::size_t MIN_RECORD_BYTES = 26;

// The pieces of a text, each read into the one buffer.
class PieceBuffer {
 public:
  explicit PieceBuffer(std::size_t piece_bytes)
      : buffer_(new char[piece_bytes]), size_(piece_bytes) {}

  char* data() const { return buffer_.get(); }
  std::size_t size() const { return size_; }

  // Makes the buffer twice as long, keeping its first `kept` bytes.
  void grow(std::size_t kept) {
    std::unique_ptr<char[]> longer(new char[2 * size_]);
    std::memcpy(longer.get(), buffer_.get(), kept);
    buffer_ = std::move(longer);
    size_ *= 2;
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
};

// Fills [data, data + room) from `source`; fewer bytes only at the end of the text.
std::size_t read_full(TextSource& source, char* data, std::size_t room) {
  std::size_t filled = 0;
  while (filled < room) {
    const std::size_t got = source.read(data + filled, room - filled);
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

// The first reading: the text's encoding problem, if any, with its row, and the sizes that
// bound what its records can need.
class TextSurvey {
 public:
  TextSurvey(TextSource& source, PieceBuffer& buffer) {
    while (!encoding_.settled()) {
      const std::size_t got = read_full(source, buffer.data(), buffer.size());
      add(std::string_view(buffer.data(), got));
      if (got < buffer.size()) break;
    }
    problem_ = encoding_.finish();
  }

  // Ends the run when the text is not UTF-8 text.
  void check_encoding(const TableName& table) const {
    if (!problem_) return;
    // A problem of the whole file lies at its beginning.
    const std::size_t row = problem_->offset == 0 ? 1 : 1 + lines_.line_breaks();
    error(table.describe_row(row) + ": " + describe_encoding_problem(*problem_) +
          resave_advice(problem_->guess, table.file));
  }

  // The bytes of the text that are not line breaks: every field's text is among them.
  std::size_t text_bytes_at_most() const { return bytes_ - lines_.line_break_bytes(); }

  // An upper bound on the records the text can yield, so that memory is reserved in
  // proportion to what they can need: each record ends at a line break (made of LF and CR
  // bytes) or at the end of the text, and each holds MIN_RECORD_BYTES other bytes. A file
  // of blank lines thus reserves nothing.
  std::size_t records_at_most() const {
    return std::min(lines_.line_break_bytes() + 1, text_bytes_at_most() / MIN_RECORD_BYTES);
  }

 private:
  // Line breaks are counted up to the first invalid sequence, once there is one: the row
  // of the problem is the line that holds it.
  void add(std::string_view piece) {
    encoding_.add(piece);
    const std::size_t invalid = encoding_.invalid_offset();
    if (invalid == std::string_view::npos) {
      lines_.add(piece);
    } else if (invalid >= bytes_) {
      lines_.add(piece.substr(0, invalid - bytes_));
    }
    bytes_ += piece.size();
  }

  EncodingCheck encoding_;
  LineBreakCount lines_;
  std::size_t bytes_ = 0;
  std::optional<EncodingProblem> problem_;
};

// The second reading: the records, split piece by piece. The bytes read are checked again,
// so that no record is handed on from bytes that the first reading did not see.
class RecordPieces {
 public:
  RecordPieces(TextSource& source, PieceBuffer& buffer, const TableName& table)
      : source_(source), buffer_(buffer), table_(table) {}

  bool next_record(std::vector<std::string_view>& fields, TsvReader::EmptyLine empty_line) {
    while (!reader_.next_record(fields, empty_line)) {
      if (!reader_.wants_more()) return false;
      read_more();
    }
    return true;
  }

 private:
  // Moves the bytes the reader still needs to the front (into a longer buffer when they fill
  // more than half of it) and reads the next bytes after them.
  void read_more() {
    const char* unread = reader_.unread();
    const std::size_t kept =
        unread == nullptr ? 0 : used_ - static_cast<std::size_t>(unread - buffer_.data());
    if (kept > 0) std::memmove(buffer_.data(), unread, kept);
    if (kept > buffer_.size() / 2) buffer_.grow(kept);
    const std::size_t room = buffer_.size() - kept;
    const std::size_t got = read_full(source_, buffer_.data() + kept, room);
    const bool last = got < room;
    utf8_.add(std::string_view(buffer_.data() + kept, got));
    if (last) utf8_.finish();
    if (utf8_.invalid_offset() != std::string_view::npos) {
      error(table_.describe() +
            " hat sich beim Lesen geändert (wird sie gerade gespeichert?); bitte das Programm "
            "noch einmal starten, wenn sie fertig gespeichert ist");
    }
    used_ = kept + got;
    reader_.continue_with(buffer_.data(), used_, last);
  }

  TextSource& source_;
  PieceBuffer& buffer_;
  const TableName& table_;
  TsvReader reader_;
  Utf8Scan utf8_;
  std::size_t used_ = 0;
};

class TextRows {
 public:
  TextRows(const TableName& table, const RowVisitor& visit) : table_(table), visit_(visit) {}

  void hand_on(Row& row, const std::vector<std::string_view>& fields) {
    cells_.resize(fields.size());
    for (std::size_t column = 0; column < fields.size(); ++column) {
      cells_[column] = Cell{CellKind::text, fields[column], {}};
    }
    row.cells = cells_;
    row.table = &table_;
    visit_(row);
  }

 private:
  const TableName& table_;
  const RowVisitor& visit_;
  std::vector<Cell> cells_;
};

// The text in memory, read as a file is.
class TextInMemory : public TextSource {
 public:
  explicit TextInMemory(std::string_view text) : text_(text) {}

  std::size_t read(char* data, std::size_t room) override {
    const std::size_t taken = std::min(room, text_.size() - position_);
    std::memcpy(data, text_.data() + position_, taken);
    position_ += taken;
    return taken;
  }
  void start_over() override { position_ = 0; }
  std::size_t expected_size() const override { return text_.size() + 1; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

TableName read_text_table(TextSource& source, std::string_view file_name, const RowVisitor& visit,
                          std::size_t piece_bytes) {
  TableName table{std::string(file_name), ""};
  PieceBuffer buffer(std::max<std::size_t>(std::min(piece_bytes, source.expected_size()), 1));
  const TextSurvey survey(source, buffer);
  survey.check_encoding(table);
  source.start_over();
  RecordPieces records(source, buffer, table);
  TextRows rows(table, visit);
  std::vector<std::string_view> fields;
  Row header;
  header.number = 1;
  header.text_bytes_at_most = survey.text_bytes_at_most();
  header.records_expected = survey.records_at_most();
  records.next_record(fields, TsvReader::EmptyLine::record);
  rows.hand_on(header, fields);
  for (std::size_t number = 2; records.next_record(fields, TsvReader::EmptyLine::skip); ++number) {
    Row record;
    record.number = number;
    rows.hand_on(record, fields);
  }
  return table;
}

TableName read_text_table(std::string_view text, std::string_view file_name,
                          const RowVisitor& visit, std::size_t piece_bytes) {
  TextInMemory source(text);
  return read_text_table(source, file_name, visit, piece_bytes);
}

}  // namespace lastschrift
