// Tests of writing the document: exact bytes, and the lines that failure reports name.
#include "output/document_writer.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "output/output_location.h"
#include "testing/example_document.h"
#include "testing/scratch_directory.h"

namespace lastschrift {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

using DocumentOutput = InScratchDirectory;

TEST_F(DocumentOutput, SerialisesExactlyAsTheExpectedFile) {
  const SepaConfig config = example_config();
  const std::vector<Transaction> transactions = example_transactions();
  XmlDocument document = build_document(config, list_of(transactions));
  write_document(config, document.get());
  const std::string expected = read_file(std::filesystem::path(LASTSCHRIFT_SOURCE_DIR) /
                                         "src/output/testdata/two_records.xml");
  EXPECT_EQ(read_file("output/lastschrift.xml"), expected);
}

TEST_F(DocumentOutput, PositionsMatchTheLinesOfTheWrittenFile) {
  const SepaConfig config = example_config();
  const std::vector<Transaction> transactions = example_transactions();
  XmlDocument document = build_document(config, list_of(transactions));
  write_document(config, document.get());

  // Reading the file back gives each element's real line; compare with the computed ones.
  XmlDocument reread(
      xmlReadFile("output/lastschrift.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
  ASSERT_TRUE(reread);
  const xmlNode* built = xmlDocGetRootElement(document.get());
  const xmlNode* parsed = xmlDocGetRootElement(reread.get());
  int compared = 0;
  std::vector<std::pair<const xmlNode*, const xmlNode*>> pending{{built, parsed}};
  while (!pending.empty()) {
    auto [mine, theirs] = pending.back();
    pending.pop_back();
    for (; mine != nullptr && theirs != nullptr; mine = mine->next, theirs = theirs->next) {
      if (mine->type != XML_ELEMENT_NODE) continue;
      const auto position = position_of(document.get(), mine);
      ASSERT_TRUE(position);
      EXPECT_EQ(position->output_line, static_cast<std::size_t>(xmlGetLineNo(theirs)))
          << reinterpret_cast<const char*>(mine->name);
      ++compared;
      pending.push_back({mine->children, theirs->children});
    }
  }
  EXPECT_EQ(compared, 37 + 2 * 18);  // every element of the header, payment block and both records
}

}  // namespace
}  // namespace lastschrift
