// Decoding the texts of an .xlsx file and reading its shared-strings table.
#include "tables/xlsx_strings.h"

#include <algorithm>
#include <cstdint>

#include "base/failure.h"
#include "platform/virtual_memory.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {
namespace {

constexpr std::size_t max_shared_strings = std::size_t{1} << 24;
constexpr std::size_t max_shared_text = std::size_t{256} << 20;
// "<si><t>x</t></si>": a part seldom holds more than one text per so many bytes.
constexpr std::uint64_t TYPICAL_BYTES_PER_TEXT = 16;

int hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

// The code unit of an escape `_xHHHH_` at `pos`, or -1 when none begins there.
long escape_at(const std::string& text, std::size_t pos) {
  if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_') {
    return -1;
  }
  long unit = 0;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    const int digit = hex_value(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Writes `code` as UTF-8 at `out`, returning the position after it.
std::size_t put_utf8(std::string& text, std::size_t out, unsigned long code) {
  if (code < 0x80) {
    text[out++] = static_cast<char>(code);
  } else if (code < 0x800) {
    text[out++] = static_cast<char>(0xC0 | (code >> 6));
    text[out++] = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text[out++] = static_cast<char>(0xE0 | (code >> 12));
    text[out++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text[out++] = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text[out++] = static_cast<char>(0xF0 | (code >> 18));
    text[out++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text[out++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text[out++] = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

bool is_high_surrogate(long unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(long unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Replaces the escapes from `from` on; returns the new end.
std::size_t decode_escapes(std::string& text, std::size_t from) {
  std::size_t out = from;
  std::size_t pos = from;
  while (pos < text.size()) {
    const long unit = text[pos] == '_' ? escape_at(text, pos) : -1;
    if (unit > 0 && !is_high_surrogate(unit) && !is_low_surrogate(unit)) {
      out = put_utf8(text, out, static_cast<unsigned long>(unit));
      pos += 7;
    } else if (is_high_surrogate(unit) && is_low_surrogate(escape_at(text, pos + 7))) {
      const long low = escape_at(text, pos + 7);
      out = put_utf8(text, out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      pos += 14;
    } else {
      text[out++] = text[pos++];
    }
  }
  return out;
}

}  // namespace

bool is_spreadsheet_element(const XmlElement& element) {
  return element.is_in("http://schemas.openxmlformats.org/spreadsheetml/2006/main") ||
         element.is_in("http://purl.oclc.org/ooxml/spreadsheetml/main");
}

void decode_xlsx_text(std::string& text, std::size_t from) {
  if (text.find('_', from) != std::string::npos) text.resize(decode_escapes(text, from));
  if (text.find('\r', from) == std::string::npos) return;
  std::size_t out = from;
  for (std::size_t pos = from; pos < text.size(); ++pos) {
    if (text[pos] != '\r') {
      text[out++] = text[pos];
    } else {
      text[out++] = '\n';
      if (pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    }
  }
  text.resize(out);
}

// Collects the texts of <sst>: each <si> is one text, from its <t> and the <t> of its runs
// <r>, but not from its phonetic runs <rPh>.
class SharedStringsBuilder : public XmlEventHandler {
 public:
  SharedStringsBuilder(SharedStrings& table, std::string_view part, const PackageName& package)
      : table_(table), part_(part), package_(package) {}

  void start_element(const XmlElement& element) override {
    ++depth_;
    if (!is_spreadsheet_element(element)) return;
    const std::string_view name = element.name();
    if (name == "si" && depth_ == 2) {
      item_depth_ = depth_;
      start_ = table_.text_.size();
    } else if (item_depth_ > 0 && name == "rPh" && phonetic_depth_ == 0) {
      phonetic_depth_ = depth_;
    } else if (item_depth_ > 0 && phonetic_depth_ == 0 && name == "t") {
      in_text_ = true;
    }
  }

  void end_element(const XmlElement&) override {
    if (depth_ == item_depth_) finish_item();
    if (depth_ == phonetic_depth_) phonetic_depth_ = 0;
    in_text_ = false;
    --depth_;
  }

  void characters(std::string_view text) override {
    if (!in_text_) return;
    if (table_.text_.size() + text.size() > max_shared_text) {
      error(package_.describe() + ": die Texte in Teil " + part_ +
            " sind zusammen länger als 256 MiB");
    }
    table_.text_.append(text);
  }

 private:
  void finish_item() {
    if (table_.ends_.size() == max_shared_strings) {
      error(package_.describe_part(part_) + " hat mehr als 16777216 Texte");
    }
    decode_xlsx_text(table_.text_, start_);
    table_.ends_.push_back(table_.text_.size());
    item_depth_ = 0;
  }

  SharedStrings& table_;
  std::string part_;
  const PackageName& package_;
  int depth_ = 0;
  int item_depth_ = 0;
  int phonetic_depth_ = 0;
  bool in_text_ = false;
  std::size_t start_ = 0;
};

SharedStrings SharedStrings::read(const PackageParts& parts, std::string_view part) {
  SharedStrings table;
  if (part.empty()) return table;
  // The texts are never longer than the part that holds them, so they take their memory
  // once (reserved, and touched only as they fill it).
  const std::uint64_t size = std::min<std::uint64_t>(parts.declared_size(part), max_shared_text);
  table.text_.reserve(static_cast<std::size_t>(size));
  prefer_huge_pages(table.text_.data(), table.text_.capacity());
  table.ends_.reserve(static_cast<std::size_t>(size / TYPICAL_BYTES_PER_TEXT));
  SharedStringsBuilder builder(table, part, parts.name());
  parse_part(parts, part, builder);
  return table;
}

std::optional<std::string_view> SharedStrings::at(std::size_t index) const {
  if (index >= ends_.size()) return std::nullopt;
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace lastschrift
