// Where the value of each element of the document comes from: a key of config.ini, a
// column of the debtor list, a figure the program computes, or the program itself.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "config/sepa_config.h"

namespace lastschrift {

// The kinds of source a value in the document has.
enum class OriginKind {
  config_key,   // a key of section [SEPA] of config.ini
  list_column,  // a column of one record of the debtor list
  count,        // the number of records
  total,        // the sum of the records' Beitrag
  fixed,        // a value the program always writes
};

// The source of one element's value; `name` is the key or column, empty for the others.
struct ValueOrigin {
  OriginKind kind;
  std::string_view name;
};

// The element names from the root down to `node`, joined by "/", with "@name" last for an
// attribute, e.g. "Document/CstmrDrctDbtInitn/GrpHdr/MsgId". Empty for any other node.
std::string path_of(const xmlNode* node);

// The origin of the value of `node`, an element or attribute of the pain.008 document (text
// counts as its element), found by its path; the root's is PAIN_VERSION, which makes its
// namespace. nullopt for an element that only holds other elements.
std::optional<ValueOrigin> origin_of(const xmlNode* node);

// The origin in words: "config.ini, Schlüssel MSG_ID", "CSV-Datei {CSV_FILE}, Zeile
// {record}, Spalte IBAN", "Anzahl der Buchungen in CSV-Datei {CSV_FILE}", "Summe der
// Spalte Beitrag in CSV-Datei {CSV_FILE}" or "fester Wert des Programms". `record_number`
// must be given for a list column.
std::string describe_origin(const SepaConfig& config, const ValueOrigin& origin,
                            std::optional<std::size_t> record_number);

}  // namespace lastschrift
