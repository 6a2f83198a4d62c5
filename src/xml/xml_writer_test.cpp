// Tests of the streaming writer: on generated documents with hostile texts, its bytes are
// those libxml2's indented serialiser writes for the same tree, and the lines it gives each
// element are those a parser finds in its output.
#include "xml/xml_writer.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/written_document.h"
#include "xml/xml_library.h"

namespace lastschrift {
namespace {

const xmlChar* xml(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// Texts that a member list may hand on: markup, quotes, the white space XML keeps, a
// carriage return, references written out, and UTF-8 of two, three and four bytes.
const std::vector<std::string> PIECES = {
    "&",     "<",     ">",   "\"", "'", "\r", "\n",           "\t", "\r\n", "]]>",
    "&amp;", "&#38;", "<a>", "é",  "€", "😀",  "\xEF\xBF\xBD", " ",  "  ",   "Müller",
    "x",     "\x7F",  "--",  "?>", "=", ";",
};

// One element of a generated document: text and attributes, or children.
struct Node {
  std::string name;
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Node> children;
};

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::string text() {
    std::string text;
    const int pieces = pick(0, 6);
    for (int i = 0; i < pieces; ++i) text += PIECES[pick(0, PIECES.size() - 1)];
    return text;
  }

  Node element(int depth) {
    Node node;
    node.name = "e" + std::to_string(pick(0, 9));
    const int attributes = pick(0, 4) == 0 ? pick(1, 2) : 0;
    for (int i = 0; i < attributes; ++i) {
      node.attributes.emplace_back("a" + std::to_string(i), text());
    }
    if (depth < 4 && pick(0, 2) == 0) {
      const int children = pick(1, 4);
      for (int i = 0; i < children; ++i) node.children.push_back(element(depth + 1));
    } else {
      node.text = text();
    }
    return node;
  }

 private:
  int pick(std::size_t low, std::size_t high) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(low, high)(random_));
  }
  std::mt19937 random_;
};

// The document as a libxml2 tree, serialised as the program's files were before it streamed.
std::string serialised_by_libxml2(const Node& root, const std::string& namespace_uri) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(xmlNewDoc(xml("1.0")), xmlFreeDoc);
  xmlNode* root_node = xmlNewDocNode(document.get(), nullptr, xml(root.name.c_str()), nullptr);
  xmlSetNs(root_node, xmlNewNs(root_node, xml(namespace_uri.c_str()), nullptr));
  xmlDocSetRootElement(document.get(), root_node);
  const auto fill = [&](auto& self, xmlNode* element, const Node& node) -> void {
    for (const auto& [name, value] : node.attributes) {
      xmlNewProp(element, xml(name.c_str()), xml(value.c_str()));
    }
    if (!node.text.empty()) {
      xmlAddChild(element, xmlNewDocTextLen(document.get(), xml(node.text.data()),
                                            static_cast<int>(node.text.size())));
    }
    for (const Node& child : node.children) {
      xmlNode* child_node =
          xmlNewDocNode(document.get(), element->ns, xml(child.name.c_str()), nullptr);
      xmlAddChild(element, child_node);
      self(self, child_node, child);
    }
  };
  fill(fill, root_node, root);
  std::string bytes;
  xmlSaveCtxt* save = xmlSaveToIO(
      [](void* out, const char* data, int size) {
        static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
        return size;
      },
      nullptr, &bytes, "UTF-8", XML_SAVE_FORMAT);
  xmlSaveDoc(save, document.get());
  xmlSaveClose(save);
  return bytes;
}

// The document through XmlWriter; `lines` gets each element's line, in document order.
std::string streamed(const Node& root, const std::string& namespace_uri,
                     std::vector<std::size_t>& lines) {
  StringOutput output;
  XmlWriter writer(output);
  const auto write = [&](auto& self, const Node& node) -> void {
    std::vector<XmlWriterAttribute> attributes;
    for (const auto& [name, value] : node.attributes) attributes.push_back({name.c_str(), value});
    writer.start(node.name.c_str(), attributes);
    lines.push_back(writer.element_line());
    writer.text(node.text);
    for (const Node& child : node.children) self(self, child);
    writer.end();
  };
  writer.start_document(root.name.c_str(), namespace_uri);
  lines.push_back(writer.element_line());
  for (const Node& child : root.children) write(write, child);
  writer.end();
  return output.text;
}

// Each element's line as the parser reads the file.
std::vector<std::size_t> parsed_lines(const std::string& bytes) {
  const TestDocument document = parsed(bytes);
  std::vector<std::size_t> lines;
  if (!document) return lines;
  const auto visit = [&](auto& self, const xmlNode* node) -> void {
    lines.push_back(static_cast<std::size_t>(xmlGetLineNo(node)));
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) self(self, child);
    }
  };
  visit(visit, xmlDocGetRootElement(document.get()));
  return lines;
}

TEST(XmlWriter, WritesTheBytesOfLibxml2sSerialiserForGeneratedHostileDocuments) {
  prepare_xml_library();
  // libxml2 2.9 writes the namespace unescaped, 2.15 escapes " and >: they are left out here
  // (the writer's own form for them is tested below).
  const std::string namespaces[] = {"urn:x", "urn:iso:std:iso:20022:tech:xsd:pain.008.001.08",
                                    "urn:a'b c", "urn:ä😀"};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator generator(seed);
    Node root = generator.element(0);
    if (root.children.empty()) root.children.push_back(generator.element(1));
    root.text.clear();
    root.attributes.clear();
    const std::string& namespace_uri = namespaces[seed % std::size(namespaces)];
    std::vector<std::size_t> lines;
    const std::string bytes = streamed(root, namespace_uri, lines);
    ASSERT_EQ(bytes, serialised_by_libxml2(root, namespace_uri)) << "seed " << seed;
    EXPECT_EQ(lines, parsed_lines(bytes)) << "seed " << seed;
  }
}

TEST(XmlWriter, QuotesTheNamespaceAsLibxml2_2_9Does) {
  const struct {
    std::string namespace_uri;
    std::string start_tag;
  } cases[] = {
      {"urn:x", "<D xmlns=\"urn:x\"/>"},
      {"urn:x'>", "<D xmlns=\"urn:x'>\"/>"},
      {"urn:x\"", "<D xmlns='urn:x\"'/>"},
      {"urn:x\"'", "<D xmlns=\"urn:x&quot;'\"/>"},
  };
  for (const auto& test : cases) {
    StringOutput output;
    XmlWriter writer(output);
    writer.start_document("D", test.namespace_uri);
    writer.end();
    EXPECT_EQ(output.text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + test.start_tag + "\n");
  }
}

TEST(XmlWriter, RefusesMixedContentAndTextBesideChildren) {
  StringOutput output;
  XmlWriter writer(output);
  writer.start_document("D", "urn:x");
  writer.start("a");
  writer.text("t");
  EXPECT_THROW(writer.start("b"), std::logic_error);
  writer.end();
  writer.start("c");
  writer.start("d");
  writer.end();
  EXPECT_THROW(writer.text("t"), std::logic_error);
}

}  // namespace
}  // namespace lastschrift
