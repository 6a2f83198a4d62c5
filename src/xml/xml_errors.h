// Keeps libxml2 quiet: its errors and warnings are collected here instead of printed.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <optional>
#include <string>

#include "xml/xml_library.h"

namespace lastschrift {

// What libxml2 reported last: its message (one line) and where.
struct XmlErrorReport {
  std::string message;
  std::string file;
  int line = 0;
  const xmlNode* node = nullptr;
};

// `error` as a report: its message on one line, its file, line and node.
XmlErrorReport report_of(XmlErrorRecord* error);

// While alive, every libxml2 error and warning of this thread is collected and nothing
// is printed; `last()` is the last error, or the last warning when there was no error.
// The enclosing capture, or the silent handlers of prepare_xml_library, come back on
// destruction.
class XmlErrorCapture {
 public:
  XmlErrorCapture();
  ~XmlErrorCapture();
  XmlErrorCapture(const XmlErrorCapture&) = delete;
  XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

  // For libxml2 contexts that take their own structured handler; `capture` is the
  // XmlErrorCapture. Never throws, since it runs inside libxml2's frames.
  static void collect(void* capture, XmlErrorRecord* error) noexcept;

  const std::optional<XmlErrorReport>& last() const { return last_; }

 private:
  void keep(XmlErrorRecord* error);

  std::optional<XmlErrorReport> last_;
  bool last_is_warning_ = false;
  XmlErrorCapture* enclosing_;
};

}  // namespace lastschrift
