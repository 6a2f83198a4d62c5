// The pain.008 direct debit initiation document, written straight from the configuration
// and the list into its output, each element handed to the schema check as it is written.
#pragma once

#include <libxml/xmlschemas.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "document/document_layout.h"
#include "xml/xml_writer.h"

namespace lastschrift {

// The element that the schema check reported a problem in, as the writer knew it then.
struct ElementPlace {
  // The layout entry whose value the element holds; nullptr for the root and for elements
  // that only hold others.
  const ElementValue* entry = nullptr;
  bool root = false;  // the root, whose namespace ends with PAIN_VERSION
  // The record (its DrctDbtTxInf among all) that the element lies in, or is.
  std::optional<std::size_t> record_index;
  // Its line in the written file (line 1 is the XML declaration); 0 for none.
  std::size_t output_line = 0;
};

// One problem as libxml2 reported it, with where it stands.
struct SchemaProblem {
  std::string message;
  ElementPlace place;
};

// What the schema check found while the document was written.
struct SchemaFindings {
  // Errors kept in the order reported; of a document with more, only the first ones.
  static constexpr std::size_t KEPT_ERRORS = 100;

  bool valid = true;
  std::vector<SchemaProblem> errors;
  std::size_t error_count = 0;                // errors reported in all
  std::optional<SchemaProblem> last_error;    // the last one reported
  std::optional<SchemaProblem> last_warning;  // the last warning reported
  // The last error of the first record that has any, and every later record (its index) with
  // an error at the same element of its own, that is in the same column, each once: a column
  // of bad values is then told in one line instead of one run per record.
  std::optional<SchemaProblem> first_record_error;
  std::vector<std::size_t> further_records;

  // Takes one problem, reported in document order.
  void add(SchemaProblem problem, bool warning);
};

// The document of `config` and `list`, whose values have all been found fit for XML; both
// must outlive it.
class PainDocument {
 public:
  PainDocument(const SepaConfig& config, const DebtorList& list, std::string namespace_uri);
  // The steps point into the object itself.
  PainDocument(const PainDocument&) = delete;
  PainDocument& operator=(const PainDocument&) = delete;

  // Writes the whole message into `output` in one pass: group header, one payment block,
  // one DrctDbtTxInf per record in order, laid out as document_layout.h describes. With a
  // `schema`, each element is checked against it as it is written, and what the check
  // reports comes back with the element's place; without one nothing is checked.
  SchemaFindings write(XmlOutput& output, xmlSchema* schema) const;

  const std::string& namespace_uri() const { return namespace_uri_; }

 private:
  friend class DocumentStream;

  // One step of writing a block of the layout, made once: open or close an element that
  // holds others, write an element with its value, or write every record there.
  struct Step {
    enum class Kind { open, close, value, records };
    Kind kind;
    const char* name = nullptr;                        // open, value, records
    const ElementValue* entry = nullptr;               // value, records
    std::vector<const ElementValue*> attributes = {};  // value: its attributes' entries
  };
  std::vector<Step> steps_of(std::span<const ElementValue> entries);

  const SepaConfig& config_;
  const DebtorList& list_;
  std::string namespace_uri_;
  std::string count_text_;
  std::string total_text_;
  std::deque<std::string> names_;  // the element names the steps point to
  std::vector<Step> message_steps_;
  std::vector<Step> record_steps_;
};

// The document of `config` and `list`, after checking that each value can go into XML: ends
// the run, in the order of the document, at the first value that holds a character XML 1.0
// does not allow or that is longer than 2 GiB, naming the config.ini key or the record's
// place and column, and at a PAIN_VERSION that cannot stand in the namespace.
PainDocument build_document(const SepaConfig& config, const DebtorList& list);

}  // namespace lastschrift
