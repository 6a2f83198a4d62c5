// Tests that libxml2's diagnostics are collected while a capture lives and that the
// handlers in place before it come back afterwards.
#include "output/xml_errors.h"

#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/parser.h>

#include <string>

namespace lastschrift {
namespace {

// Calls that reach the handlers installed before the capture; they must stay at zero while it
// lives.
int structured_calls = 0;
int generic_calls = 0;
void count_structured(void*, xmlError*) {
  ++structured_calls;
}
void count_generic(void*, const char*, ...) {
  ++generic_calls;
}

void parse_malformed() {
  // The unclosed b gives more than one error, and xmlFreeDoc accepts the null document that a
  // failed parse returns.
  const std::string text = "<a><b></a>";
  xmlFreeDoc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "kaputt.xml", nullptr,
                           XML_PARSE_NONET));
}

TEST(XmlErrorCapture, CollectsTheLastErrorAndRestoresTheEarlierHandlers) {
  // Set before the capture is built, because its constructor saves whatever handlers are current.
  xmlSetStructuredErrorFunc(nullptr, count_structured);
  xmlSetGenericErrorFunc(nullptr, count_generic);
  {
    XmlErrorCapture capture;
    parse_malformed();
    xmlGenericError(xmlGenericErrorContext, "generic\n");
    ASSERT_TRUE(capture.last());
    EXPECT_EQ(capture.last()->file, "kaputt.xml");
    EXPECT_EQ(capture.last()->line, 1);
    // The tag mismatch is reported first; this later error replaces it.
    EXPECT_EQ(capture.last()->message, "Premature end of data in tag a line 1");
    EXPECT_EQ(capture.last()->message.find('\n'), std::string::npos);
  }
  EXPECT_EQ(structured_calls, 0);
  EXPECT_EQ(generic_calls, 0);

  parse_malformed();
  // One parse reports several errors, so only the direct generic call below has an exact count.
  EXPECT_GT(structured_calls, 0);
  xmlGenericError(xmlGenericErrorContext, "generic\n");
  EXPECT_EQ(generic_calls, 1);
  // Null brings back libxml2's defaults, so later tests in this process do not reach these
  // counters.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlSetGenericErrorFunc(nullptr, nullptr);
}

}  // namespace
}  // namespace lastschrift
