// libxml2 set up for the whole run, before any other use of it, and the few declarations
// that differ between its versions.
#pragma once

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

namespace lastschrift {

// The error record that libxml2 hands to a structured error handler: const from 2.12 on.
#if LIBXML_VERSION >= 21200
using XmlErrorRecord = const xmlError;
#else
using XmlErrorRecord = xmlError;
#endif

// A structured error handler that drops what it gets.
void drop_xml_error(void* context, XmlErrorRecord* error) noexcept;

// A generic (printf-style) error handler that drops what it gets.
void drop_xml_message(void* context, const char* format, ...) noexcept;

// Installs libxml2's memory hooks (xml_memory.h) and drops every diagnostic that no
// XmlErrorCapture collects, so that libxml2 never prints anything itself, not even when
// memory runs out. Call once, before any other libxml2 call.
void prepare_xml_library();

}  // namespace lastschrift
