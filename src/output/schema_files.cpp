// The program's own loader for schema files and everything they include, in place of
// libxml2's, which would inflate compressed files and reach for the network.
#include "output/schema_files.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlmemory.h>

#include <memory>
#include <string_view>

#include "base/failure.h"
#include "platform/input_file.h"

namespace lastschrift {
namespace {

constexpr std::string_view GZIP_MAGIC = "\x1F\x8B";
constexpr std::string_view XZ_MAGIC = "\xFD\x37\x7A\x58\x5A\x00";

SchemaFileLoading* active_loading = nullptr;

struct XmlFree {
  void operator()(char* text) const { xmlFree(text); }
};

bool starts_with(const std::string& text, std::string_view start) {
  return std::string_view(text).substr(0, start.size()) == start;
}

// A URL with a scheme of its own (http:, ftp:, …) names nothing on the local disk. One
// letter before the colon is a Windows drive.
bool has_foreign_scheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) {
      return false;
    }
  }
  return url.substr(0, colon) != "file";
}

// The local path that a file: URL or a plain path names.
std::string local_path_of(std::string_view url) {
  if (url.substr(0, 5) == "file:") {
    url.remove_prefix(5);
    if (url.substr(0, 11) == "//localhost")
      url.remove_prefix(11);
    else if (url.substr(0, 3) == "///")
      url.remove_prefix(2);
    // file:///C:/x on Windows
    if (url.size() > 2 && url[0] == '/' && url[2] == ':') url.remove_prefix(1);
  }
  return std::string(url);
}

// The text at `path`; libxml2 writes a space in a path as %20 when it builds an include's
// URL, so an escaped path is tried unescaped as well.
std::optional<std::string> read_local(const std::string& path) {
  std::optional<std::string> text = read_file_if_openable(path, MAX_SCHEMA_FILE_BYTES + 1);
  if (text || path.find('%') == std::string::npos) return text;
  const std::unique_ptr<char, XmlFree> unescaped(xmlURIUnescapeString(path.c_str(), 0, nullptr));
  if (!unescaped) return std::nullopt;
  return read_file_if_openable(unescaped.get(), MAX_SCHEMA_FILE_BYTES + 1);
}

xmlParserInputPtr input_from(const std::string& text, const char* url, xmlParserCtxtPtr context) {
#if LIBXML_VERSION >= 21400
  (void)context;
  return xmlNewInputFromMemory(url, text.data(), text.size(), static_cast<xmlParserInputFlags>(0));
#else
  xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateMem(
      text.data(), static_cast<int>(text.size()), XML_CHAR_ENCODING_NONE);
  if (buffer == nullptr) return nullptr;
  xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
  if (input == nullptr) {
    xmlFreeParserInputBuffer(buffer);
    return nullptr;
  }
  // Includes inside this file are found relative to its name.
  input->filename = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(url)));
  return input;
#endif
}

// Called from inside libxml2, so nothing may unwind from here: a failure to read ends as a
// refusal, and the file fails to load.
xmlParserInputPtr load_schema_part(const char* url, const char*, xmlParserCtxtPtr context) {
  if (url == nullptr || active_loading == nullptr) return nullptr;
  SchemaFileLoading& loading = *active_loading;
  try {
    const std::string start = "Schemadatei " + loading.schema() + ": die eingebundene Datei ";
    if (has_foreign_scheme(url)) {
      loading.refuse(start + url +
                     " liegt im Netz; das Programm lädt nichts aus dem Netz, bitte die Datei "
                     "neben die Schemadatei legen und unter ihrem Dateinamen einbinden");
      return nullptr;
    }
    const std::optional<std::string> text = read_local(local_path_of(url));
    if (!text) return nullptr;
    if (std::optional<std::string> refusal = schema_file_refusal(*text)) {
      loading.refuse(start + url + " " + *refusal);
      return nullptr;
    }
    return input_from(*text, url, context);
  } catch (const Failure& failure) {
    loading.refuse(failure.what());
  } catch (...) {
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> schema_file_refusal(const std::string& text) {
  if (starts_with(text, GZIP_MAGIC) || starts_with(text, XZ_MAGIC)) {
    return std::string("ist komprimiert (") + (starts_with(text, GZIP_MAGIC) ? "gzip" : "xz") +
           "); das Programm entpackt nichts, bitte die entpackte Datei ablegen";
  }
  if (text.size() > MAX_SCHEMA_FILE_BYTES) {
    return "ist größer als " + std::to_string(MAX_SCHEMA_FILE_BYTES >> 20) +
           " MiB und wird nicht gelesen";
  }
  return std::nullopt;
}

std::optional<std::string> read_schema_file(const std::string& path) {
  std::optional<std::string> text = read_file_if_openable(path, MAX_SCHEMA_FILE_BYTES + 1);
  if (!text) return std::nullopt;
  if (std::optional<std::string> refusal = schema_file_refusal(*text)) {
    error("Schemadatei " + path + " " + *refusal);
  }
  return text;
}

SchemaFileLoading::SchemaFileLoading(const std::string& schema)
    : schema_(schema), previous_loader_(xmlGetExternalEntityLoader()) {
  active_loading = this;
  xmlSetExternalEntityLoader(load_schema_part);
}

SchemaFileLoading::~SchemaFileLoading() {
  xmlSetExternalEntityLoader(previous_loader_);
  active_loading = nullptr;
}

void SchemaFileLoading::refuse(std::string line) {
  if (!refusal_) refusal_ = std::move(line);
}

}  // namespace lastschrift
