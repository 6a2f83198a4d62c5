// Finding the source of an element's value in the document's layout, and naming it.
#include "output/value_origin.h"

#include <algorithm>
#include <span>
#include <vector>

namespace lastschrift {
namespace {

// The entry of `entries` at `path`, or nullptr.
const ElementValue* entry_at(std::span<const ElementValue> entries, std::string_view path) {
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const ElementValue& entry) { return entry.path == path; });
  return found == entries.end() ? nullptr : &*found;
}

// The entry for a path below the message element: a record's element, or one of the message.
const ElementValue* entry_below_message(std::string_view path) {
  const std::string_view records = transactions_path();
  if (path.starts_with(records) && path.size() > records.size() && path[records.size()] == '/') {
    return entry_at(transaction_elements(), path.substr(records.size() + 1));
  }
  const ElementValue* entry = entry_at(message_elements(), path);
  return entry != nullptr && entry->kind != OriginKind::transactions ? entry : nullptr;
}

std::string_view name_of(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

}  // namespace

std::string path_of(const xmlNode* node) {
  if (node == nullptr) return "";
  if (node->type == XML_ATTRIBUTE_NODE) {
    const std::string element = path_of(node->parent);
    return element.empty() ? "" : element + "/@" + std::string(name_of(node));
  }
  if (node->type != XML_ELEMENT_NODE) return "";
  std::vector<std::string_view> names;
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    names.push_back(name_of(node));
  }
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '/';
    path += *name;
  }
  return path;
}

std::optional<ValueOrigin> origin_of(const xmlNode* node) {
  // Text counts as its element.
  if (node != nullptr && node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) {
    node = node->parent;
  }
  const std::string path = path_of(node);
  if (path == ROOT_ELEMENT) return ValueOrigin{OriginKind::config_key, "PAIN_VERSION"};
  const std::string message = std::string(ROOT_ELEMENT) + "/" + std::string(MESSAGE_ELEMENT) + "/";
  if (!path.starts_with(message)) return std::nullopt;
  const ElementValue* entry = entry_below_message(std::string_view(path).substr(message.size()));
  if (entry == nullptr) return std::nullopt;
  return ValueOrigin{entry->kind, entry->source_name()};
}

std::string describe_origin(const RecordPlaces& places, const ValueOrigin& origin,
                            std::optional<std::size_t> record_index) {
  const std::string list = places.table.describe();
  switch (origin.kind) {
    case OriginKind::config_key:
      return "config.ini, Schlüssel " + std::string(origin.name);
    case OriginKind::list_column:
      return places.table.describe_cell(places.rows.at(record_index.value()), origin.name);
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
