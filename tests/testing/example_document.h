// For tests: a small configuration and two transactions that make a complete document.
#pragma once

#include <vector>

#include "config/sepa_config.h"
#include "debtors/transactions.h"
#include "rules/amount.h"

namespace lastschrift {

// A configuration with a name that needs escaping and an IBAN written with spaces.
inline SepaConfig example_config() {
  SepaConfig config;
  config.PAIN_VERSION = "pain.008.001.08";
  config.CSV_FILE = "mitglieder.tsv";
  config.OUT_FILE = "output/lastschrift.xml";
  config.XSD_FILE = "xsd/pain.008.001.08.xsd";
  config.CREDITOR_NAME = "Turnverein Musterstadt & Umgebung e.V.";
  config.CREDITOR_IBAN = "DE89 3704 0044 0532 0130 00";
  config.CREDITOR_BIC = "COBADEFFXXX";
  config.CREDITOR_ID = "DE98ZZZ09999999999";
  config.MSG_ID = "MSG-2026-12";
  config.PMT_INF_ID = "PMT-2026-12";
  config.COLLECTION_DATE = "2026-12-28";
  config.SEQ_TYPE = "RCUR";
  return config;
}

// Two records: one with markup and a line break in its remittance text, one with empty
// references and a negative amount.
inline std::vector<TransactionValues> example_transactions() {
  TransactionValues first;
  first.iban = "DE02120300000000202051";
  first.bic = "BYLADEM1001";
  first.amount = Amount::from_cents(1250);
  first.name = "Müller, Jürgen";
  first.mandate_reference = "M-001";
  first.signature_date = "2020-03-01";
  first.end_to_end_reference = "E2E-001";
  first.remittance_text = "Beitrag <2026> & Spende\nzweite Zeile";
  TransactionValues second = first;
  second.amount = Amount::from_cents(-5);
  second.name = "Öztürk, Ayşe";
  second.end_to_end_reference = "";
  second.remittance_text = "";
  return {first, second};
}

// A list of records with `values`, read from mitglieder.tsv, as records 2, 3, … of the file.
inline DebtorList list_of(const std::vector<TransactionValues>& values) {
  DebtorList list;
  list.places.table = TableName{"mitglieder.tsv", ""};
  for (const TransactionValues& record : values) {
    list.transactions.emplace_back(record, list.texts);
    list.total += record.amount;
    list.places.add(list.places.size() + 2);
  }
  list.count = list.transactions.size();
  return list;
}

// The two example records as such a list.
inline DebtorList example_list() {
  return list_of(example_transactions());
}

}  // namespace lastschrift
