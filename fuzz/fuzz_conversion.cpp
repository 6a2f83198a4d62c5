// Fuzz target for a whole conversion in memory. The input is config.ini, a NUL byte, then
// the debtor list (no NUL: all of it is config.ini and the list is empty). Settings, list
// and document are made as a run makes them; the written document must read back with one
// DrctDbtTxInf per record holding the record's texts unchanged, and libxml2 must write the
// same bytes again from what it read.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// The element below `element` along `names`, each the only child of that name.
const xmlNode* at(const xmlNode* element, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) element = only_child(element, name);
  return element;
}

// Each record's texts read back as they were written.
void check_records(const xmlDoc* document, const lastschrift::DebtorList& list) {
  const xmlNode* payment = at(xmlDocGetRootElement(document), {"CstmrDrctDbtInitn", "PmtInf"});
  std::size_t index = 0;
  for (const xmlNode* record : child_elements(payment)) {
    if (name_of(record) != "DrctDbtTxInf") continue;
    const lastschrift::Transaction& transaction = list.transactions.at(index++);
    FUZZ_CHECK(own_text(at(record, {"PmtId", "EndToEndId"})) == transaction.end_to_end_reference());
    FUZZ_CHECK(own_text(at(record, {"InstdAmt"})) ==
               lastschrift::format_amount(transaction.amount()));
    FUZZ_CHECK(own_text(at(record, {"DrctDbtTx", "MndtRltdInf", "MndtId"})) ==
               transaction.mandate_reference());
    FUZZ_CHECK(own_text(at(record, {"DrctDbtTx", "MndtRltdInf", "DtOfSgntr"})) ==
               transaction.signature_date());
    FUZZ_CHECK(own_text(at(record, {"DbtrAgt", "FinInstnId", "BICFI"})) == transaction.bic());
    FUZZ_CHECK(own_text(at(record, {"Dbtr", "Nm"})) == transaction.name());
    FUZZ_CHECK(own_text(at(record, {"DbtrAcct", "Id", "IBAN"})) == transaction.iban());
    FUZZ_CHECK(own_text(at(record, {"RmtInf", "Ustrd"})) == transaction.remittance_text());
  }
}

class StringOutput : public lastschrift::XmlOutput {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

struct XmlFree {
  void operator()(xmlChar* memory) const { xmlFree(memory); }
};
struct XmlDocFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// libxml2 reads the written bytes, and writes exactly them again from what it read.
std::unique_ptr<xmlDoc, XmlDocFree> read_back(const std::string& written) {
  std::unique_ptr<xmlDoc, XmlDocFree> read(
      xmlReadMemory(written.data(), static_cast<int>(written.size()), nullptr, "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  FUZZ_CHECK(read != nullptr);
  xmlChar* raw = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(read.get(), &raw, &size, "UTF-8", 1);
  const std::unique_ptr<xmlChar, XmlFree> serialised(raw);
  FUZZ_CHECK(serialised != nullptr);
  FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(size)) ==
             written);
  return read;
}

void convert(std::string_view config_text, std::string_view list_text) {
  const lastschrift::SepaConfig config = lastschrift::config_from_text(config_text, "2027-01-15");
  const lastschrift::DebtorList list =
      lastschrift::parse_transactions(std::string(list_text), "mitglieder.tsv");
  if (list.transactions.empty()) return;
  const lastschrift::PainDocument document = lastschrift::build_document(config, list);
  StringOutput output;
  FUZZ_CHECK(document.write(output, nullptr).valid);
  const auto read = read_back(output.text);
  check_counts(read.get(), list.count, list.total);
  check_records(read.get(), list);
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
