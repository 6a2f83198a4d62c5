// Writing the document to OUT_FILE as indented UTF-8 XML.
#include "output/document_writer.h"

#include <optional>
#include <string>

#include "base/failure.h"
#include "output/output_target.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"

namespace lastschrift {
namespace {

// The writer's bytes into the temporary file; a failed write is reported by replace_file.
class SinkOutput : public XmlOutput {
 public:
  explicit SinkOutput(FileSink& sink) : sink_(sink) {}
  void write(std::string_view bytes) override { sink_.append(bytes.data(), bytes.size()); }

 private:
  FileSink& sink_;
};

}  // namespace

SchemaFindings write_document(const SepaConfig& config, const PainDocument& document,
                              xmlSchema* schema) {
  const bool made_output = create_directory_path("output");
  // Only now does a path through "output" reach what it names: OUT_FILE is compared with
  // the inputs once more where the file is replaced.
  std::optional<std::string> refusal;
  const auto last_check = [&] {
    refusal = input_replaced_by(config);
    if (refusal) error(*refusal);
  };
  SchemaFindings findings;
  try {
    replace_file(
        config.OUT_FILE,
        [&](FileSink& sink) {
          SinkOutput output(sink);
          findings = document.write(output, schema);
        },
        write_to_file, TemporaryName::when_complete, DiskFlushes{}, last_check);
  } catch (const Failure&) {
    // Nothing was written: the folder made for the file goes again.
    if (refusal && made_output) remove_empty_directory("output");
    throw;
  }
  return findings;
}

}  // namespace lastschrift
