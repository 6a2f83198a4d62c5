// The XML Schema of the message version, and the verdict of checking the document with it.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <optional>
#include <string>

#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "document/document.h"

namespace lastschrift {

// XSD_FILE compiled, or the line that says why it cannot be: the check comes after the file
// is written, so its failure waits for its turn.
class MessageSchema {
 public:
  // The compiled schema; nullptr when it could not be loaded.
  xmlSchema* schema() const { return schema_.get(); }
  // Why it could not be loaded, as the failure line says it.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  friend MessageSchema load_message_schema(const SepaConfig& config);
  struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
  };
  struct SchemaFree {
    void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
  };

  // The schema refers into the document it was compiled from: the document is freed last.
  std::unique_ptr<xmlDoc, DocumentFree> document_;
  std::unique_ptr<xmlSchema, SchemaFree> schema_;
  std::optional<std::string> failure_;
};

// Loads XSD_FILE (from local files only, never the network) and compiles it. A file that is
// missing, unreadable, refused, not well-formed or no valid XML Schema gives a MessageSchema
// without schema that holds the line ("Schemadatei …").
MessageSchema load_message_schema(const SepaConfig& config);

// Returns when the document was found valid; otherwise ends the run: with the line of a
// schema that could not be loaded, or with the last validation error (of the first failing
// record, where records fail), prefixed by where the value came from (a key of config.ini, a
// column of a record of the list at its place in `places`, ...), the rows of the further
// records failing in that column, and its line in OUT_FILE (see describe_location).
void validate_document(const SepaConfig& config, const RecordPlaces& places,
                       const MessageSchema& schema, const SchemaFindings& findings);

}  // namespace lastschrift
