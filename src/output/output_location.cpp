// Locating an element of the tree in the indented output and in the debtor list.
#include "output/output_location.h"

#include <algorithm>
#include <cstring>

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

std::optional<std::size_t> record_number_of(const xmlNode* element) {
  for (const xmlNode* node = element; node != nullptr; node = node->parent) {
    if (!is_named(node, "DrctDbtTxInf")) continue;
    std::size_t index = 0;
    for (const xmlNode* sibling = node->prev; sibling != nullptr; sibling = sibling->prev) {
      if (is_named(sibling, "DrctDbtTxInf")) ++index;
    }
    return index + 2;
  }
  return std::nullopt;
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
    if (current == target) return ElementPosition{line, record_number_of(target)};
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

std::string describe_location(const SepaConfig& config, const xmlDoc* document,
                              const XmlErrorReport& report) {
  const std::optional<ElementPosition> position = position_of(document, report.node);
  if (!position) return config.OUT_FILE + ": ";
  std::string text = config.OUT_FILE + ", Zeile " + std::to_string(position->output_line);
  if (position->record_number) {
    text += " (CSV-Datei " + config.CSV_FILE + ", Zeile " +
            std::to_string(*position->record_number) + ")";
  }
  return text + ": ";
}

}  // namespace lastschrift
