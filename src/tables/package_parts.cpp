#include "tables/package_parts.h"

namespace lastschrift {

bool parse_part(const PackageParts& parts, std::string_view part, std::string_view file_name,
                XmlEventHandler& handler) {
  XmlPushParser parser(handler, file_name, part);
  if (!parts.stream(part, [&](std::string_view piece) { parser.feed(piece); })) return false;
  parser.finish();
  return true;
}

}  // namespace lastschrift
