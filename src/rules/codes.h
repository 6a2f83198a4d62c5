// Checks of account and code fields: IBAN check digits, BIC form, sequence type.
#pragma once

#include <string>
#include <string_view>

namespace lastschrift {

// True when `text`, with spaces (U+0020) removed and upper-cased, is 15 to 34 letters
// and digits whose ISO 7064 MOD 97-10 check (ISO 13616) gives remainder 1.
bool validate_iban(std::string_view text);

// The remainder on division by 97 of the number that `text` (digits and capitals A-Z only)
// spells, each letter as its two-digit number A = 10 ... Z = 35: the step of ISO 7064
// MOD 97-10 that IBANs and creditor identifiers share.
unsigned mod97_of_alphanumeric(std::string_view text);

// True when `text` passes validate_iban in its paper form: ASCII letters, digits and spaces
// only, with a space or a lower-case letter among them ("de89 3704 0044 0532 0130 00").
bool is_paper_form_iban(std::string_view text);

// The electronic form of an IBAN in paper form (spaces removed, letters upper-cased), as
// the schema of the message demands it; any other `text` unchanged.
std::string electronic_iban(std::string_view text);

// True when `text` is 8 to 11 characters, each A-Z or 0-9 (no trimming, no case change).
bool validate_bic(std::string_view text);

// True when `text` is exactly "FRST", "RCUR" or "OOFF".
bool validate_seq_type(std::string_view text);

}  // namespace lastschrift
