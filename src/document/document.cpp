// Builds the pain.008 element tree: group header, one payment block, one transaction each.
#include "document/document.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "base/failure.h"
#include "document/xml_text.h"
#include "tables/tree_arena.h"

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
  explicit ValueChecker(const SepaConfig& config) : config_(config) {}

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

  std::string_view field(std::size_t index, std::string_view column, std::string_view value) const {
    if (auto problem = problem_of(value)) {
      error("CSV-Datei " + config_.CSV_FILE + ", Zeile " + std::to_string(index + 2) + ", Spalte " +
            std::string(column) + ": " + *problem);
    }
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

  const SepaConfig& config_;
};

void add_group_header(xmlNode* initiation, const SepaConfig& config, const ValueChecker& check,
                      const std::string& count_text, const std::string& total_text) {
  xmlNode* header = SubE(initiation, "GrpHdr");
  SubE(header, "MsgId", check.setting("MSG_ID", config.MSG_ID));
  SubE(header, "CreDtTm", check.setting("COLLECTION_DATE", config.COLLECTION_DATE + "T00:00:00"));
  SubE(header, "NbOfTxs", count_text);
  SubE(header, "CtrlSum", total_text);
  SubE(SubE(header, "InitgPty"), "Nm", check.setting("CREDITOR_NAME", config.CREDITOR_NAME));
}

xmlNode* add_payment_information(xmlNode* initiation, const SepaConfig& config,
                                 const ValueChecker& check, const std::string& count_text,
                                 const std::string& total_text) {
  xmlNode* payment = SubE(initiation, "PmtInf");
  SubE(payment, "PmtInfId", check.setting("PMT_INF_ID", config.PMT_INF_ID));
  SubE(payment, "PmtMtd", "DD");
  SubE(payment, "NbOfTxs", count_text);
  SubE(payment, "CtrlSum", total_text);
  xmlNode* type = SubE(payment, "PmtTpInf");
  SubE(SubE(type, "SvcLvl"), "Cd", "SEPA");
  SubE(SubE(type, "LclInstrm"), "Cd", "CORE");
  SubE(type, "SeqTp", check.setting("SEQ_TYPE", config.SEQ_TYPE));
  SubE(payment, "ReqdColltnDt", check.setting("COLLECTION_DATE", config.COLLECTION_DATE));
  SubE(SubE(payment, "Cdtr"), "Nm", check.setting("CREDITOR_NAME", config.CREDITOR_NAME));
  SubE(SubE(SubE(payment, "CdtrAcct"), "Id"), "IBAN",
       check.setting("CREDITOR_IBAN", config.CREDITOR_IBAN));
  SubE(SubE(SubE(payment, "CdtrAgt"), "FinInstnId"), "BICFI",
       check.setting("CREDITOR_BIC", config.CREDITOR_BIC));
  SubE(payment, "ChrgBr", "SLEV");
  xmlNode* other = SubE(SubE(SubE(SubE(payment, "CdtrSchmeId"), "Id"), "PrvtId"), "Othr");
  SubE(other, "Id", check.setting("CREDITOR_ID", config.CREDITOR_ID));
  SubE(SubE(other, "SchmeNm"), "Prtry", "SEPA");
  return payment;
}

void add_transaction(xmlNode* payment, const Transaction& transaction, std::size_t index,
                     const ValueChecker& check) {
  xmlNode* entry = SubE(payment, "DrctDbtTxInf");
  SubE(SubE(entry, "PmtId"), "EndToEndId",
       check.field(index, "EndToEnd_Referenz", transaction.end_to_end_reference));
  const std::string amount = format_amount(transaction.amount);
  const Attribute currency[] = {{"Ccy", "EUR"}};
  SubE(entry, "InstdAmt", amount, currency);
  xmlNode* mandate = SubE(SubE(entry, "DrctDbtTx"), "MndtRltdInf");
  SubE(mandate, "MndtId", check.field(index, "Mandatsreferenz", transaction.mandate_reference));
  SubE(mandate, "DtOfSgntr", transaction.signature_date);
  SubE(SubE(SubE(entry, "DbtrAgt"), "FinInstnId"), "BICFI",
       check.field(index, "BIC", transaction.bic));
  SubE(SubE(entry, "Dbtr"), "Nm", check.field(index, "Name,Vorname", transaction.name));
  SubE(SubE(SubE(entry, "DbtrAcct"), "Id"), "IBAN", check.field(index, "IBAN", transaction.iban));
  SubE(SubE(entry, "RmtInf"), "Ustrd",
       check.field(index, "Verwendungszweck", transaction.remittance_text));
}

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

XmlDocument build_document(const SepaConfig& config, const std::vector<Transaction>& transactions,
                           std::size_t count, Amount total) {
  const ValueChecker check(config);
  const TreeArenaScope tree_memory;
  const std::string namespace_uri =
      "urn:iso:std:iso:20022:tech:xsd:" +
      std::string(check.namespace_part("PAIN_VERSION", config.PAIN_VERSION));
  XmlDocument document(xmlNewDoc(xml("1.0")));
  if (!document) throw std::bad_alloc();
  // Element names repeat millions of times: a dictionary keeps one copy of each.
  document->dict = xmlDictCreate();
  if (document->dict == nullptr) throw std::bad_alloc();

  xmlNode* root = E(document.get(), namespace_uri, "Document");
  xmlNode* initiation = SubE(root, "CstmrDrctDbtInitn");
  const std::string count_text = std::to_string(count);
  const std::string total_text = format_amount(total);
  add_group_header(initiation, config, check, count_text, total_text);
  xmlNode* payment = add_payment_information(initiation, config, check, count_text, total_text);
  for (std::size_t index = 0; index < transactions.size(); ++index) {
    add_transaction(payment, transactions[index], index, check);
  }
  return document;
}

}  // namespace lastschrift
