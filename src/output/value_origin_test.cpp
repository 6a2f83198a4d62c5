// Tests of the origin of each value in the document: every leaf of a whole example
// document, in document order, with the words that name its source.
#include "output/value_origin.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/document.h"
#include "output/output_location.h"
#include "testing/example_document.h"

namespace lastschrift {
namespace {

using Described = std::vector<std::pair<std::string, std::string>>;  // path, origin in words

XmlDocument example_document() {
  return build_document(example_config(), example_list());
}

bool has_element_children(const xmlNode* element) {
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

// Calls visit(node) for every element and attribute in document order.
template <typename Visit>
void for_each_node(const xmlNode* element, Visit visit) {
  visit(element);
  for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    visit(reinterpret_cast<const xmlNode*>(attribute));
  }
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) for_each_node(child, visit);
  }
}

std::string words_for(const xmlDoc* document, const xmlNode* node) {
  const std::optional<ValueOrigin> origin = origin_of(node);
  if (!origin) return "(keine Herkunft)";
  const std::optional<ElementPosition> position = position_of(document, node);
  return describe_origin(example_list().places, *origin,
                         position ? position->record_index : std::nullopt);
}

const std::string M = "Document/CstmrDrctDbtInitn/";
const std::string TX = M + "PmtInf/DrctDbtTxInf/";

Described record_leaves(const std::string& record) {
  const std::string in_record = "CSV-Datei mitglieder.tsv, Zeile " + record + ", Spalte ";
  return {
      {TX + "PmtId/EndToEndId", in_record + "EndToEnd_Referenz"},
      {TX + "InstdAmt", in_record + "Beitrag"},
      {TX + "InstdAmt/@Ccy", "fester Wert des Programms"},
      {TX + "DrctDbtTx/MndtRltdInf/MndtId", in_record + "Mandatsreferenz"},
      {TX + "DrctDbtTx/MndtRltdInf/DtOfSgntr", in_record + "Datum_Mandatsunterschrift"},
      {TX + "DbtrAgt/FinInstnId/BICFI", in_record + "BIC"},
      {TX + "Dbtr/Nm", in_record + "Name,Vorname"},
      {TX + "DbtrAcct/Id/IBAN", in_record + "IBAN"},
      {TX + "RmtInf/Ustrd", in_record + "Verwendungszweck"},
  };
}

TEST(ValueOrigin, NamesTheSourceOfEveryValueOfTheDocument) {
  Described expected = {
      {M + "GrpHdr/MsgId", "config.ini, Schlüssel MSG_ID"},
      {M + "GrpHdr/CreDtTm", "config.ini, Schlüssel COLLECTION_DATE"},
      {M + "GrpHdr/NbOfTxs", "Anzahl der Buchungen in CSV-Datei mitglieder.tsv"},
      {M + "GrpHdr/CtrlSum", "Summe der Spalte Beitrag in CSV-Datei mitglieder.tsv"},
      {M + "GrpHdr/InitgPty/Nm", "config.ini, Schlüssel CREDITOR_NAME"},
      {M + "PmtInf/PmtInfId", "config.ini, Schlüssel PMT_INF_ID"},
      {M + "PmtInf/PmtMtd", "fester Wert des Programms"},
      {M + "PmtInf/NbOfTxs", "Anzahl der Buchungen in CSV-Datei mitglieder.tsv"},
      {M + "PmtInf/CtrlSum", "Summe der Spalte Beitrag in CSV-Datei mitglieder.tsv"},
      {M + "PmtInf/PmtTpInf/SvcLvl/Cd", "fester Wert des Programms"},
      {M + "PmtInf/PmtTpInf/LclInstrm/Cd", "fester Wert des Programms"},
      {M + "PmtInf/PmtTpInf/SeqTp", "config.ini, Schlüssel SEQ_TYPE"},
      {M + "PmtInf/ReqdColltnDt", "config.ini, Schlüssel COLLECTION_DATE"},
      {M + "PmtInf/Cdtr/Nm", "config.ini, Schlüssel CREDITOR_NAME"},
      {M + "PmtInf/CdtrAcct/Id/IBAN", "config.ini, Schlüssel CREDITOR_IBAN"},
      {M + "PmtInf/CdtrAgt/FinInstnId/BICFI", "config.ini, Schlüssel CREDITOR_BIC"},
      {M + "PmtInf/ChrgBr", "fester Wert des Programms"},
      {M + "PmtInf/CdtrSchmeId/Id/PrvtId/Othr/Id", "config.ini, Schlüssel CREDITOR_ID"},
      {M + "PmtInf/CdtrSchmeId/Id/PrvtId/Othr/SchmeNm/Prtry", "fester Wert des Programms"},
  };
  for (const char* record : {"2", "3"}) {
    const Described leaves = record_leaves(record);
    expected.insert(expected.end(), leaves.begin(), leaves.end());
  }

  const XmlDocument document = example_document();
  Described leaves;
  for_each_node(xmlDocGetRootElement(document.get()), [&](const xmlNode* node) {
    if (node->type == XML_ELEMENT_NODE && has_element_children(node)) return;
    leaves.emplace_back(path_of(node), words_for(document.get(), node));
  });
  EXPECT_EQ(leaves, expected);
}

TEST(ValueOrigin, ElementsThatHoldOthersHaveNoneButTheRoot) {
  const XmlDocument document = example_document();
  const xmlNode* root = xmlDocGetRootElement(document.get());
  std::size_t containers = 0;
  for_each_node(root, [&](const xmlNode* node) {
    if (node == root || node->type != XML_ELEMENT_NODE || !has_element_children(node)) return;
    EXPECT_FALSE(origin_of(node)) << path_of(node);
    ++containers;
  });
  EXPECT_EQ(containers, 17u + 2 * 10);
  EXPECT_EQ(words_for(document.get(), root), "config.ini, Schlüssel PAIN_VERSION");
}

TEST(ValueOrigin, TextCountsAsItsElement) {
  const XmlDocument document = example_document();
  const xmlNode* message_id = xmlDocGetRootElement(document.get())->children->children->children;
  ASSERT_EQ(path_of(message_id), M + "GrpHdr/MsgId");
  ASSERT_EQ(message_id->children->type, XML_TEXT_NODE);
  EXPECT_EQ(path_of(message_id->children), "");
  EXPECT_EQ(words_for(document.get(), message_id->children), "config.ini, Schlüssel MSG_ID");
  EXPECT_EQ(path_of(nullptr), "");
  EXPECT_FALSE(origin_of(nullptr));
}

}  // namespace
}  // namespace lastschrift
