// Tests that an element's name, namespace and attributes are matched exactly as written: no
// prefix of a name, no other namespace, no attribute without a namespace for one with it; and
// that a part's failures are worded by the words the parser was given.
#include "xml/xml_push_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/failure_of.h"

namespace lastschrift {
namespace {

// Small XML texts go through parse_text into an ElementProbe, which puts fixed questions to the
// first element named e, keeps the answers as its own copies and stops the reading. The tests
// compare these answers with what the text calls for. The failure test uses the same probe, but
// its texts hold no e, so reading runs on to the error, and failure_of returns the string that
// ShownWords built.
constexpr std::string_view MAIN = "urn:example:main";

// Words that show what the parser handed them.
class ShownWords : public XmlPartWords {
 public:
  std::string malformed(std::string_view part, std::string_view message, int line) const override {
    // The message itself is left out and just its absence shows, so an expected text without the
    // suffix also demands that the parser gave one.
    return "malformed " + std::string(part) + " line " + std::to_string(line) +
           (message.empty() ? " without message" : "");
  }
  std::string has_doctype(std::string_view part) const override {
    return "doctype " + std::string(part);
  }
  std::string no_memory(std::string_view part) const override {
    return "no memory " + std::string(part);
  }
};
const ShownWords words;

// Records, for the first element named `e` in any namespace, what the accessors answer.
class ElementProbe : public XmlEventHandler {
 public:
  void start_element(const XmlElement& element) override {
    if (element.name() != "e") return;
    named_e = element.is_named("e");
    named_prefix = element.is_named("");
    named_longer = element.is_named("ee");
    in_main = element.is_in(MAIN);
    in_none = element.is_in("");
    in_main_prefix = element.is_in(MAIN.substr(0, MAIN.size() - 1));
    plain_r = copy(element.attribute("r"));
    main_r = copy(element.attribute("r", MAIN));
    rr = copy(element.attribute("rr"));
    element.for_each_attribute([&](const XmlAttribute& attribute) {
      all.push_back(std::string(attribute.name) + "|" + std::string(attribute.namespace_uri) + "|" +
                    std::string(attribute.value));
    });
    stop_reading();
  }
  void end_element(const XmlElement&) override {}
  void characters(std::string_view) override {}

  // The four flags whose expected answer is the same in all cases start at the opposite value, so
  // a probe that met no e fails the test.
  bool named_e = false, named_prefix = true, named_longer = true;
  bool in_main = false, in_none = false, in_main_prefix = true;
  std::optional<std::string> plain_r, main_r, rr;
  std::vector<std::string> all;

 private:
  // The parser's texts live only as long as the event.
  static std::optional<std::string> copy(std::optional<std::string_view> text) {
    // An absent attribute stays nullopt while an empty one becomes "", which the case with m:r=""
    // tells apart.
    return text ? std::optional<std::string>(*text) : std::nullopt;
  }
};

TEST(XmlElement, MatchesNamesNamespacesAndAttributesExactly) {
  struct Case {
    std::string_view xml;
    bool in_main;
    std::optional<std::string> plain_r, main_r, rr;
  };
  // A default xmlns does not reach unprefixed attributes, so in the first case r has no namespace
  // and stands beside m:r, 1 against 2. The last case has a namespace that merely begins with
  // MAIN.
  const Case cases[] = {
      {R"(<e xmlns="urn:example:main" r="1" xmlns:m="urn:example:main" m:r="2"/>)", true, "1", "2",
       std::nullopt},
      {R"(<e r="A&amp;1" rr="x"/>)", false, "A&1", std::nullopt, "x"},
      {R"(<m:e xmlns:m="urn:example:main" m:rr="x" m:r=""/>)", true, std::nullopt, "",
       std::nullopt},
      {R"(<e xmlns="urn:example:mainly" r="9"/>)", false, "9", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ElementProbe probe;
    parse_text(c.xml, "teil.xml", words, probe);
    EXPECT_TRUE(probe.named_e);
    EXPECT_FALSE(probe.named_prefix);
    EXPECT_FALSE(probe.named_longer);
    EXPECT_EQ(probe.in_main, c.in_main);
    // True for the second case alone. The third has xmlns:m=, which the search for xmlns= passes
    // over, so its prefixed e needs the search for <m: as well.
    EXPECT_EQ(probe.in_none, c.xml.find("xmlns=") == std::string_view::npos &&
                                 c.xml.find("<m:") == std::string_view::npos);
    EXPECT_FALSE(probe.in_main_prefix);
    EXPECT_EQ(probe.plain_r, c.plain_r);
    EXPECT_EQ(probe.main_r, c.main_r);
    EXPECT_EQ(probe.rr, c.rr);
  }
}

TEST(XmlElement, VisitsEveryAttributeInDocumentOrder) {
  ElementProbe probe;
  parse_text(R"(<e xmlns:m="urn:example:main" b="1" m:a="2" c="&lt;3"/>)", "teil.xml", words,
             probe);
  // The declaration xmlns:m is not visited as an attribute, and b before a shows that nothing is
  // sorted.
  EXPECT_EQ(probe.all, (std::vector<std::string>{"b||1", "a|urn:example:main|2", "c||<3"}));
}

TEST(XmlPushParser, WordsEachFailureOfThePartWithTheGivenWords) {
  struct Case {
    std::string_view xml;
    std::string expected;
  };
  const Case cases[] = {
      {"<a>\n<b></a>", "malformed teil.xml line 2"},
      {"<a>", "malformed teil.xml line 1"},
      {"<!DOCTYPE a []><a/>", "doctype teil.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    ElementProbe probe;
    EXPECT_EQ(failure_of([&] { parse_text(c.xml, "teil.xml", words, probe); }), c.expected);
  }
}

}  // namespace
}  // namespace lastschrift
