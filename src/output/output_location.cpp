// Locating an element of the tree in the indented output and in the debtor list.
#include "output/output_location.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "output/value_origin.h"

namespace lastschrift {
namespace {

const xmlNode* next_element(const xmlNode* node) {
  while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->next;
  return node;
}

// Lines an element without element children takes: one, plus the line breaks of its text.
std::size_t lines_of_leaf(const xmlNode* element) {
  std::size_t lines = 1;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->content == nullptr) continue;
    const char* text = reinterpret_cast<const char*>(child->content);
    lines += static_cast<std::size_t>(std::count(text, text + std::strlen(text), '\n'));
  }
  return lines;
}

const xmlNode* enclosing_element(const xmlNode* node) {
  while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->parent;
  return node;
}

bool is_named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

std::optional<std::size_t> record_index_of(const xmlNode* element) {
  for (const xmlNode* node = element; node != nullptr; node = node->parent) {
    if (!is_named(node, "DrctDbtTxInf")) continue;
    std::size_t index = 0;
    for (const xmlNode* sibling = node->prev; sibling != nullptr; sibling = sibling->prev) {
      if (is_named(sibling, "DrctDbtTxInf")) ++index;
    }
    return index;
  }
  return std::nullopt;
}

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

// libxml2 reports an attribute's error on its element and names the attribute in the
// message: "Element '…InstdAmt', attribute 'Ccy': …". The attribute, when so named.
const xmlNode* reported_node(const XmlErrorReport& report) {
  constexpr std::string_view MARK = ", attribute '";
  const xmlNode* node = report.node;
  const std::size_t mark = report.message.find(MARK);
  if (node == nullptr || node->type != XML_ELEMENT_NODE || mark == std::string::npos) return node;
  const std::size_t start = mark + MARK.size();
  const std::size_t end = report.message.find('\'', start);
  if (end == std::string::npos) return node;
  const std::string name = report.message.substr(start, end - start);
  const xmlAttr* attribute = xmlHasProp(node, reinterpret_cast<const xmlChar*>(name.c_str()));
  return attribute != nullptr ? reinterpret_cast<const xmlNode*>(attribute) : node;
}

}  // namespace

std::optional<ElementPosition> position_of(const xmlDoc* document, const xmlNode* node) {
  const xmlNode* target = enclosing_element(node);
  const xmlNode* root = xmlDocGetRootElement(document);
  if (target == nullptr || root == nullptr) return std::nullopt;

  // Walks the elements in document order without recursion, as the lines are laid out.
  std::size_t line = 2;
  const xmlNode* current = root;
  while (current != nullptr) {
    if (current == target) return ElementPosition{line, record_index_of(target)};
    if (const xmlNode* child = next_element(current->children)) {
      ++line;  // the start tag
      current = child;
      continue;
    }
    line += lines_of_leaf(current);
    for (;;) {
      if (current == root) return std::nullopt;
      if (const xmlNode* sibling = next_element(current->next)) {
        current = sibling;
        break;
      }
      current = current->parent;
      ++line;  // the parent's end tag
    }
  }
  return std::nullopt;
}

std::string describe_location(const SepaConfig& config, const RecordPlaces& places,
                              const xmlDoc* document, const XmlErrorReport& report) {
  const xmlNode* node = reported_node(report);
  const std::optional<ElementPosition> position = position_of(document, node);
  if (!position) return config.OUT_FILE + ": ";
  const std::string in_file = config.OUT_FILE + ", Zeile " + std::to_string(position->output_line);
  if (const std::optional<ValueOrigin> origin = origin_of(node)) {
    return describe_origin(places, *origin, position->record_index) + ": " +
           reason_in_german(report.message) + " (" + in_file + "): ";
  }
  if (position->record_index) {
    return places.of_record(*position->record_index) + " (" + in_file + "): ";
  }
  return in_file + ": ";
}

}  // namespace lastschrift
