// Tests that libxml2's diagnostics are collected while a capture lives, that the enclosing
// capture takes over again afterwards, and that nothing is ever printed.
#include "xml/xml_errors.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <string>

namespace lastschrift {
namespace {

// Two errors, the same in every libxml2 version: an undeclared prefix, then the end of the
// document inside an open element.
void parse_malformed() {
  const std::string text = "<p:a><b>";
  xmlFreeDoc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "kaputt.xml", nullptr,
                           XML_PARSE_NONET));
}

TEST(XmlErrorCapture, CollectsTheLastErrorAndHandsBackToTheEnclosingCapture) {
  prepare_xml_library();
  {
    XmlErrorCapture outer;
    {
      XmlErrorCapture inner;
      parse_malformed();
      ASSERT_TRUE(inner.last());
      EXPECT_EQ(inner.last()->file, "kaputt.xml");
      EXPECT_EQ(inner.last()->line, 1);
      EXPECT_EQ(inner.last()->message, "Premature end of data in tag b line 1");
      EXPECT_EQ(inner.last()->message.find('\n'), std::string::npos);
    }
    EXPECT_FALSE(outer.last());
    parse_malformed();
    EXPECT_TRUE(outer.last());
  }
  testing::internal::CaptureStderr();
  parse_malformed();
  // Without a structured handler libxml2 formats its errors for the generic one.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  parse_malformed();
  xmlSetStructuredErrorFunc(nullptr, drop_xml_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(XmlErrorCapture, KeepsTheLastErrorWhenWarningsFollowIt) {
  prepare_xml_library();
  XmlErrorCapture capture;
  const auto report = [&](xmlErrorLevel level, const char* message) {
    xmlError record{};
    record.level = level;
    record.message = const_cast<char*>(message);
    XmlErrorCapture::collect(&capture, &record);
  };
  report(XML_ERR_WARNING, "first warning");
  ASSERT_TRUE(capture.last());
  EXPECT_EQ(capture.last()->message, "first warning");
  report(XML_ERR_ERROR, "the error");
  report(XML_ERR_WARNING, "later warning");
  EXPECT_EQ(capture.last()->message, "the error");
  report(XML_ERR_FATAL, "a later error");
  EXPECT_EQ(capture.last()->message, "a later error");
}

}  // namespace
}  // namespace lastschrift
