// Fuzz target for a whole conversion in memory. The input is config.ini, a NUL byte, then
// the debtor list (no NUL: all of it is config.ini and the list is empty). Settings, list
// and document are built as a run builds them; a finished document must have one
// DrctDbtTxInf per record and must read back from its serialised form unchanged.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "document/document.h"
#include "fuzz_check.h"
#include "rules/amount.h"

namespace {

using lastschrift::Failure;

std::string_view name_of(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

std::vector<const xmlNode*> child_elements(const xmlNode* parent) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) elements.push_back(child);
  }
  return elements;
}

const xmlNode* only_child(const xmlNode* parent, std::string_view name) {
  const xmlNode* found = nullptr;
  for (const xmlNode* child : child_elements(parent)) {
    if (name_of(child) != name) continue;
    FUZZ_CHECK(found == nullptr);
    found = child;
  }
  FUZZ_CHECK(found != nullptr);
  return found;
}

// The text directly inside `element`, all its text nodes joined.
std::string own_text(const xmlNode* element) {
  std::string text;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) continue;
    if (child->content != nullptr) text += reinterpret_cast<const char*>(child->content);
  }
  return text;
}

void check_counts(const xmlDoc* document, std::size_t count, lastschrift::Amount total) {
  const xmlNode* root = xmlDocGetRootElement(document);
  FUZZ_CHECK(root != nullptr && name_of(root) == "Document");
  const xmlNode* initiation = only_child(root, "CstmrDrctDbtInitn");
  const xmlNode* header = only_child(initiation, "GrpHdr");
  const xmlNode* payment = only_child(initiation, "PmtInf");
  std::size_t entries = 0;
  for (const xmlNode* child : child_elements(payment)) entries += name_of(child) == "DrctDbtTxInf";
  FUZZ_CHECK(entries == count);
  for (const xmlNode* block : {header, payment}) {
    FUZZ_CHECK(own_text(only_child(block, "NbOfTxs")) == std::to_string(count));
    FUZZ_CHECK(own_text(only_child(block, "CtrlSum")) == lastschrift::format_amount(total));
  }
}

std::string namespace_of(const xmlNode* element) {
  if (element->ns == nullptr || element->ns->href == nullptr) return {};
  return reinterpret_cast<const char*>(element->ns->href);
}

std::string attributes_of(const xmlNode* element) {
  std::string text;
  for (const xmlAttr* attribute = element->properties; attribute != nullptr;
       attribute = attribute->next) {
    xmlChar* value = xmlNodeListGetString(element->doc, attribute->children, 1);
    text += reinterpret_cast<const char*>(attribute->name);
    text += '=';
    if (value != nullptr) text += reinterpret_cast<const char*>(value);
    text += '\n';
    xmlFree(value);
  }
  return text;
}

// Same element names, namespaces, attributes and texts; the indentation that serialising
// adds between elements is not compared.
void check_same_tree(const xmlNode* built, const xmlNode* read) {
  FUZZ_CHECK(name_of(built) == name_of(read));
  FUZZ_CHECK(namespace_of(built) == namespace_of(read));
  FUZZ_CHECK(attributes_of(built) == attributes_of(read));
  const std::vector<const xmlNode*> built_children = child_elements(built);
  const std::vector<const xmlNode*> read_children = child_elements(read);
  FUZZ_CHECK(built_children.size() == read_children.size());
  if (built_children.empty()) FUZZ_CHECK(own_text(built) == own_text(read));
  for (std::size_t i = 0; i < built_children.size(); ++i) {
    check_same_tree(built_children[i], read_children[i]);
  }
}

struct XmlFree {
  void operator()(xmlChar* memory) const { xmlFree(memory); }
};

void check_reads_back(xmlDoc* document) {
  xmlChar* raw = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(document, &raw, &size, "UTF-8", 1);
  const std::unique_ptr<xmlChar, XmlFree> serialised(raw);
  FUZZ_CHECK(serialised != nullptr && size > 0);
  const lastschrift::XmlDocument read(
      xmlReadMemory(reinterpret_cast<const char*>(serialised.get()), size, nullptr, "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  FUZZ_CHECK(read != nullptr);
  check_same_tree(xmlDocGetRootElement(document), xmlDocGetRootElement(read.get()));
}

void convert(std::string_view config_text, std::string_view list_text) {
  const lastschrift::SepaConfig config = lastschrift::config_from_text(config_text, "2027-01-15");
  const lastschrift::DebtorList list =
      lastschrift::parse_transactions(std::string(list_text), "mitglieder.tsv");
  if (list.transactions.empty()) return;
  const lastschrift::XmlDocument document = lastschrift::build_document(config, list);
  FUZZ_CHECK(document != nullptr);
  check_counts(document.get(), list.count, list.total);
  check_reads_back(document.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find('\0');
  const std::string_view config_text = input.substr(0, separator);
  const std::string_view list_text =
      separator == std::string_view::npos ? std::string_view() : input.substr(separator + 1);
  try {
    convert(config_text, list_text);
  } catch (const Failure&) {
  }
  return 0;
}
