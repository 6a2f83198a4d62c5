// The named parts of a package (the ZIP file of an .xlsx or .ods), as the sheet readers
// take them: from the ZIP reader, or from memory in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tables/package_name.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {

// Receives a part's bytes piece by piece, in order.
using PieceConsumer = std::function<void(std::string_view piece)>;

class PackageParts {
 public:
  explicit PackageParts(PackageName name) : name_(std::move(name)) {}
  virtual ~PackageParts() = default;

  // The spreadsheet file the parts belong to, as every failure line about them names it.
  const PackageName& name() const { return name_; }

  // True when the package holds a part of exactly this name ("xl/workbook.xml").
  virtual bool has(std::string_view name) const = 0;

  // The size the package declares for the part `name` unpacked, 0 when there is none: a
  // hint only, as read() and stream() refuse a part whose bytes differ from it.
  virtual std::uint64_t declared_size(std::string_view name) const = 0;

  // The whole part `name`, or nullopt when there is none. Ends the run when the part is
  // damaged or larger than `limit` bytes.
  virtual std::optional<std::string> read(std::string_view name, std::size_t limit) const = 0;

  // Hands the part `name` to `consume` piece by piece as it is unpacked, so that a large
  // part is never held whole; false when there is none. Ends the run when it is damaged.
  // `consume` runs on the calling thread, but the part may be unpacked on a thread of its own
  // meanwhile (ZipArchive does so for a large one), which writes to the package's state
  // until stream() returns. So `consume` must not read() or stream() any part of the same
  // package; and a package is never used from two threads at once.
  virtual bool stream(std::string_view name, const PieceConsumer& consume) const = 0;

 private:
  PackageName name_;
};

// Streams the part `part` of `parts` through `handler`; false when the package has no such
// part. A part that is not well-formed XML or holds a DTD ends the run with a line naming it.
bool parse_part(const PackageParts& parts, std::string_view part, XmlEventHandler& handler);

}  // namespace lastschrift
