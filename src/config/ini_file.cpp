// Reader for the INI dialect of config.ini: line classification, continuation lines and
// percent expansion without recursion, so deep reference chains cannot exhaust the stack.
#include "config/ini_file.h"

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "base/text_lines.h"
#include "base/unicode_text.h"

namespace lastschrift {
namespace {

using Section = std::map<std::string, std::string, std::less<>>;

constexpr std::size_t MAX_EXPANDED_BYTES = std::size_t{64} * 1024 * 1024;
constexpr std::size_t SHOWN_CHARACTERS = 200;

struct Indent {
  std::size_t bytes = 0;
  std::size_t characters = 0;
};

Indent leading_white_space(std::string_view text) {
  Indent indent;
  while (indent.bytes < text.size()) {
    const std::size_t length = white_space_length(text, indent.bytes);
    if (length == 0) break;
    indent.bytes += length;
    ++indent.characters;
  }
  return indent;
}

// `text` is valid UTF-8, so stepping back over continuation bytes finds a character start.
std::string_view trim(std::string_view text) {
  text.remove_prefix(leading_white_space(text).bytes);
  while (!text.empty()) {
    std::size_t last = text.size() - 1;
    while (last > 0 && is_utf8_continuation_byte(text[last])) --last;
    if (white_space_length(text, last) != text.size() - last) break;
    text.remove_suffix(text.size() - last);
  }
  return text;
}

// The first 200 characters of `text`, followed by "…" when something was cut off.
std::string shown(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (is_utf8_continuation_byte(text[pos])) continue;
    if (characters == SHOWN_CHARACTERS) return std::string(text.substr(0, pos)) + "…";
    ++characters;
  }
  return std::string(text);
}

// Calls visit(line, number) for each line; lines end at LF, CR LF or CR.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
  std::size_t number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    visit(text.substr(pos, end - pos), ++number);
    pos = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;
  }
}

// Classifies the lines of one file in order and collects sections and raw values.
class LineParser {
 public:
  explicit LineParser(std::string_view file_name) : file_name_(file_name) {}

  void parse_line(std::string_view line, std::size_t number) {
    const Indent indent = leading_white_space(line);
    const std::string_view content = trim(line);
    if (content.empty()) {
      if (open_value_ != nullptr) ++pending_empty_lines_;
    } else if (open_value_ != nullptr && indent.characters > value_indent_) {
      continue_value(content);
    } else if (content.front() == '#' || content.front() == ';') {
      // A comment leaves an open value open: a deeper line after it still continues it.
    } else if (content.front() == '[' && content.find(']', 1) != std::string_view::npos) {
      open_section(content.substr(1, content.rfind(']') - 1), number);
    } else if (current_ == nullptr) {
      fail(number, "Zeile vor der ersten Sektion: " + shown(line));
    } else {
      parse_key_line(line, content, indent, number);
    }
  }

  Section defaults;
  std::map<std::string, Section, std::less<>> sections;

 private:
  [[noreturn]] void fail(std::size_t number, const std::string& what) const {
    error(file_name_ + ", Zeile " + std::to_string(number) + ": " + what);
  }

  void continue_value(std::string_view content) {
    open_value_->append(pending_empty_lines_ + 1, '\n');
    open_value_->append(content);
    pending_empty_lines_ = 0;
  }

  void open_section(std::string_view name, std::size_t number) {
    open_value_ = nullptr;
    section_name_ = name;
    if (name == "DEFAULT") {
      current_ = &defaults;
      return;
    }
    auto [section, added] = sections.try_emplace(std::string(name));
    if (!added) fail(number, "Sektion [" + shown(name) + "] kommt doppelt vor");
    current_ = &section->second;
  }

  void parse_key_line(std::string_view line, std::string_view content, Indent indent,
                      std::size_t number) {
    const std::size_t separator = content.find_first_of("=:");
    if (separator == std::string_view::npos) fail(number, "ungültige Zeile: " + shown(line));
    const std::string_view key = trim(content.substr(0, separator));
    if (key.empty()) fail(number, "leerer Schlüssel: " + shown(line));
    auto [entry, added] =
        current_->try_emplace(ascii_lower(key), trim(content.substr(separator + 1)));
    if (!added) {
      fail(number, "Schlüssel " + shown(key) + " kommt in Sektion [" + shown(section_name_) +
                       "] doppelt vor");
    }
    open_value_ = &entry->second;
    value_indent_ = indent.characters;
    pending_empty_lines_ = 0;
  }

  std::string file_name_;
  Section* current_ = nullptr;
  std::string section_name_;
  std::string* open_value_ = nullptr;  // the value that deeper lines continue
  std::size_t value_indent_ = 0;       // in characters
  std::size_t pending_empty_lines_ = 0;
};

// Expands one value with an explicit stack of the values being expanded. Each value is
// expanded once; a later reference to it copies its result, which already lies in the
// output. Work is thus linear in the raw values plus the output.
class Expander {
 public:
  Expander(const Section& own, const Section& defaults, std::string_view file_name,
           std::string_view asked_key)
      : own_(own), defaults_(defaults), file_name_(file_name), asked_key_(asked_key) {}

  std::optional<std::string> run() {
    const std::string* value = find(asked_key_);
    if (value == nullptr) return std::nullopt;
    expansions_.emplace(value, Expansion{});
    stack_.push_back(Frame{value, asked_key_, 0, 0});
    while (!stack_.empty()) step();
    return std::move(output_);
  }

 private:
  struct Frame {
    const std::string* value;
    std::string_view name;  // as the program or the reference wrote it
    std::size_t pos;        // next unread byte of *value
    std::size_t output_start;
  };
  struct Expansion {
    bool done = false;
    std::size_t start = 0;
    std::size_t length = 0;
  };

  const std::string* find(std::string_view name) const {
    const std::string key = ascii_lower(name);
    if (auto own = own_.find(key); own != own_.end()) return &own->second;
    if (auto fallback = defaults_.find(key); fallback != defaults_.end()) {
      return &fallback->second;
    }
    return nullptr;
  }

  // Consumes the next literal run or "%" construct of the innermost value.
  void step() {
    Frame& frame = stack_.back();
    const std::string_view raw = *frame.value;
    if (frame.pos == raw.size()) {
      expansions_[frame.value] =
          Expansion{true, frame.output_start, output_.size() - frame.output_start};
      stack_.pop_back();
      return;
    }
    const std::size_t percent = raw.find('%', frame.pos);
    append(raw.substr(frame.pos, percent - frame.pos));
    if (percent == std::string_view::npos) {
      frame.pos = raw.size();
      return;
    }
    const char next = percent + 1 < raw.size() ? raw[percent + 1] : '\0';
    if (next == '%') {
      append("%");
      frame.pos = percent + 2;
    } else if (next == '(') {
      reference(frame, percent);
    } else {
      fail_at(frame, percent, "einzelnes '%'");
    }
  }

  // Handles "%(name)s" at `percent`; may push a frame, which invalidates `frame`.
  void reference(Frame& frame, std::size_t percent) {
    const std::string_view raw = *frame.value;
    const std::size_t close = raw.find(')', percent + 2);
    if (close == std::string_view::npos || close + 1 == raw.size() || raw[close + 1] != 's') {
      fail_at(frame, percent, "'%(' ohne abschließendes ')s'");
    }
    const std::string_view name = raw.substr(percent + 2, close - percent - 2);
    if (name.empty()) fail_at(frame, percent, "leerer Schlüsselname in '%()s'");
    frame.pos = close + 2;
    const std::string* target = find(name);
    if (target == nullptr) fail("Verweis auf unbekannten Schlüssel " + shown(name));
    auto [expansion, first_visit] = expansions_.try_emplace(target);
    if (first_visit) {
      stack_.push_back(Frame{target, name, 0, output_.size()});
    } else if (!expansion->second.done) {
      fail("Verweise bilden einen Kreis über " + shown(name));
    } else {
      append_earlier(expansion->second);
    }
  }

  void ensure_room(std::size_t more) const {
    if (more > MAX_EXPANDED_BYTES - output_.size()) fail("Wert nach Ersetzung länger als 64 MiB");
  }

  void append(std::string_view piece) {
    ensure_room(piece.size());
    output_.append(piece);
  }

  // Copies an earlier part of the output; reserving first keeps the source in place.
  void append_earlier(const Expansion& earlier) {
    ensure_room(earlier.length);
    output_.reserve(output_.size() + earlier.length);
    output_.append(output_.data() + earlier.start, earlier.length);
  }

  [[noreturn]] void fail_at(const Frame& frame, std::size_t pos, const std::string& what) const {
    std::string reason =
        what + " an Stelle " + std::to_string(count_characters(frame.value->substr(0, pos)) + 1);
    if (&frame != &stack_.front()) reason += " im Wert von " + shown(frame.name);
    fail(reason);
  }

  [[noreturn]] void fail(const std::string& reason) const {
    error(file_name_ + ": ungültiger Wert von " + shown(asked_key_) + ": " + reason);
  }

  const Section& own_;
  const Section& defaults_;
  std::string file_name_;
  std::string_view asked_key_;
  std::vector<Frame> stack_;
  std::unordered_map<const std::string*, Expansion> expansions_;
  std::string output_;
};

// The file must be UTF-8 text without a byte-order mark, which no line could begin with.
void check_encoding(std::string_view text, std::string_view file_name) {
  constexpr std::string_view ADVICE = "bitte im Editor mit Codierung „UTF-8“ speichern";
  if (const std::optional<EncodingProblem> problem = find_encoding_problem(text)) {
    error(std::string(file_name) + ", Zeile " +
          std::to_string(line_number_at(text, problem->offset)) + ": " +
          describe_encoding_problem(*problem) + "; " + std::string(ADVICE));
  }
  if (text.starts_with("\xEF\xBB\xBF")) {
    error(std::string(file_name) +
          " beginnt mit einer Byte-Order-Mark (BOM); bitte im Editor mit Codierung „UTF-8“ "
          "statt „UTF-8 mit BOM“ speichern");
  }
}

}  // namespace

IniFile IniFile::parse(std::string_view text, std::string_view file_name) {
  check_encoding(text, file_name);
  LineParser parser(file_name);
  for_each_line(
      text, [&](std::string_view line, std::size_t number) { parser.parse_line(line, number); });
  IniFile file;
  file.file_name_ = file_name;
  file.sections_ = std::move(parser.sections);
  file.defaults_ = std::move(parser.defaults);
  return file;
}

bool IniFile::has_section(std::string_view section) const {
  return sections_.contains(section);
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
  const Section* own = &defaults_;
  if (section != "DEFAULT") {
    auto found = sections_.find(section);
    if (found == sections_.end()) return std::nullopt;
    own = &found->second;
  }
  return Expander(*own, defaults_, file_name_, key).run();
}

}  // namespace lastschrift
