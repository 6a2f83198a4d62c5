// Writing indented XML as libxml2 serialises the same tree, element by element.
#include "xml/xml_writer.h"

#include <algorithm>
#include <stdexcept>

#include "xml/schema_event_check.h"

namespace lastschrift {
namespace {

// Output is handed on in pieces of about this size.
constexpr std::size_t FLUSH_SIZE = std::size_t{1} << 16;

// Marks the byte values that must be written as references. A parser would turn a raw CR into LF,
// and raw tabs and line feeds in an attribute into spaces, so they would not survive reading back.
// Bytes from 128 up stay false, which lets UTF-8 sequences through unchanged.
struct EscapeTable {
  bool text[256] = {};
  bool attribute[256] = {};
  constexpr EscapeTable() {
    for (unsigned char c : {'&', '<', '>', '\r'}) text[c] = attribute[c] = true;
    for (unsigned char c : {'"', '\t', '\n'}) attribute[c] = true;
  }
};
constexpr EscapeTable ESCAPED;

// The default stands for CR, so a character added to EscapeTable needs a case of its own here, or
// it would come out as &#13;.
std::string_view reference_for(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    default:
      return "&#13;";
  }
}

std::size_t line_breaks_in(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

XmlWriter::XmlWriter(XmlOutput& output, SchemaEventCheck* check) : output_(output), check_(check) {
  buffer_.reserve(FLUSH_SIZE + 4096);
}

void XmlWriter::start_document(const char* root, const std::string& namespace_uri) {
  // line_ leaves 1 with the first document, so a second one is refused even after the root has
  // ended and open_ is empty again.
  if (!open_.empty() || line_ != 1) throw std::logic_error("XmlWriter: second document");
  namespace_uri_ = namespace_uri;
  buffer_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  line_ = 2;
  buffer_ += root;
  buffer_ += " xmlns=";
  // As xmlBufWriteQuotedString: the quote that the text does not hold, else " with &quot;.
  const bool has_double = namespace_uri.find('"') != std::string::npos;
  const bool has_single = namespace_uri.find('\'') != std::string::npos;
  if (has_double && !has_single) {
    buffer_ += '\'';
    buffer_ += namespace_uri;
    buffer_ += '\'';
  } else {
    buffer_ += '"';
    for (const char c : namespace_uri) {
      if (c == '"') {
        buffer_ += "&quot;";
      } else {
        buffer_ += c;
      }
    }
    buffer_ += '"';
  }
  line_ += line_breaks_in(namespace_uri);
  open_.push_back({root, 2, Content::none});
  if (check_ != nullptr) check_->start_element(root, namespace_uri_.c_str(), {}, true);
}

void XmlWriter::close_start_tag_for_child() {
  if (open_.empty()) throw std::logic_error("XmlWriter: element outside the root");
  OpenElement& parent = open_.back();
  if (parent.content == Content::text) throw std::logic_error("XmlWriter: mixed content");
  // The start tag has gone without its > until now, because end might still have had to write />.
  // Later children find Content::elements and add nothing, as the previous child's end already
  // broke the line.
  if (parent.content == Content::none) {
    buffer_ += ">\n";
    ++line_;
    parent.content = Content::elements;
  }
}

void XmlWriter::indent(std::size_t depth) {
  buffer_.append(2 * depth, ' ');
}

void XmlWriter::start(const char* name, std::span<const XmlWriterAttribute> attributes) {
  close_start_tag_for_child();
  // The new element is not yet on the stack, so a child of the root gets 2 * 1 spaces; end, with
  // the element still on it, subtracts 1 to match.
  indent(open_.size());
  buffer_ += '<';
  buffer_ += name;
  for (const XmlWriterAttribute& attribute : attributes) {
    buffer_ += ' ';
    buffer_ += attribute.name;
    buffer_ += "=\"";
    append_escaped(attribute.value, ESCAPED.attribute);
    buffer_ += '"';
  }
  // Pushed before the check is called, so that element_line already answers for this element.
  // Attributes leave line_ alone because their line feeds are escaped.
  open_.push_back({name, line_, Content::none});
  if (check_ != nullptr) check_->start_element(name, namespace_uri_.c_str(), attributes, false);
}

void XmlWriter::text(std::string_view text) {
  if (text.empty()) return;
  if (open_.empty() || open_.back().content != Content::none) {
    throw std::logic_error("XmlWriter: text beside other content");
  }
  open_.back().content = Content::text;
  buffer_ += '>';
  // In pieces, so that a long text never needs a buffer of its own length.
  for (std::size_t done = 0; done < text.size(); done += FLUSH_SIZE) {
    // A cut inside a UTF-8 sequence does no harm, as bytes are escaped singly and the pieces are
    // appended in order.
    append_escaped(text.substr(done, FLUSH_SIZE), ESCAPED.text);
    flush_when_full();
  }
  line_ += line_breaks_in(text);
  if (check_ != nullptr) check_->characters(text);
}

void XmlWriter::end() {
  if (open_.empty()) throw std::logic_error("XmlWriter: nothing to end");
  const OpenElement& element = open_.back();
  switch (element.content) {
    case Content::none:
      buffer_ += "/>\n";
      break;
    case Content::elements:
      indent(open_.size() - 1);
      [[fallthrough]];
    case Content::text:
      buffer_ += "</";
      buffer_ += element.name;
      buffer_ += ">\n";
  }
  // Must come before pop_back: element refers into open_, and element_line still has to give the
  // line of the element being ended.
  if (check_ != nullptr) check_->end_element(element.name, namespace_uri_.c_str());
  ++line_;
  open_.pop_back();
  if (open_.empty()) {
    output_.write(buffer_);
    buffer_.clear();
    return;
  }
  flush_when_full();
}

void XmlWriter::append_escaped(std::string_view text, const bool (&escaped)[256]) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!escaped[static_cast<unsigned char>(text[i])]) continue;
    // Copies the run of plain bytes before the escaped one: for a<b it appends a, then &lt;, and
    // sets begin to 2, which leaves b to the append after the loop.
    buffer_.append(text.data() + begin, i - begin);
    buffer_ += reference_for(text[i]);
    begin = i + 1;
  }
  buffer_.append(text.data() + begin, text.size() - begin);
}

void XmlWriter::flush_when_full() {
  if (buffer_.size() < FLUSH_SIZE) return;
  output_.write(buffer_);
  buffer_.clear();
}

}  // namespace lastschrift
