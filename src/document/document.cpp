// Builds the pain.008 element tree: group header, one payment block, one transaction each.
#include "document/document.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "document/document_layout.h"
#include "document/xml_text.h"
#include "xml/tree_arena.h"

namespace lastschrift {
namespace {

const xmlChar* xml(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// Links `child` as last child of `parent`; unlike xmlAddChild it never merges text nodes.
void append(xmlNode* parent, xmlNode* child) {
  child->parent = parent;
  child->doc = parent->doc;
  if (parent->last == nullptr) {
    parent->children = child;
  } else {
    parent->last->next = child;
    child->prev = parent->last;
  }
  parent->last = child;
}

xmlNode* checked(xmlNode* node) {
  if (node == nullptr) throw std::bad_alloc();
  return node;
}

void set_content(xmlNode* element, std::string_view text, std::span<const Attribute> attributes) {
  for (const Attribute& attribute : attributes) {
    std::string value(attribute.value);
    if (xmlNewProp(element, xml(attribute.name), xml(value.c_str())) == nullptr) {
      throw std::bad_alloc();
    }
  }
  if (text.empty()) return;
  append(element,
         checked(xmlNewDocTextLen(element->doc, reinterpret_cast<const xmlChar*>(text.data()),
                                  static_cast<int>(text.size()))));
}

// Names the origin of each value in the message when it cannot go into XML.
class ValueChecker {
 public:
  explicit ValueChecker(const RecordPlaces& places) : places_(places) {}

  std::string_view setting(std::string_view key, std::string_view value) const {
    if (auto problem = problem_of(value)) {
      error("config.ini, Schlüssel " + std::string(key) + ": " + *problem);
    }
    return value;
  }

  // libxml2 writes a namespace name as it stands, without escaping, and a reader turns
  // tabs and line breaks in it into spaces: these characters would not survive the file.
  std::string_view namespace_part(std::string_view key, std::string_view value) const {
    setting(key, value);
    const std::size_t bad = value.find_first_of("&<\t\n\r");
    if (bad != std::string_view::npos) {
      error("config.ini, Schlüssel " + std::string(key) + ": " +
            describe(static_cast<unsigned char>(value[bad])) +
            " kann im Namensraum der Datei nicht stehen");
    }
    return value;
  }

  std::string_view field(std::size_t index, Column column, std::string_view value) const {
    if (auto problem = problem_of(value)) error(places_.of_value(index, column) + ": " + *problem);
    return value;
  }

 private:
  // Why `value` cannot become the text of an element, if it cannot.
  static std::optional<std::string> problem_of(std::string_view value) {
    // libxml2 takes text lengths as int.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
      return "Wert ist länger als 2 GiB";
    }
    if (auto bad = find_character_not_allowed_in_xml(value)) {
      return describe(*bad) + " ist in XML nicht erlaubt";
    }
    return std::nullopt;
  }

  static std::string describe(char32_t code_point) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
    return std::string("Zeichen ") + hex;
  }

  const RecordPlaces& places_;
};

// An entry's path split once: the containers on the way, then the element or attribute.
struct SplitPath {
  std::vector<std::string> containers;
  std::string leaf;
  bool attribute = false;
};

std::vector<SplitPath> split_paths(std::span<const ElementValue> entries) {
  std::vector<SplitPath> paths;
  for (const ElementValue& entry : entries) {
    SplitPath path;
    std::string_view rest = entry.path;
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
      path.containers.emplace_back(rest.substr(0, slash));
      rest.remove_prefix(slash + 1);
    }
    path.attribute = rest.starts_with('@');
    path.leaf = rest.substr(path.attribute ? 1 : 0);
    if (path.attribute) path.containers.pop_back();  // the element it belongs to
    paths.push_back(std::move(path));
  }
  return paths;
}

// Makes the elements of one block in table order, reusing the containers that consecutive
// paths share.
class BlockWriter {
 public:
  explicit BlockWriter(xmlNode* block) : block_(block) {}

  // The element at `path`, made with `text`; for an attribute path, the attribute is set on
  // the element made last.
  xmlNode* add(const SplitPath& path, std::string_view text) {
    if (path.attribute) {
      const std::string value(text);
      if (xmlNewProp(last_, xml(path.leaf.c_str()), xml(value.c_str())) == nullptr) {
        throw std::bad_alloc();
      }
      return last_;
    }
    last_ = SubE(container(path.containers), path.leaf.c_str(), text);
    return last_;
  }

 private:
  xmlNode* container(const std::vector<std::string>& names) {
    std::size_t shared = 0;
    while (shared < open_.size() && shared < names.size() && open_[shared].first == names[shared]) {
      ++shared;
    }
    open_.resize(shared);
    xmlNode* parent = shared == 0 ? block_ : open_.back().second;
    for (; shared < names.size(); ++shared) {
      parent = SubE(parent, names[shared].c_str());
      open_.emplace_back(names[shared], parent);
    }
    return parent;
  }

  xmlNode* block_;
  std::vector<std::pair<std::string_view, xmlNode*>> open_;
  xmlNode* last_ = nullptr;
};

std::string_view transaction_text(const Transaction& transaction, Column column,
                                  std::string& scratch) {
  switch (column) {
    case Column::iban:
      return transaction.iban;
    case Column::bic:
      return transaction.bic;
    case Column::amount:
      scratch = format_amount(transaction.amount);
      return scratch;
    case Column::name:
      return transaction.name;
    case Column::mandate_reference:
      return transaction.mandate_reference;
    case Column::signature_date:
      return transaction.signature_date;
    case Column::end_to_end_reference:
      return transaction.end_to_end_reference;
    case Column::remittance_text:
      break;
  }
  return transaction.remittance_text;
}

// Builds the whole message from the two tables of the layout.
class DocumentBuilder {
 public:
  DocumentBuilder(const SepaConfig& config, const DebtorList& list)
      : config_(config),
        list_(list),
        check_(list.places),
        count_text_(std::to_string(list.count)),
        total_text_(format_amount(list.total)),
        message_paths_(split_paths(message_elements())),
        transaction_paths_(split_paths(transaction_elements())) {}

  void build(xmlNode* initiation) {
    BlockWriter writer(initiation);
    const std::span<const ElementValue> entries = message_elements();
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
      if (entries[entry].kind == OriginKind::transactions) {
        add_transactions(writer, message_paths_[entry]);
      } else {
        writer.add(message_paths_[entry], message_value(entries[entry]));
      }
    }
  }

 private:
  std::string_view message_value(const ElementValue& entry) {
    switch (entry.kind) {
      case OriginKind::config_key:
        if (entry.text.empty()) return check_.setting(entry.key, config_.*entry.setting);
        scratch_ = config_.*entry.setting + std::string(entry.text);
        return check_.setting(entry.key, scratch_);
      case OriginKind::count:
        return count_text_;
      case OriginKind::total:
        return total_text_;
      default:
        return entry.text;
    }
  }

  void add_transactions(BlockWriter& writer, const SplitPath& path) {
    const std::span<const ElementValue> entries = transaction_elements();
    for (std::size_t index = 0; index < list_.transactions.size(); ++index) {
      BlockWriter record(writer.add(path, {}));
      for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        record.add(transaction_paths_[entry], record_value(entries[entry], index));
      }
    }
  }

  std::string_view record_value(const ElementValue& entry, std::size_t index) {
    if (entry.kind != OriginKind::list_column) return entry.text;
    const std::string_view text =
        transaction_text(list_.transactions[index], entry.column, scratch_);
    return check_.field(index, entry.column, text);
  }

  const SepaConfig& config_;
  const DebtorList& list_;
  const ValueChecker check_;
  const std::string count_text_;
  const std::string total_text_;
  const std::vector<SplitPath> message_paths_;
  const std::vector<SplitPath> transaction_paths_;
  std::string scratch_;
};

}  // namespace

xmlNode* E(xmlDoc* document, const std::string& namespace_uri, const char* tag,
           std::string_view text, std::span<const Attribute> attributes) {
  xmlNode* root = checked(xmlNewDocNode(document, nullptr, xml(tag), nullptr));
  xmlNs* ns = xmlNewNs(root, xml(namespace_uri.c_str()), nullptr);
  if (ns == nullptr) throw std::bad_alloc();
  xmlSetNs(root, ns);
  xmlDocSetRootElement(document, root);
  set_content(root, text, attributes);
  return root;
}

xmlNode* SubE(xmlNode* parent, const char* tag, std::string_view text,
              std::span<const Attribute> attributes) {
  xmlNode* element = checked(xmlNewDocNode(parent->doc, parent->ns, xml(tag), nullptr));
  append(parent, element);
  set_content(element, text, attributes);
  return element;
}

void leave_to_the_end_of_the_process(XmlDocument document) {
  if (tree_arena_enabled()) {
    static_cast<void>(document.release());
  } else {
    document.reset();
  }
}

XmlDocument build_document(const SepaConfig& config, const DebtorList& list) {
  const ValueChecker check(list.places);
  const TreeArenaScope tree_memory;
  const std::string namespace_uri =
      "urn:iso:std:iso:20022:tech:xsd:" +
      std::string(check.namespace_part("PAIN_VERSION", config.PAIN_VERSION));
  XmlDocument document(xmlNewDoc(xml("1.0")));
  if (!document) throw std::bad_alloc();
  // Element names repeat millions of times: a dictionary keeps one copy of each.
  document->dict = xmlDictCreate();
  if (document->dict == nullptr) throw std::bad_alloc();

  const std::string root_name(ROOT_ELEMENT);
  const std::string message_name(MESSAGE_ELEMENT);
  xmlNode* root = E(document.get(), namespace_uri, root_name.c_str());
  DocumentBuilder(config, list).build(SubE(root, message_name.c_str()));
  return document;
}

}  // namespace lastschrift
