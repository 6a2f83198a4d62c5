// Feeding a package part to libxml2's SAX2 push parser, with its failures as the program's own.
#include "tables/sax_part.h"

#include <algorithm>
#include <cstddef>

#include "base/failure.h"

namespace lastschrift {
namespace {

// libxml2 takes a piece's length as an int.
constexpr std::size_t MAX_SLICE = std::size_t{1} << 20;

// Trailing newlines and spaces go and inner line breaks become spaces, so "a\nb\n" gives "a b". A
// null text gives an empty line, which parse() and on_error() treat as no message.
std::string one_line(const char* text) {
  std::string line = text == nullptr ? "" : text;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::replace(line.begin(), line.end(), '\r', ' ');
  return line;
}

}  // namespace

SaxPart::SaxPart(SaxEvents& events, std::string_view file_name, std::string_view part)
    : events_(events), file_name_(file_name), part_(part) {
  // Callbacks left null here are skipped by libxml2.
  xmlSAXHandler handler{};
  // Without this mark libxml2 ignores the namespace-aware element callbacks and serror.
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = on_start;
  handler.endElementNs = on_end;
  handler.characters = on_characters;
  handler.cdataBlock = on_characters;
  handler.internalSubset = on_internal_subset;
  handler.serror = on_error;
  handler.warning = drop_xml_message;
  handler.error = drop_xml_message;
  handler.fatalError = drop_xml_message;
  // libxml2 copies the handler, so the local one may go. It keeps `this` as the user pointer for
  // the callbacks, which is why the object must stay at its address and cannot be copied.
  context_.reset(xmlCreatePushParserCtxt(&handler, this, nullptr, 0, part_.c_str()));
  if (!context_) error("Tabelle " + file_name_ + ": kein Speicher frei, um " + part_ + " zu lesen");
  xmlCtxtUseOptions(context_.get(), XML_PARSE_NONET);
}

SaxPart::~SaxPart() = default;

void SaxPart::feed(std::string_view piece) {
  // A piece of 2.5 MiB goes in as slices of 1, 1 and 0.5 MiB. The flag is looked at before each
  // slice because the one before may have satisfied the reader.
  while (!piece.empty() && !stopped_) {
    const std::size_t size = std::min(piece.size(), MAX_SLICE);
    parse(piece.data(), static_cast<int>(size), false);
    piece.remove_prefix(size);
  }
}

void SaxPart::finish() {
  // A part cut off after "<a><b>" is no error until the parser learns that nothing follows.
  if (!stopped_) parse(nullptr, 0, true);
}

void SaxPart::parse(const char* bytes, int size, bool terminate) {
  const int status = xmlParseChunk(context_.get(), bytes, size, terminate ? 1 : 0);
  // The order of these checks matters. Stopping the parser on purpose also leaves an error status,
  // so the reader's own exception and the DTD are reported first, and a reader that is simply done
  // returns before the status is judged.
  if (thrown_) std::rethrow_exception(thrown_);
  if (has_dtd_) {
    error("Tabelle " + file_name_ + ": Teil " + part_ +
          " enthält eine DTD; Tabellen dürfen keine haben");
  }
  if (stopped_) return;
  if (status != 0 || context_->wellFormed == 0) {
    std::string message = first_error_;
    int line = first_error_line_;
    // libxml2 2.9 hands errors to a global handler, when one is set, instead of ours; the
    // context keeps the last one in any case.
    if (message.empty()) {
      if (const xmlError* last = xmlCtxtGetLastError(context_.get()); last != nullptr) {
        message = one_line(last->message);
        line = last->line;
      }
    }
    // Reached when neither on_error() nor the context has left a message; the line number may then
    // still be 0.
    if (message.empty()) message = "unerwartetes Ende";
    error("Tabelle " + file_name_ + ": Teil " + part_ + " ist kein wohlgeformtes XML: " + message +
          " (Zeile " + std::to_string(line) + ")");
  }
}

SaxPart& SaxPart::of(void* user) {
  return *static_cast<SaxPart*>(user);
}

// An exception must not unwind through libxml2's C frames, so it is caught here and kept in
// thrown_ until parse() has control again. After each event the reader is asked whether it is
// done; once the parser is stopped, further events are dropped, so the reader sees nothing after
// its own exception.
template <typename Event>
void SaxPart::guarded(Event event) noexcept {
  if (stopped_) return;
  try {
    event();
    if (events_.done()) stop_parser();
  } catch (...) {
    thrown_ = std::current_exception();
    stop_parser();
  }
}

void SaxPart::stop_parser() noexcept {
  // The flag tells guarded(), feed() and finish() to do nothing more; libxml2's own state does not
  // reach them.
  stopped_ = true;
  xmlStopParser(context_.get());
}

void SaxPart::on_start(void* user, const xmlChar* local_name, const xmlChar*, const xmlChar* uri,
                       int, const xmlChar**, int attribute_count, int, const xmlChar** attributes) {
  SaxPart& self = of(user);
  self.guarded([&] { self.events_.start_element(local_name, uri, attribute_count, attributes); });
}

void SaxPart::on_end(void* user, const xmlChar* local_name, const xmlChar*, const xmlChar* uri) {
  SaxPart& self = of(user);
  self.guarded([&] { self.events_.end_element(local_name, uri); });
}

// Serves both plain text and CDATA sections. libxml2 may split one run of text over several calls,
// so a reader has to join them, and the text is not NUL-terminated.
void SaxPart::on_characters(void* user, const xmlChar* text, int length) {
  SaxPart& self = of(user);
  self.guarded([&] {
    self.events_.characters(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
  });
}

// Called at the DOCTYPE declaration, ahead of the root element. It only marks the DTD and stops;
// parse() reports it after libxml2 has returned.
void SaxPart::on_internal_subset(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
  SaxPart& self = of(user);
  self.has_dtd_ = true;
  self.stop_parser();
}

void SaxPart::on_error(void* user, XmlErrorRecord* error) {
  if (user == nullptr || error == nullptr || error->level != XML_ERR_FATAL) return;
  SaxPart& self = of(user);
  // Keeps the first fatal error, as later ones are often mere consequences of it.
  if (!self.first_error_.empty()) return;
  // Inside libxml2's frames: a message that finds no memory is left out.
  try {
    self.first_error_ = one_line(error->message);
    self.first_error_line_ = error->line;
  } catch (...) {
  }
}

}  // namespace lastschrift
