// Tests of writing the document to OUT_FILE: exact bytes, checked or not.
#include "output/document_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/document.h"
#include "testing/example_document.h"
#include "testing/scratch_directory.h"
#include "testing/written_document.h"

namespace lastschrift {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

using DocumentOutput = InScratchDirectory;

std::string expected_file() {
  return read_file(std::filesystem::path(LASTSCHRIFT_SOURCE_DIR) /
                   "src/output/testdata/two_records.xml");
}

TEST_F(DocumentOutput, SerialisesExactlyAsTheExpectedFile) {
  const SepaConfig config = example_config();
  const DebtorList list = example_list();
  const SchemaFindings findings = write_document(config, build_document(config, list), nullptr);
  EXPECT_TRUE(findings.valid);
  EXPECT_EQ(read_file("output/lastschrift.xml"), expected_file());
}

// The document is written before it is judged: a rejected one is in place all the same, and
// its bytes are those of an unchecked one.
TEST_F(DocumentOutput, PutsTheFileInPlaceWhateverTheCheckFinds) {
  const SepaConfig config = example_config();  // its creditor IBAN has spaces
  const DebtorList list = example_list();
  const TestSchema schema =
      schema_from_file(std::string(LASTSCHRIFT_SOURCE_DIR) + "/xsd/pain.008.001.08.xsd");
  ASSERT_TRUE(schema);
  const SchemaFindings findings =
      write_document(config, build_document(config, list), schema.get());
  EXPECT_FALSE(findings.valid);
  EXPECT_FALSE(findings.errors.empty());
  EXPECT_EQ(read_file("output/lastschrift.xml"), expected_file());
}

}  // namespace
}  // namespace lastschrift
