// Where the value of each element of the document comes from (a key of config.ini, a
// column of the debtor list, a figure the program computes, or the program itself), as the
// element's entry in the document's layout says.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "debtors/transactions.h"
#include "document/document.h"
#include "document/document_layout.h"

namespace lastschrift {

// The source of one element's value; `name` is the key or column, empty for the others.
struct ValueOrigin {
  OriginKind kind;
  std::string_view name;
};

// The origin of the value of the element at `place`, or of its attribute `attribute` when
// that is given and the layout has it; the root's is PAIN_VERSION, which makes its
// namespace. nullopt for an element that only holds other elements.
std::optional<ValueOrigin> origin_of(const ElementPlace& place, std::string_view attribute = {});

// The origin in words: "config.ini, Schlüssel MSG_ID", "CSV-Datei {CSV_FILE}, Zeile
// {record}, Spalte IBAN" (or the sheet's words, see TableName), "Anzahl der Buchungen in
// CSV-Datei {CSV_FILE}", "Summe der Spalte Beitrag in CSV-Datei {CSV_FILE}" or "fester Wert
// des Programms". `record_index` (the DrctDbtTxInf's position) must be given for a column.
std::string describe_origin(const RecordPlaces& places, const ValueOrigin& origin,
                            std::optional<std::size_t> record_index);

}  // namespace lastschrift
