// The pain.008 direct debit initiation document as one libxml2 tree.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "rules/amount.h"

namespace lastschrift {

struct XmlDocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentFree>;

// Gives up `document` without freeing it when the process is about to end and takes the
// memory with it: freeing millions of nodes one by one would only cost time. Where the
// tree lives on the ordinary heap under a leak checker (the sanitizer build), it is freed.
void leave_to_the_end_of_the_process(XmlDocument document);

// An attribute in no namespace, set as passed.
struct Attribute {
  const char* name;
  std::string_view value;
};

// Makes the root element `tag` of `document` in `namespace_uri`, declared there as the
// default namespace. Text is set only when not empty.
xmlNode* E(xmlDoc* document, const std::string& namespace_uri, const char* tag,
           std::string_view text = {}, std::span<const Attribute> attributes = {});

// Appends the element `tag`, in the parent's namespace, as last child of `parent`.
// Text is set only when not empty; an element without text stays empty.
xmlNode* SubE(xmlNode* parent, const char* tag, std::string_view text = {},
              std::span<const Attribute> attributes = {});

// The whole pain.008 message: group header, one payment information block, one
// DrctDbtTxInf per transaction in order. Ends the run when a value holds a character
// that XML 1.0 does not allow, naming the config.ini key or the record's place and column.
// The elements and the sources of their values are those of document_layout.h.
XmlDocument build_document(const SepaConfig& config, const DebtorList& list);

}  // namespace lastschrift
