// The table of the document's elements and the sources of their values.
#include "document/document_layout.h"

#include <algorithm>
#include <functional>
#include <string>

namespace lastschrift {
namespace {

// Holds two constant tables that pair each value's path with its source, and finds the row of an
// element's attribute. The four small constructors fill the fields their kind uses and leave
// placeholders in the rest, Column::iban among them. Rows stand in the order in which the document
// is written. A row's address tells which table it belongs to, so rows are passed by reference and
// not as copies.
constexpr ElementValue key(std::string_view path, std::string_view name,
                           const std::string SepaConfig::*setting, std::string_view suffix = {}) {
  return {path, OriginKind::config_key, name, setting, Column::iban, suffix};
}
constexpr ElementValue column(std::string_view path, Column source) {
  return {path, OriginKind::list_column, {}, nullptr, source, {}};
}
// The text goes into the field where key() puts its suffix, so the kind decides how it is read.
constexpr ElementValue fixed(std::string_view path, std::string_view text) {
  return {path, OriginKind::fixed, {}, nullptr, Column::iban, text};
}
constexpr ElementValue figure(std::string_view path, OriginKind kind) {
  return {path, kind, {}, nullptr, Column::iban, {}};
}

// clang-format off
constexpr ElementValue MESSAGE_ELEMENTS[] = {
    key("GrpHdr/MsgId", "MSG_ID", &SepaConfig::MSG_ID),
    key("GrpHdr/CreDtTm", "COLLECTION_DATE", &SepaConfig::COLLECTION_DATE, "T00:00:00"),
    figure("GrpHdr/NbOfTxs", OriginKind::count),
    figure("GrpHdr/CtrlSum", OriginKind::total),
    key("GrpHdr/InitgPty/Nm", "CREDITOR_NAME", &SepaConfig::CREDITOR_NAME),
    key("PmtInf/PmtInfId", "PMT_INF_ID", &SepaConfig::PMT_INF_ID),
    fixed("PmtInf/PmtMtd", "DD"),
    figure("PmtInf/NbOfTxs", OriginKind::count),
    figure("PmtInf/CtrlSum", OriginKind::total),
    fixed("PmtInf/PmtTpInf/SvcLvl/Cd", "SEPA"),
    fixed("PmtInf/PmtTpInf/LclInstrm/Cd", "CORE"),
    key("PmtInf/PmtTpInf/SeqTp", "SEQ_TYPE", &SepaConfig::SEQ_TYPE),
    key("PmtInf/ReqdColltnDt", "COLLECTION_DATE", &SepaConfig::COLLECTION_DATE),
    key("PmtInf/Cdtr/Nm", "CREDITOR_NAME", &SepaConfig::CREDITOR_NAME),
    key("PmtInf/CdtrAcct/Id/IBAN", "CREDITOR_IBAN", &SepaConfig::CREDITOR_IBAN),
    key("PmtInf/CdtrAgt/FinInstnId/BICFI", "CREDITOR_BIC", &SepaConfig::CREDITOR_BIC),
    fixed("PmtInf/ChrgBr", "SLEV"),
    key("PmtInf/CdtrSchmeId/Id/PrvtId/Othr/Id", "CREDITOR_ID", &SepaConfig::CREDITOR_ID),
    fixed("PmtInf/CdtrSchmeId/Id/PrvtId/Othr/SchmeNm/Prtry", "SEPA"),
    figure("PmtInf/DrctDbtTxInf", OriginKind::transactions),
};

constexpr ElementValue TRANSACTION_ELEMENTS[] = {
    column("PmtId/EndToEndId", Column::end_to_end_reference),
    column("InstdAmt", Column::amount),
    fixed("InstdAmt/@Ccy", "EUR"),
    column("DrctDbtTx/MndtRltdInf/MndtId", Column::mandate_reference),
    column("DrctDbtTx/MndtRltdInf/DtOfSgntr", Column::signature_date),
    column("DbtrAgt/FinInstnId/BICFI", Column::bic),
    column("Dbtr/Nm", Column::name),
    column("DbtrAcct/Id/IBAN", Column::iban),
    column("RmtInf/Ustrd", Column::remittance_text),
};
// clang-format on

}  // namespace

std::span<const ElementValue> message_elements() {
  return MESSAGE_ELEMENTS;
}

std::span<const ElementValue> transaction_elements() {
  return TRANSACTION_ELEMENTS;
}

const ElementValue* attribute_entry(const ElementValue& element, std::string_view name) {
  for (const std::span<const ElementValue> table : {message_elements(), transaction_elements()}) {
    // std::less orders pointers into unrelated arrays consistently, which the built-in < does not
    // promise.
    const std::less<const ElementValue*> before;
    // The table is the right one if the address lies from its first row up to, but not including,
    // its end.
    if (before(&element, table.data()) || !before(&element, table.data() + table.size())) {
      continue;
    }
    // For InstdAmt and Ccy the length must be 8 + 2 + 3 = 13, as in InstdAmt/@Ccy. Testing length
    // and prefix first keeps substr within the path and builds the string only for a likely row.
    const auto found = std::find_if(table.begin(), table.end(), [&](const ElementValue& entry) {
      return entry.path.size() == element.path.size() + 2 + name.size() &&
             entry.path.starts_with(element.path) &&
             entry.path.substr(element.path.size()) == "/@" + std::string(name);
    });
    // No row belongs to both tables, so a miss here is final.
    return found == table.end() ? nullptr : &*found;
  }
  // Reached with an entry outside both tables, such as a copy of a row.
  return nullptr;
}

}  // namespace lastschrift
