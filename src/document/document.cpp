// Writing the pain.008 message from the layout table: group header, one payment block, one
// transaction each, in one pass.
#include "document/document.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "base/failure.h"
#include "document/xml_text.h"
#include "xml/schema_event_check.h"

namespace lastschrift {
namespace {

// Turns the configuration and the debtor list into the XML message. build_document first checks
// the namespace and the values taken from both, ending the run on a bad one, then makes a
// PainDocument, whose constructor flattens the layout tables' paths into lists of open, close,
// value and records steps. Writing runs the message steps through an XmlWriter, and the records
// step runs the record steps once per transaction. With a schema, a check follows the same writer,
// and each report is stored with the element and record being written at that moment.
std::string describe(char32_t code_point) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
  return std::string("Zeichen ") + hex;
}

// Why `value` cannot become the text of an element, if it cannot.
std::optional<std::string> problem_of(std::string_view value) {
  // libxml2's validator takes text lengths as int.
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return "Wert ist länger als 2 GiB";
  }
  // The character is named by its code point, since it may be invisible in a message.
  if (auto bad = find_character_not_allowed_in_xml(value)) {
    return describe(*bad) + " ist in XML nicht erlaubt";
  }
  return std::nullopt;
}

void check_setting(std::string_view key, std::string_view value) {
  if (auto problem = problem_of(value)) {
    error("config.ini, Schlüssel " + std::string(key) + ": " + *problem);
  }
}

// The namespace is written as it stands, and a reader turns tabs and line breaks in it into
// spaces: these characters would not survive the file.
std::string checked_namespace(std::string_view version) {
  // Tab, line feed and carriage return are legal in XML, so check_setting lets them pass and the
  // search below has to catch them.
  check_setting("PAIN_VERSION", version);
  const std::size_t bad = version.find_first_of("&<\t\n\r");
  if (bad != std::string_view::npos) {
    error("config.ini, Schlüssel PAIN_VERSION: " +
          describe(static_cast<unsigned char>(version[bad])) +
          " kann im Namensraum der Datei nicht stehen");
  }
  return "urn:iso:std:iso:20022:tech:xsd:" + std::string(version);
}

// The value of a message entry other than the records; `scratch` holds it where it is made.
std::string_view message_value(const ElementValue& entry, const SepaConfig& config,
                               const std::string& count, const std::string& total,
                               std::string& scratch) {
  // The returned view points into `config`, `count`, `total`, the table or `scratch`. A view into
  // `scratch` holds only until its next use, so it must be consumed before the next call.
  switch (entry.kind) {
    case OriginKind::config_key:
      if (entry.text.empty()) return config.*entry.setting;
      scratch = config.*entry.setting + std::string(entry.text);
      return scratch;
    case OriginKind::count:
      return count;
    case OriginKind::total:
      return total;
    default:
      return entry.text;
  }
}

// Every value the document takes from the configuration and the list, in document order.
void check_values(const SepaConfig& config, const DebtorList& list) {
  std::string scratch;
  for (const ElementValue& entry : message_elements()) {
    // Only config_key entries are asked for, so the empty count and total passed below are never
    // read and no view into these temporaries arises.
    if (entry.kind == OriginKind::config_key) {
      check_setting(entry.key, message_value(entry, config, {}, {}, scratch));
    }
  }
  for (std::size_t index = 0; index < list.transactions.size(); ++index) {
    for (const ElementValue& entry : transaction_elements()) {
      // Other kinds don't come from the list.
      if (entry.kind != OriginKind::list_column) continue;
      const std::string_view text = text_of(list.transactions[index], entry.column, scratch);
      if (auto problem = problem_of(text)) {
        error(list.places.of_value(index, entry.column) + ": " + *problem);
      }
    }
  }
}

}  // namespace

// Writes one PainDocument: its steps through the writer, and for the schema check where the
// writer stands when the check reports something.
class DocumentStream {
 public:
  // The check has to exist before the writer, which takes its address. The callback captures
  // `this`, so the object must stay where it was built, and keep() asks writer_ for the line.
  DocumentStream(const PainDocument& document, XmlOutput& output, xmlSchema* schema)
      : document_(document) {
    if (schema != nullptr) {
      check_.emplace(schema, [this](XmlErrorReport&& report, bool warning) {
        keep(std::move(report.message), warning);
      });
    }
    writer_.emplace(output, check_ ? &*check_ : nullptr);
  }

  // Can run once per object, as it moves the findings out. at_root_ is set again before the last
  // end(), so that what the check reports on closing the root is placed there. Without a schema
  // the findings count as valid.
  SchemaFindings write() {
    E(document_.namespace_uri_);
    writer_->start(MESSAGE_NAME);
    run(document_.message_steps_, nullptr);
    writer_->end();
    at_root_ = true;
    writer_->end();
    findings_.valid = !check_ || check_->valid();
    return std::move(findings_);
  }

 private:
  static constexpr const char* ROOT_NAME = ROOT_ELEMENT.data();
  static constexpr const char* MESSAGE_NAME = MESSAGE_ELEMENT.data();

  // The root element, which declares the namespace.
  void E(const std::string& namespace_uri) {
    at_root_ = true;
    writer_->start_document(ROOT_NAME, namespace_uri);
    at_root_ = false;
  }

  // An element with its text and attributes, complete.
  void SubE(const char* tag, const ElementValue& entry, std::string_view text,
            std::span<const XmlWriterAttribute> attributes = {}) {
    // Set before start() and cleared after end(), so reports raised by the tag, the text or the
    // closing all name this entry, while those on containers name none.
    current_entry_ = &entry;
    writer_->start(tag, attributes);
    writer_->text(text);
    writer_->end();
    current_entry_ = nullptr;
  }

  // The steps of a block; `transaction` is the record of a record block.
  void run(const std::vector<PainDocument::Step>& steps, const Transaction* transaction) {
    for (const PainDocument::Step& step : steps) {
      switch (step.kind) {
        case PainDocument::Step::Kind::open:
          writer_->start(step.name);
          break;
        case PainDocument::Step::Kind::close:
          writer_->end();
          break;
        case PainDocument::Step::Kind::value:
          write_value(step, transaction);
          break;
        case PainDocument::Step::Kind::records:
          write_records(step);
          break;
      }
    }
  }

  void write_value(const PainDocument::Step& step, const Transaction* transaction) {
    const ElementValue& entry = *step.entry;
    std::string_view text;
    // The message steps run with a null transaction, so list_column entries may stand only in the
    // record table.
    if (entry.kind == OriginKind::list_column) {
      text = text_of(*transaction, entry.column, scratch_);
    } else {
      text = message_value(entry, document_.config_, document_.count_text_, document_.total_text_,
                           scratch_);
    }
    if (step.attributes.empty()) return SubE(step.name, entry, text);
    // Only fixed attributes occur: their values live in the table.
    attributes_.clear();
    for (const ElementValue* attribute : step.attributes) {
      attributes_.push_back({attribute_name(*attribute), attribute->text});
    }
    SubE(step.name, entry, text, attributes_);
  }

  // The attribute's name: its path's last part after "@", NUL-terminated in the table.
  static const char* attribute_name(const ElementValue& attribute) {
    // For a path such as "Amt/@Ccy" this points at "Ccy" and runs to the end of the path.
    return attribute.path.data() + attribute.path.rfind('@') + 1;
  }

  void write_records(const PainDocument::Step& step) {
    const std::vector<Transaction>& transactions = document_.list_.transactions;
    for (std::size_t index = 0; index < transactions.size(); ++index) {
      // Covers the record's own start and end too, so an error found only on closing it still
      // belongs to the record. The index counts from 0.
      record_index_ = index;
      writer_->start(step.name);
      run(document_.record_steps_, &transactions[index]);
      writer_->end();
      record_index_.reset();
    }
  }

  ElementPlace place() const {
    ElementPlace place;
    place.entry = current_entry_;
    place.root = at_root_;
    place.record_index = record_index_;
    place.output_line = writer_->element_line();
    return place;
  }

  void keep(std::string&& message, bool warning) {
    findings_.add({std::move(message), place()}, warning);
  }

  const PainDocument& document_;
  // Declared before writer_ so that it is destroyed after it; the writer holds a pointer to it.
  std::optional<SchemaEventCheck> check_;
  std::optional<XmlWriter> writer_;
  SchemaFindings findings_;
  const ElementValue* current_entry_ = nullptr;
  bool at_root_ = false;
  std::optional<std::size_t> record_index_;
  std::string scratch_;
  std::vector<XmlWriterAttribute> attributes_;
};

// All errors are counted, but only the first KEPT_ERRORS are stored. For the first failing record
// the latest error wins; later records are listed once each if they fail at that same entry.
// Errors at record 4 (A), 4 (B), 6 (B), 6 (B), 9 (A) leave 4 (B) as first and 6 as further.
// Comparing with back() is enough because records are written in ascending order.
void SchemaFindings::add(SchemaProblem problem, bool warning) {
  if (warning) {
    last_warning = std::move(problem);
    return;
  }
  ++error_count;
  if (errors.size() < KEPT_ERRORS) errors.push_back(problem);
  if (const std::optional<std::size_t> record = problem.place.record_index) {
    if (!first_record_error || first_record_error->place.record_index == record) {
      first_record_error = problem;
    } else if (problem.place.entry == first_record_error->place.entry &&
               (further_records.empty() || further_records.back() != *record)) {
      further_records.push_back(*record);
    }
  }
  last_error = std::move(problem);
}

// The step lists are built in the initializers and fill names_, so names_ must be declared before
// them in the class.
PainDocument::PainDocument(const SepaConfig& config, const DebtorList& list,
                           std::string namespace_uri)
    : config_(config),
      list_(list),
      namespace_uri_(std::move(namespace_uri)),
      count_text_(std::to_string(list.count)),
      total_text_(format_amount(list.total)),
      message_steps_(steps_of(message_elements())),
      record_steps_(steps_of(transaction_elements())) {}

// Consecutive paths share the containers they have in common. "A/B", "A/C/D", "E" give open A,
// value B, open C, value D, close, close, value E.
std::vector<PainDocument::Step> PainDocument::steps_of(std::span<const ElementValue> entries) {
  std::vector<Step> steps;
  std::vector<std::string_view> open;
  for (const ElementValue& entry : entries) {
    std::vector<std::string_view> containers;
    std::string_view rest = entry.path;
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
      containers.push_back(rest.substr(0, slash));
      rest.remove_prefix(slash + 1);
    }
    // Must come before the container handling, which would otherwise open the attribute's element
    // a second time as a container.
    if (rest.starts_with('@')) {  // an attribute of the element just before it
      steps.back().attributes.push_back(&entry);
      continue;
    }
    std::size_t shared = 0;
    while (shared < open.size() && shared < containers.size() &&
           open[shared] == containers[shared]) {
      ++shared;
    }
    for (; open.size() > shared; open.pop_back()) steps.push_back({Step::Kind::close});
    for (; shared < containers.size(); ++shared) {
      open.push_back(containers[shared]);
      // A container's name is followed by "/" in the path, so it is copied to get a NUL-terminated
      // string. Steps keep the pointer, so names_ must not move its elements as it grows.
      steps.push_back({Step::Kind::open, names_.emplace_back(containers[shared]).c_str()});
    }
    const Step::Kind kind =
        entry.kind == OriginKind::transactions ? Step::Kind::records : Step::Kind::value;
    steps.push_back({kind, names_.emplace_back(rest).c_str(), &entry});
  }
  for (; !open.empty(); open.pop_back()) steps.push_back({Step::Kind::close});
  return steps;
}

// Each call has its own stream and findings, so the document itself stays unchanged.
SchemaFindings PainDocument::write(XmlOutput& output, xmlSchema* schema) const {
  return DocumentStream(*this, output, schema).write();
}

PainDocument build_document(const SepaConfig& config, const DebtorList& list) {
  std::string namespace_uri = checked_namespace(config.PAIN_VERSION);
  check_values(config, list);
  return PainDocument(config, list, std::move(namespace_uri));
}

}  // namespace lastschrift
