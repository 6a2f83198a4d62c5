// Reading an OpenDocument spreadsheet: recognising the package, refusing an encrypted one,
// and streaming content.xml through the sheet reader.
#include "tables/ods_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/failure.h"
#include "tables/ods_content.h"
#include "tables/sheet_grid.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {
namespace {

constexpr std::string_view MANIFEST_NS = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
constexpr std::string_view MANIFEST = "META-INF/manifest.xml";
constexpr std::string_view CONTENT = "content.xml";
constexpr std::string_view SPREADSHEET = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view SPREADSHEET_TEMPLATE =
    "application/vnd.oasis.opendocument.spreadsheet-template";
// A manifest lists a few dozen parts; this is far more than any needs.
constexpr std::size_t MAX_MANIFEST_BYTES = std::size_t{1} << 20;

bool is_spreadsheet_type(std::string_view media_type) {
  return media_type == SPREADSHEET || media_type == SPREADSHEET_TEMPLATE;
}

// What the manifest says: the root's media type and whether any part is encrypted.
class Manifest : public XmlEventHandler {
 public:
  void start_element(const XmlElement& element) override {
    if (element.namespace_uri() != MANIFEST_NS) return;
    if (element.name() == "encryption-data") encrypted = true;
    if (element.name() != "file-entry") return;
    std::string_view path, media_type;
    element.for_each_attribute([&](const XmlAttribute& attribute) {
      if (attribute.namespace_uri != MANIFEST_NS) return;
      if (attribute.name == "full-path") path = attribute.value;
      if (attribute.name == "media-type") media_type = attribute.value;
    });
    if (path == "/") root_media_type.assign(media_type);
  }
  void end_element(const XmlElement&) override {}
  void characters(std::string_view) override {}

  std::string root_media_type;
  bool encrypted = false;
};

Manifest parse_manifest(std::string_view text, const PackageName& package) {
  Manifest manifest;
  parse_text(text, MANIFEST, package, manifest);
  return manifest;
}

std::optional<std::string> manifest_text(const PackageParts& parts) {
  return parts.read(MANIFEST, MAX_MANIFEST_BYTES);
}

// About how many records a content.xml of `size` bytes holds. LibreOffice writes a member's
// row of eight cells in well over this many bytes, so the guess errs towards more records,
// whose memory is reserved but never touched.
std::size_t records_expected(std::uint64_t size) {
  constexpr std::uint64_t BYTES_PER_RECORD = 512;
  return static_cast<std::size_t>(std::min<std::uint64_t>(size / BYTES_PER_RECORD, MAX_SHEET_ROWS));
}

}  // namespace

bool looks_like_ods(const PackageParts& parts) {
  if (parts.has("mimetype")) {
    // Collected only up to one byte more than the longest type, so a huge part costs nothing.
    std::string type;
    parts.stream("mimetype", [&](std::string_view piece) {
      type.append(piece.substr(0, SPREADSHEET_TEMPLATE.size() + 1 - type.size()));
    });
    return is_spreadsheet_type(type);
  }
  const std::optional<std::string> text = manifest_text(parts);
  if (!text) return false;
  try {
    return is_spreadsheet_type(parse_manifest(*text, parts.name()).root_media_type);
  } catch (const Failure&) {
    return false;  // a manifest that is no XML names no spreadsheet
  }
}

TableName read_ods(const PackageParts& parts, const RowVisitor& visit, HeaderSearch* search) {
  const PackageName& package = parts.name();
  const std::optional<std::string> text = manifest_text(parts);
  if (text && parse_manifest(*text, package).encrypted) {
    error(package.describe() +
          " ist mit einem Passwort geschützt; bitte in LibreOffice ohne Passwort speichern");
  }
  OdsContent content(package, visit, records_expected(parts.declared_size(CONTENT)), search);
  if (!parse_part(parts, CONTENT, content)) {
    error(package.describe_part(CONTENT) + " fehlt; die Datei ist beschädigt");
  }
  return content.sheet();
}

}  // namespace lastschrift
