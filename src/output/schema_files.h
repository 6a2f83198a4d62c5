// Schema files as the program reads them: local plain files of bounded size, and the same
// for every file a schema includes or imports.
#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <optional>
#include <string>

namespace lastschrift {

// No schema file of any message version comes near this; a larger one is refused unread.
inline constexpr std::size_t MAX_SCHEMA_FILE_BYTES = std::size_t{4} << 20;

// Why `text`, read from a schema file, is not taken, completing "{path} ist …" / "{path} …":
// it starts like a gzip or xz file (the program inflates nothing), or it is longer than
// MAX_SCHEMA_FILE_BYTES; nullopt when it is taken.
std::optional<std::string> schema_file_refusal(const std::string& text);

// The schema file at `path`, read with read_file_if_openable and at most one byte more than
// MAX_SCHEMA_FILE_BYTES; nullopt when it cannot be opened. Ends the run when it is refused
// ("Schemadatei {path} …") or cannot be read.
std::optional<std::string> read_schema_file(const std::string& path);

// While alive, every file libxml2 would load by itself (xs:include, xs:import,
// xs:redefine, an external entity or DTD) is read by the program instead, as
// read_schema_file reads the schema: a local file only (a URL of the network is refused
// unopened), never inflated, never over MAX_SCHEMA_FILE_BYTES. libxml2 cannot be unwound
// through, so a refused file fails to load, as a missing one does, and `refusal()` holds
// the line that names it ("Schemadatei {schema}: die eingebundene Datei {file} …") for when
// the schema cannot be loaded without it. One at a time.
class SchemaFileLoading {
 public:
  explicit SchemaFileLoading(const std::string& schema);
  ~SchemaFileLoading();
  SchemaFileLoading(const SchemaFileLoading&) = delete;
  SchemaFileLoading& operator=(const SchemaFileLoading&) = delete;

  // The line for the first file that was refused, if any.
  const std::optional<std::string>& refusal() const { return refusal_; }

  // For the loader: remembers the first refusal.
  void refuse(std::string line);
  const std::string& schema() const { return schema_; }

 private:
  std::string schema_;
  std::optional<std::string> refusal_;
  xmlExternalEntityLoader previous_loader_;
};

}  // namespace lastschrift
