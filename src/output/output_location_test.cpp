// Tests of the start of a schema failure line: the value's origin, the German reason and
// the place in the written file.
#include "output/output_location.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string_view>

#include "document/document_layout.h"
#include "testing/example_document.h"

namespace lastschrift {
namespace {

// The place of the element whose layout entry is at `path` ("PmtInf/PmtInfId" below the
// message element, "TX/…" below a record's DrctDbtTxInf), in record `record`, at `line`.
ElementPlace place_of(std::string_view path, std::optional<std::size_t> record, std::size_t line) {
  // The prefix selects the table and is then cut off, since entries of the transaction table are
  // relative to the record: "TX/InstdAmt" is looked up as "InstdAmt" among transaction_elements(),
  // while "GrpHdr/CtrlSum" is looked up unchanged among message_elements().
  const bool in_record = path.starts_with("TX/");
  const std::span<const ElementValue> table =
      in_record ? transaction_elements() : message_elements();
  if (in_record) path.remove_prefix(3);
  ElementPlace place;
  // The place keeps a pointer into the table itself, not a copy of the entry, so the tables must
  // outlive every place built here.
  for (const ElementValue& entry : table) {
    if (entry.path == path) place.entry = &entry;
  }
  // A mistyped path fails here instead of quietly yielding a place without an entry. The empty
  // path is let through on purpose: it stands for elements such as DrctDbtTxInf or PmtTpInf that
  // hold other elements and no value.
  EXPECT_TRUE(place.entry != nullptr || path.empty()) << path;
  place.record_index = record;
  place.output_line = line;
  return place;
}

// Shared by a debtor's and the creditor's IBAN: the message is identical for both, so only the
// place can lead to the column IBAN in one case and to the key CREDITOR_IBAN in the other.
const std::string PATTERN =
    "Element 'IBAN': [facet 'pattern'] The value 'DE02 1203' is not accepted by the pattern "
    "'[A-Z]{2,2}[0-9]{2,2}[a-zA-Z0-9]{1,30}'.";

// Each case runs through one path of describe_location. With an origin, the line is built from
// origin, German reason and file position; the last two cases have none and fall back to the
// record's line, or to the file position alone when there is no record either. Attribute messages
// look for the attribute's origin first: 'Ccy' has one, the fixed value, while the unknown
// 'Waehrung' falls back to that of InstdAmt, the column Beitrag. Messages without a facet test the
// two general reasons: "is not a valid value" gives "Wert passt nicht zum Schema", anything else
// "Element passt nicht zur Schemadatei".
TEST(DescribeLocation, NamesOriginReasonAndLineOfEachKindOfNode) {
  const SepaConfig config = example_config();
  // Built by hand because place_of never sets the root flag. That flag leads to PAIN_VERSION, the
  // setting behind the namespace in the message.
  ElementPlace root;
  root.root = true;
  root.output_line = 2;
  const struct {
    ElementPlace place;
    std::string message;
    std::string expected;
  } cases[] = {
      {place_of("TX/DbtrAcct/Id/IBAN", 1, 104), PATTERN,
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte IBAN: Wert hat nicht die verlangte Form "
       "(output/lastschrift.xml, Zeile 104): "},
      {place_of("PmtInf/CdtrAcct/Id/IBAN", {}, 33), PATTERN,
       "config.ini, Schlüssel CREDITOR_IBAN: Wert hat nicht die verlangte Form "
       "(output/lastschrift.xml, Zeile 33): "},
      {place_of("PmtInf/PmtInfId", {}, 14),
       "Element 'PmtInfId': [facet 'maxLength'] The value has a length of '36'; this exceeds the "
       "allowed maximum length of '35'.",
       "config.ini, Schlüssel PMT_INF_ID: Wert ist zu lang (output/lastschrift.xml, Zeile 14): "},
      {place_of("TX/PmtId/EndToEndId", 1, 85),
       "Element 'EndToEndId': [facet 'minLength'] The value has a length of '0'; this underruns "
       "the allowed minimum length of '1'.",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte EndToEnd_Referenz: Wert ist zu kurz oder leer "
       "(output/lastschrift.xml, Zeile 85): "},
      {place_of("TX/InstdAmt", 1, 87),
       "Element 'InstdAmt': [facet 'minInclusive'] The value '-0.05' is less than the minimum "
       "value allowed ('0').",
       "CSV-Datei mitglieder.tsv, Zeile 3, Spalte Beitrag: Wert ist zu klein "
       "(output/lastschrift.xml, Zeile 87): "},
      {place_of("TX/InstdAmt", 0, 58),
       "Element 'InstdAmt': [facet 'fractionDigits'] The value '12.50' has more fractional "
       "digits than are allowed ('1').",
       "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Beitrag: Wert hat zu viele Nachkommastellen "
       "(output/lastschrift.xml, Zeile 58): "},
      {place_of("GrpHdr/CtrlSum", {}, 8),
       "Element 'CtrlSum': [facet 'totalDigits'] The value '1234567890123456789' has more "
       "digits than are allowed ('18').",
       "Summe der Spalte Beitrag in CSV-Datei mitglieder.tsv: Wert hat zu viele Stellen "
       "(output/lastschrift.xml, Zeile 8): "},
      {place_of("GrpHdr/NbOfTxs", {}, 7), "Element 'NbOfTxs': [facet 'maxInclusive'] The value …",
       "Anzahl der Buchungen in CSV-Datei mitglieder.tsv: Wert ist zu groß "
       "(output/lastschrift.xml, Zeile 7): "},
      {place_of("PmtInf/ReqdColltnDt", {}, 27),
       "Element 'ReqdColltnDt': '2027-02-30' is not a valid value of the atomic type 'xs:date'.",
       "config.ini, Schlüssel COLLECTION_DATE: Wert passt nicht zum Schema "
       "(output/lastschrift.xml, Zeile 27): "},
      {place_of("TX/InstdAmt", 0, 58),
       "Element 'InstdAmt', attribute 'Ccy': [facet 'enumeration'] The value 'EUR' is not an "
       "element of the set {'CHF'}.",
       "fester Wert des Programms: Wert ist keiner der erlaubten "
       "(output/lastschrift.xml, Zeile 58): "},
      {place_of("TX/InstdAmt", 0, 58), "Element 'InstdAmt', attribute 'Ccy': [facet 'pattern'] …",
       "fester Wert des Programms: Wert hat nicht die verlangte Form "
       "(output/lastschrift.xml, Zeile 58): "},
      {place_of("TX/InstdAmt", 0, 58),
       "Element 'InstdAmt', attribute 'Waehrung': The attribute is required.",
       "CSV-Datei mitglieder.tsv, Zeile 2, Spalte Beitrag: Element passt nicht zur Schemadatei "
       "(output/lastschrift.xml, Zeile 58): "},
      {root,
       "Element '{urn:iso:std:iso:20022:tech:xsd:pain.008.001.08}Document': No matching global "
       "declaration available for the validation root.",
       "config.ini, Schlüssel PAIN_VERSION: Element passt nicht zur Schemadatei "
       "(output/lastschrift.xml, Zeile 2): "},
      {place_of("PmtInf/CdtrAgt/FinInstnId/BICFI", {}, 38),
       "Element 'BICFI': This element is not expected. Expected is ( BIC ).",
       "config.ini, Schlüssel CREDITOR_BIC: Element passt nicht zur Schemadatei "
       "(output/lastschrift.xml, Zeile 38): "},
      {place_of("", 1, 83), "Element 'DrctDbtTxInf': Missing child element(s).",
       "CSV-Datei mitglieder.tsv, Zeile 3 (output/lastschrift.xml, Zeile 83): "},
      {place_of("", {}, 18), "Element 'PmtTpInf': Missing child element(s).",
       "output/lastschrift.xml, Zeile 18: "},
  };
  // The fourth argument is left out, so further is empty and nothing stands between the reason and
  // the bracket. The message is printed on a mismatch to show which case failed.
  for (const auto& test : cases) {
    EXPECT_EQ(describe_location(config, example_list().places, {test.message, test.place}),
              test.expected)
        << test.message;
  }
}

TEST(DescribeLocation, NamesTheFileAloneForAProblemOutsideEveryElement) {
  EXPECT_EQ(describe_location(example_config(), example_list().places, {"Some error", {}}),
            "output/lastschrift.xml: ");
}

}  // namespace
}  // namespace lastschrift
