// Routing of libxml2's diagnostics into the program's own failure reports.
#include "output/xml_errors.h"

#include <libxml/globals.h>

namespace lastschrift {
namespace {

void ignore_generic(void*, const char*, ...) {}

std::string one_line(const char* text) {
  std::string line = text == nullptr ? "" : text;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& character : line) {
    if (character == '\n' || character == '\r') character = ' ';
  }
  return line;
}

}  // namespace

XmlErrorCapture::XmlErrorCapture()
    : previous_structured_(xmlStructuredError),
      previous_structured_context_(xmlStructuredErrorContext),
      previous_generic_(xmlGenericError),
      previous_generic_context_(xmlGenericErrorContext) {
  xmlSetGenericErrorFunc(nullptr, ignore_generic);
  xmlSetStructuredErrorFunc(this, collect);
}

XmlErrorCapture::~XmlErrorCapture() {
  xmlSetStructuredErrorFunc(previous_structured_context_, previous_structured_);
  xmlSetGenericErrorFunc(previous_generic_context_, previous_generic_);
}

void XmlErrorCapture::collect(void* capture, xmlError* error) noexcept {
  if (capture == nullptr || error == nullptr) return;
  auto& self = *static_cast<XmlErrorCapture*>(capture);
  // Called from inside libxml2, so nothing may unwind from here: a report that finds no
  // memory is left out, and the failure that follows is reported without it.
  try {
    self.keep(error);
  } catch (...) {
  }
}

void XmlErrorCapture::keep(const xmlError* error) {
  XmlErrorReport report;
  report.message = one_line(error->message);
  report.file = error->file == nullptr ? "" : error->file;
  report.line = error->line;
  report.node = static_cast<const xmlNode*>(error->node);
  // A warning never hides an error reported before it.
  if (error->level == XML_ERR_WARNING) {
    if (!last_ || last_is_warning_) {
      last_ = std::move(report);
      last_is_warning_ = true;
    }
    return;
  }
  last_ = std::move(report);
  last_is_warning_ = false;
}

}  // namespace lastschrift
