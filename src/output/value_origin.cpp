// The table of element paths in the pain.008 document and the sources of their values.
#include "output/value_origin.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace lastschrift {
namespace {

struct PathOrigin {
  std::string_view path;  // below Document/CstmrDrctDbtInitn/
  ValueOrigin origin;
};

constexpr ValueOrigin key(std::string_view name) {
  return {OriginKind::config_key, name};
}
constexpr ValueOrigin column(std::string_view name) {
  return {OriginKind::list_column, name};
}
constexpr ValueOrigin COUNT{OriginKind::count, ""};
constexpr ValueOrigin TOTAL{OriginKind::total, ""};
constexpr ValueOrigin FIXED{OriginKind::fixed, ""};

constexpr std::string_view ROOT = "Document";
constexpr std::string_view MESSAGE = "Document/CstmrDrctDbtInitn/";

// Every element and attribute with a value that build_document writes.
constexpr PathOrigin ORIGINS[] = {
    {"GrpHdr/MsgId", key("MSG_ID")},
    {"GrpHdr/CreDtTm", key("COLLECTION_DATE")},
    {"GrpHdr/NbOfTxs", COUNT},
    {"GrpHdr/CtrlSum", TOTAL},
    {"GrpHdr/InitgPty/Nm", key("CREDITOR_NAME")},
    {"PmtInf/PmtInfId", key("PMT_INF_ID")},
    {"PmtInf/PmtMtd", FIXED},
    {"PmtInf/NbOfTxs", COUNT},
    {"PmtInf/CtrlSum", TOTAL},
    {"PmtInf/PmtTpInf/SvcLvl/Cd", FIXED},
    {"PmtInf/PmtTpInf/LclInstrm/Cd", FIXED},
    {"PmtInf/PmtTpInf/SeqTp", key("SEQ_TYPE")},
    {"PmtInf/ReqdColltnDt", key("COLLECTION_DATE")},
    {"PmtInf/Cdtr/Nm", key("CREDITOR_NAME")},
    {"PmtInf/CdtrAcct/Id/IBAN", key("CREDITOR_IBAN")},
    {"PmtInf/CdtrAgt/FinInstnId/BICFI", key("CREDITOR_BIC")},
    {"PmtInf/ChrgBr", FIXED},
    {"PmtInf/CdtrSchmeId/Id/PrvtId/Othr/Id", key("CREDITOR_ID")},
    {"PmtInf/CdtrSchmeId/Id/PrvtId/Othr/SchmeNm/Prtry", FIXED},
    {"PmtInf/DrctDbtTxInf/PmtId/EndToEndId", column("EndToEnd_Referenz")},
    {"PmtInf/DrctDbtTxInf/InstdAmt", column("Beitrag")},
    {"PmtInf/DrctDbtTxInf/InstdAmt/@Ccy", FIXED},
    {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/MndtId", column("Mandatsreferenz")},
    {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/DtOfSgntr", column("Datum_Mandatsunterschrift")},
    {"PmtInf/DrctDbtTxInf/DbtrAgt/FinInstnId/BICFI", column("BIC")},
    {"PmtInf/DrctDbtTxInf/Dbtr/Nm", column("Name,Vorname")},
    {"PmtInf/DrctDbtTxInf/DbtrAcct/Id/IBAN", column("IBAN")},
    {"PmtInf/DrctDbtTxInf/RmtInf/Ustrd", column("Verwendungszweck")},
};

std::string_view name_of(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

}  // namespace

std::string path_of(const xmlNode* node) {
  if (node == nullptr) return "";
  if (node->type == XML_ATTRIBUTE_NODE) {
    const std::string element = path_of(node->parent);
    return element.empty() ? "" : element + "/@" + std::string(name_of(node));
  }
  if (node->type != XML_ELEMENT_NODE) return "";
  std::vector<std::string_view> names;
  for (; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent) {
    names.push_back(name_of(node));
  }
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '/';
    path += *name;
  }
  return path;
}

std::optional<ValueOrigin> origin_of(const xmlNode* node) {
  // Text counts as its element.
  if (node != nullptr && node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE) {
    node = node->parent;
  }
  const std::string path = path_of(node);
  if (path == ROOT) return key("PAIN_VERSION");
  if (!std::string_view(path).starts_with(MESSAGE)) return std::nullopt;
  const std::string_view below = std::string_view(path).substr(MESSAGE.size());
  const auto found = std::find_if(std::begin(ORIGINS), std::end(ORIGINS),
                                  [&](const PathOrigin& entry) { return entry.path == below; });
  if (found == std::end(ORIGINS)) return std::nullopt;
  return found->origin;
}

std::string describe_origin(const SepaConfig& config, const ValueOrigin& origin,
                            std::optional<std::size_t> record_number) {
  const std::string list = "CSV-Datei " + config.CSV_FILE;
  switch (origin.kind) {
    case OriginKind::config_key:
      return "config.ini, Schlüssel " + std::string(origin.name);
    case OriginKind::list_column:
      return list + ", Zeile " + std::to_string(record_number.value_or(0)) + ", Spalte " +
             std::string(origin.name);
    case OriginKind::count:
      return "Anzahl der Buchungen in " + list;
    case OriginKind::total:
      return "Summe der Spalte Beitrag in " + list;
    case OriginKind::fixed:
      break;
  }
  return "fester Wert des Programms";
}

}  // namespace lastschrift
