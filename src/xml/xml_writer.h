// A document written element by element, straight into its output, in the bytes that
// libxml2's indented serialiser (xmlSaveToIO with "UTF-8" and XML_SAVE_FORMAT) gives the
// same tree; each element can be handed to a schema check as it is written.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lastschrift {

class SchemaEventCheck;

// Where the writer's bytes go, in pieces of any size.
class XmlOutput {
 public:
  virtual ~XmlOutput() = default;
  virtual void write(std::string_view bytes) = 0;
};

// An attribute in no namespace.
struct XmlWriterAttribute {
  const char* name;
  std::string_view value;
};

// Writes one document whose elements all stand in the default namespace declared on the
// root. An element holds either text or child elements: start tags of elements with
// children end their line, each child starts on a line of its own, indented two spaces
// per level; an element that holds text keeps start tag, text and end tag on one line; an
// element without content is an empty-element tag. Text escapes &, <, > and CR, attribute
// values also ", tab and LF; everything else is written as it is (the caller keeps out what
// XML does not allow). Element names must stay alive until their element has ended.
class XmlWriter {
 public:
  // `check`, when given, gets every element, attribute and text as it is written.
  explicit XmlWriter(XmlOutput& output, SchemaEventCheck* check = nullptr);
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // The XML declaration and the root's start tag, declaring `namespace_uri` as the default
  // namespace of the whole document. The namespace is written as libxml2 2.9 writes it:
  // in double quotes, or in single ones when it holds a " but no '.
  void start_document(const char* root, const std::string& namespace_uri);
  // The start of a child of the innermost open element.
  void start(const char* name, std::span<const XmlWriterAttribute> attributes = {});
  // The text of the innermost open element, which has no children; empty text adds nothing.
  void text(std::string_view text);
  // Ends the innermost open element; ending the root ends the document and hands every byte
  // still buffered to the output.
  void end();

  // The line in the output on which the element that the current event concerns starts:
  // the one being started, receiving text or being ended (line 1 is the declaration).
  std::size_t element_line() const { return open_.empty() ? 0 : open_.back().line; }

 private:
  enum class Content { none, text, elements };
  struct OpenElement {
    const char* name;
    std::size_t line;
    Content content;
  };

  void close_start_tag_for_child();
  void indent(std::size_t depth);
  void append_escaped(std::string_view text, const bool (&escaped)[256]);
  void flush_when_full();

  XmlOutput& output_;
  SchemaEventCheck* check_;
  std::string namespace_uri_;
  std::string buffer_;
  std::vector<OpenElement> open_;
  std::size_t line_ = 1;  // the line the next byte goes to
};

}  // namespace lastschrift
