// Locating a schema problem in the written file and in the debtor list.
#include "output/output_location.h"

#include <string_view>

#include "output/value_origin.h"

namespace lastschrift {
namespace {

// What libxml2's validity error `message` says about a value, in German. The facet names
// are those of XML Schema, which libxml2 quotes as "[facet 'name']".
std::string reason_in_german(std::string_view message) {
  static constexpr struct {
    std::string_view facet;
    std::string_view reason;
  } FACETS[] = {
      {"pattern", "Wert hat nicht die verlangte Form"},
      {"maxLength", "Wert ist zu lang"},
      {"minLength", "Wert ist zu kurz oder leer"},
      {"length", "Wert hat nicht die verlangte Länge"},
      {"enumeration", "Wert ist keiner der erlaubten"},
      {"minInclusive", "Wert ist zu klein"},
      {"minExclusive", "Wert ist zu klein"},
      {"maxInclusive", "Wert ist zu groß"},
      {"maxExclusive", "Wert ist zu groß"},
      {"totalDigits", "Wert hat zu viele Stellen"},
      {"fractionDigits", "Wert hat zu viele Nachkommastellen"},
  };
  for (const auto& entry : FACETS) {
    if (message.find("[facet '" + std::string(entry.facet) + "']") != std::string_view::npos) {
      return std::string(entry.reason);
    }
  }
  if (message.find("is not a valid value") != std::string_view::npos) {
    return "Wert passt nicht zum Schema";
  }
  return "Element passt nicht zur Schemadatei";
}

// libxml2 reports an attribute's problem on its element and names the attribute in the
// message: "Element '…InstdAmt', attribute 'Ccy': …". The attribute, when so named.
std::string_view attribute_named(std::string_view message) {
  constexpr std::string_view MARK = ", attribute '";
  const std::size_t mark = message.find(MARK);
  if (mark == std::string_view::npos) return {};
  const std::size_t start = mark + MARK.size();
  const std::size_t end = message.find('\'', start);
  return end == std::string_view::npos ? std::string_view() : message.substr(start, end - start);
}

}  // namespace

std::string describe_location(const SepaConfig& config, const RecordPlaces& places,
                              const SchemaProblem& problem, const std::string& further) {
  const ElementPlace& place = problem.place;
  if (place.output_line == 0) return config.OUT_FILE + ": ";
  const std::string in_file = config.OUT_FILE + ", Zeile " + std::to_string(place.output_line);
  if (const std::optional<ValueOrigin> origin =
          origin_of(place, attribute_named(problem.message))) {
    return describe_origin(places, *origin, place.record_index) + ": " +
           reason_in_german(problem.message) + further + " (" + in_file + "): ";
  }
  if (place.record_index) {
    return places.of_record(*place.record_index) + further + " (" + in_file + "): ";
  }
  return in_file + ": ";
}

}  // namespace lastschrift
