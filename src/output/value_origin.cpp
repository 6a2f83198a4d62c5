// Naming the source of an element's value from its entry in the document's layout.
#include "output/value_origin.h"

namespace lastschrift {

// The root is answered before the entry is looked at, so it needs none. A null entry or a
// transactions entry means the element has no value of its own.
std::optional<ValueOrigin> origin_of(const ElementPlace& place, std::string_view attribute) {
  if (place.root) return ValueOrigin{OriginKind::config_key, "PAIN_VERSION"};
  if (place.entry == nullptr || place.entry->kind == OriginKind::transactions) {
    return std::nullopt;
  }
  const ElementValue* entry = place.entry;
  // An attribute the layout does not list keeps the element's own entry, so the caller still gets
  // an origin.
  if (!attribute.empty()) {
    if (const ElementValue* attribute_value = attribute_entry(*entry, attribute)) {
      entry = attribute_value;
    }
  }
  return ValueOrigin{entry->kind, entry->source_name()};
}

std::string describe_origin(const RecordPlaces& places, const ValueOrigin& origin,
                            std::optional<std::size_t> record_index) {
  const std::string list = places.table.describe();
  switch (origin.kind) {
    case OriginKind::config_key:
      return "config.ini, Schlüssel " + std::string(origin.name);
    case OriginKind::list_column:
      // value() throws std::bad_optional_access if a column comes without a record index. With
      // rows 7 and 9 added, index 1 gives "Zeile 9".
      return places.table.describe_cell(places.row(record_index.value()), origin.name);
    case OriginKind::count:
      return "Anzahl der Buchungen in " + list;
    case OriginKind::total:
      return "Summe der Spalte Beitrag in " + list;
    case OriginKind::fixed:
    case OriginKind::transactions:
      break;
  }
  return "fester Wert des Programms";
}

}  // namespace lastschrift
