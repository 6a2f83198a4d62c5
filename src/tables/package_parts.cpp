/*
 * Parses a package part while it is being unpacked, and tells the parser of its end only when the
 * part exists.
 */
#include "tables/package_parts.h"

namespace lastschrift {

bool parse_part(const PackageParts& parts, std::string_view part, XmlEventHandler& handler) {
  XmlPushParser parser(handler, parts.name(), part);
  if (!parts.stream(part, [&](std::string_view piece) { parser.feed(piece); })) return false;
  parser.finish();
  return true;
}

}  // namespace lastschrift
