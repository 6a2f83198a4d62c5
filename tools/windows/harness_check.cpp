// Checks the Windows build and wine from end to end: the statically linked libxml2 parses a
// document from memory, its UTF-8 text goes to standard output, and the exit status is 3.
// "harness_check binary" switches standard output to binary mode first; without it the C
// runtime's default text mode shows what it does to a line end.
#include <fcntl.h>
#include <io.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "binary") == 0) _setmode(_fileno(stdout), _O_BINARY);
  static const char xml[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><check>\xc3\xa4\xc3\xb6\xc3\xbc \xe2\x9c\x85</check>";
  xmlDocPtr doc = xmlReadMemory(xml, sizeof xml - 1, "check.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return 2;
  xmlChar* text = xmlNodeGetContent(xmlDocGetRootElement(doc));
  std::fputs(reinterpret_cast<const char*>(text), stdout);
  std::fputs("\n", stdout);
  xmlFree(text);
  xmlFreeDoc(doc);
  xmlCleanupParser();
  return 3;
}
