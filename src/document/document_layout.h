// The pain.008 document described once: every element that holds a value, in document
// order, with where its value comes from. The document is written from this table, and a
// schema failure names the origin of a value by its entry.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "config/sepa_config.h"
#include "debtors/transactions.h"

namespace lastschrift {

// The kinds of source a value in the document has.
enum class OriginKind {
  config_key,    // a key of section [SEPA] of config.ini
  list_column,   // a column of one record of the debtor list
  count,         // the number of records
  total,         // the sum of the records' Beitrag
  fixed,         // a value the program always writes
  transactions,  // not a value: here stands one DrctDbtTxInf per record
};

// One element, or one attribute ("InstdAmt/@Ccy", of the element just before it), by its
// path below its block (CstmrDrctDbtInitn, or DrctDbtTxInf for a record's elements).
// Elements that only hold others are made on the way to the paths below them.
struct ElementValue {
  std::string_view path;
  OriginKind kind;
  std::string_view key = {};                         // config_key: the key's name
  const std::string SepaConfig::*setting = nullptr;  // config_key: its value
  Column column = Column::iban;                      // list_column
  std::string_view text = {};  // fixed: the value; config_key: what follows the key's value

  // The name that messages give the source: the key or the column; empty for the others.
  std::string_view source_name() const {
    if (kind == OriginKind::config_key) return key;
    if (kind == OriginKind::list_column) return column_name(column);
    return {};
  }
};

// The root element, whose namespace ends with PAIN_VERSION.
inline constexpr std::string_view ROOT_ELEMENT = "Document";
// The message element below the root: the block of MESSAGE_ELEMENTS.
inline constexpr std::string_view MESSAGE_ELEMENT = "CstmrDrctDbtInitn";

// Group header and payment information, with one `transactions` entry where the records go.
std::span<const ElementValue> message_elements();

// The elements of one record's DrctDbtTxInf.
std::span<const ElementValue> transaction_elements();

// The entry of the attribute `name` of the element `element` (an entry of either table), or
// nullptr when the layout gives it none.
const ElementValue* attribute_entry(const ElementValue& element, std::string_view name);

}  // namespace lastschrift
