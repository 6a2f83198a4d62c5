// The words for the places of a spreadsheet's package.
#include "tables/package_name.h"

namespace lastschrift {

// The opening shared by the messages below; those about a part's content reach it through
// describe_part().
std::string PackageName::describe() const {
  return describe_spreadsheet(file_);
}

std::string PackageName::describe_part(std::string_view part) const {
  return describe() + ": Teil " + std::string(part);
}

// Starts from describe() because the message calls the whole file damaged, with the absent part
// only as the reason.
std::string PackageName::missing_part(std::string_view part) const {
  return describe() + " ist beschädigt: Teil " + std::string(part) + " fehlt";
}

std::string PackageName::no_visible_sheet() const {
  return describe() + " hat kein sichtbares Blatt";
}

std::string PackageName::malformed(std::string_view part, std::string_view message,
                                   int line) const {
  // The views are copied into strings because operator+ does not join a std::string with a
  // std::string_view before C++26.
  return describe_part(part) + " ist kein wohlgeformtes XML: " + std::string(message) + " (Zeile " +
         std::to_string(line) + ")";
}

std::string PackageName::has_doctype(std::string_view part) const {
  return describe_part(part) + " enthält eine DTD; Tabellen dürfen keine haben";
}

std::string PackageName::no_memory(std::string_view part) const {
  return describe() + ": kein Speicher frei, um " + std::string(part) + " zu lesen";
}

}  // namespace lastschrift
