// Tests of the start of a schema failure line: the value's origin, the German reason and
// the place in the written file.
#include "output/output_location.h"

#include <gtest/gtest.h>

#include <string>

#include "document/document.h"
#include "output/value_origin.h"
#include "testing/example_document.h"

namespace lastschrift {
namespace {

// The `occurrence`th (from 0) element or attribute of `document` at `path`.
const xmlNode* find_node(const xmlDoc* document, const std::string& path, int occurrence = 0) {
  const xmlNode* found = nullptr;
  const auto visit = [&](auto& self, const xmlNode* element) -> void {
    if (path_of(element) == path && occurrence-- == 0) found = element;
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
      const auto* node = reinterpret_cast<const xmlNode*>(attribute);
      if (path_of(node) == path && occurrence-- == 0) found = node;
    }
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
      if (child->type == XML_ELEMENT_NODE) self(self, child);
    }
  };
  visit(visit, xmlDocGetRootElement(document));
  return found;
}

const std::string M = "Document/CstmrDrctDbtInitn/";
const std::string TX = M + "PmtInf/DrctDbtTxInf/";
const std::string PATTERN =
    "Element 'IBAN': [facet 'pattern'] The value 'DE02 1203' is not accepted by the pattern "
    "'[A-Z]{2,2}[0-9]{2,2}[a-zA-Z0-9]{1,30}'.";

TEST(DescribeLocation, NamesOriginReasonAndLineOfEachKindOfNode) {
  const SepaConfig config = example_config();
  const XmlDocument document = build_document(config, example_list());
  const struct {
    std::string path;
    int occurrence;
    std::string message;
    std::string expected;
  } cases[] = {
      {TX + "DbtrAcct/Id/IBAN", 1, PATTERN,
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte IBAN: Wert hat nicht die verlangte Form "
       "(output/lastschrift.xml, Zeile 104): "},
      {M + "PmtInf/CdtrAcct/Id/IBAN", 0, PATTERN,
       "config.ini, Schlüssel CREDITOR_IBAN: Wert hat nicht die verlangte Form "
       "(output/lastschrift.xml, Zeile 33): "},
      {M + "PmtInf/PmtInfId", 0,
       "Element 'PmtInfId': [facet 'maxLength'] The value has a length of '36'; this exceeds the "
       "allowed maximum length of '35'.",
       "config.ini, Schlüssel PMT_INF_ID: Wert ist zu lang (output/lastschrift.xml, Zeile 14): "},
      {TX + "PmtId/EndToEndId", 1,
       "Element 'EndToEndId': [facet 'minLength'] The value has a length of '0'; this underruns "
       "the allowed minimum length of '1'.",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte EndToEnd_Referenz: Wert ist zu kurz oder leer "
       "(output/lastschrift.xml, Zeile 85): "},
      {TX + "InstdAmt", 1,
       "Element 'InstdAmt': [facet 'minInclusive'] The value '-0.05' is less than the minimum "
       "value allowed ('0').",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Beitrag: Wert ist zu klein "
       "(output/lastschrift.xml, Zeile 87): "},
      {TX + "InstdAmt", 0,
       "Element 'InstdAmt': [facet 'fractionDigits'] The value '12.50' has more fractional "
       "digits than are allowed ('1').",
       "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Beitrag: Wert hat zu viele Nachkommastellen "
       "(output/lastschrift.xml, Zeile 58): "},
      {M + "GrpHdr/CtrlSum", 0,
       "Element 'CtrlSum': [facet 'totalDigits'] The value '1234567890123456789' has more "
       "digits than are allowed ('18').",
       "Summe der Spalte Beitrag in CSV-Datei mitglieder.tsv: Wert hat zu viele Stellen "
       "(output/lastschrift.xml, Zeile 8): "},
      {M + "GrpHdr/NbOfTxs", 0, "Element 'NbOfTxs': [facet 'maxInclusive'] The value …",
       "Anzahl der Buchungen in CSV-Datei mitglieder.tsv: Wert ist zu groß "
       "(output/lastschrift.xml, Zeile 7): "},
      {M + "PmtInf/ReqdColltnDt", 0,
       "Element 'ReqdColltnDt': '2027-02-30' is not a valid value of the atomic type 'xs:date'.",
       "config.ini, Schlüssel COLLECTION_DATE: Wert passt nicht zum Schema "
       "(output/lastschrift.xml, Zeile 27): "},
      {TX + "InstdAmt", 0,
       "Element 'InstdAmt', attribute 'Ccy': [facet 'enumeration'] The value 'EUR' is not an "
       "element of the set {'CHF'}.",
       "fester Wert des Programms: Wert ist keiner der erlaubten "
       "(output/lastschrift.xml, Zeile 58): "},
      {TX + "InstdAmt/@Ccy", 0, "Element 'InstdAmt', attribute 'Ccy': [facet 'pattern'] …",
       "fester Wert des Programms: Wert hat nicht die verlangte Form "
       "(output/lastschrift.xml, Zeile 58): "},
      {TX + "InstdAmt", 0, "Element 'InstdAmt', attribute 'Waehrung': The attribute is required.",
       "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Beitrag: Element passt nicht zur Schemadatei "
       "(output/lastschrift.xml, Zeile 58): "},
      {"Document", 0,
       "Element '{urn:iso:std:iso:20022:tech:xsd:pain.008.001.08}Document': No matching global "
       "declaration available for the validation root.",
       "config.ini, Schlüssel PAIN_VERSION: Element passt nicht zur Schemadatei "
       "(output/lastschrift.xml, Zeile 2): "},
      {M + "PmtInf/CdtrAgt/FinInstnId/BICFI", 0,
       "Element 'BICFI': This element is not expected. Expected is ( BIC ).",
       "config.ini, Schlüssel CREDITOR_BIC: Element passt nicht zur Schemadatei "
       "(output/lastschrift.xml, Zeile 38): "},
      {M + "PmtInf/DrctDbtTxInf", 1, "Element 'DrctDbtTxInf': Missing child element(s).",
       "CSV-Datei mitglieder.tsv, Zeile 3 (output/lastschrift.xml, Zeile 83): "},
      {M + "PmtInf/PmtTpInf", 0, "Element 'PmtTpInf': Missing child element(s).",
       "output/lastschrift.xml, Zeile 18: "},
  };
  for (const auto& test : cases) {
    XmlErrorReport report;
    report.node = find_node(document.get(), test.path, test.occurrence);
    ASSERT_NE(report.node, nullptr) << test.path;
    report.message = test.message;
    EXPECT_EQ(describe_location(config, example_list().places, document.get(), report),
              test.expected)
        << test.path;
  }
}

TEST(DescribeLocation, TextCountsAsItsElementAndNoNodeAsTheFileOnly) {
  const SepaConfig config = example_config();
  const XmlDocument document = build_document(config, example_list());
  XmlErrorReport report;
  report.node = find_node(document.get(), TX + "RmtInf/Ustrd")->children;
  report.message = "Element 'Ustrd': [facet 'maxLength'] The value has a length of '151'; …";
  EXPECT_EQ(describe_location(config, example_list().places, document.get(), report),
            "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Verwendungszweck: Wert ist zu lang "
            "(output/lastschrift.xml, Zeile 79): ");
  report.node = nullptr;
  EXPECT_EQ(describe_location(config, example_list().places, document.get(), report),
            "output/lastschrift.xml: ");
}

}  // namespace
}  // namespace lastschrift
