// Routing of libxml2's diagnostics into the program's own failure reports.
#include "xml/xml_errors.h"

namespace lastschrift {
namespace {

// The innermost capture alive, kept here rather than read back from libxml2's deprecated
// global handler variables.
XmlErrorCapture* innermost_capture = nullptr;

std::string one_line(const char* text) {
  std::string line = text == nullptr ? "" : text;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& character : line) {
    if (character == '\n' || character == '\r') character = ' ';
  }
  return line;
}

}  // namespace

XmlErrorReport report_of(XmlErrorRecord* error) {
  XmlErrorReport report;
  report.message = one_line(error->message);
  report.file = error->file == nullptr ? "" : error->file;
  report.line = error->line;
  report.node = static_cast<const xmlNode*>(error->node);
  return report;
}

XmlErrorCapture::XmlErrorCapture() : enclosing_(innermost_capture) {
  innermost_capture = this;
  xmlSetGenericErrorFunc(nullptr, drop_xml_message);
  xmlSetStructuredErrorFunc(this, collect);
}

XmlErrorCapture::~XmlErrorCapture() {
  innermost_capture = enclosing_;
  if (enclosing_ != nullptr) {
    xmlSetStructuredErrorFunc(enclosing_, collect);
  } else {
    xmlSetStructuredErrorFunc(nullptr, drop_xml_error);
  }
}

void XmlErrorCapture::collect(void* capture, XmlErrorRecord* error) noexcept {
  if (capture == nullptr || error == nullptr) return;
  auto& self = *static_cast<XmlErrorCapture*>(capture);
  // Called from inside libxml2, so nothing may unwind from here: a report that finds no
  // memory is left out, and the failure that follows is reported without it.
  try {
    self.keep(error);
  } catch (...) {
  }
}

void XmlErrorCapture::keep(XmlErrorRecord* error) {
  XmlErrorReport report = report_of(error);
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
