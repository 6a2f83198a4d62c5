// How failure lines name a spreadsheet file as a whole and the places in its package, before
// any sheet is known: "Tabelle mitglieder.xlsx", "Tabelle mitglieder.xlsx: Teil content.xml".
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "tables/table.h"
#include "xml/xml_push_parser.h"

namespace lastschrift {

class PackageName final : public XmlPartWords {
 public:
  // `file` is the path as configured.
  explicit PackageName(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  // "Tabelle {file}".
  std::string describe() const;
  // "Tabelle {file}: Teil {part}".
  std::string describe_part(std::string_view part) const;
  // "Tabelle {file} ist beschädigt: Teil {part} fehlt".
  std::string missing_part(std::string_view part) const;
  // "Tabelle {file} hat kein sichtbares Blatt".
  std::string no_visible_sheet() const;
  // The sheet `sheet` of the file, as rows and cells are named.
  TableName sheet(std::string_view sheet) const { return TableName{file_, std::string(sheet)}; }

  // "Tabelle {file}: Teil {part} ist kein wohlgeformtes XML: {message} (Zeile {line})".
  std::string malformed(std::string_view part, std::string_view message, int line) const override;
  // "Tabelle {file}: Teil {part} enthält eine DTD; Tabellen dürfen keine haben".
  std::string has_doctype(std::string_view part) const override;
  // "Tabelle {file}: kein Speicher frei, um {part} zu lesen".
  std::string no_memory(std::string_view part) const override;

 private:
  std::string file_;
};

}  // namespace lastschrift
