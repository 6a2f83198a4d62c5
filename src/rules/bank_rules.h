// The rules German banks apply beyond the ISO schema (the German banking industry's subset
// and the SEPA rules on characters): which rules a run follows, and the checks of single
// values. Each check says why a value fails, in words for the failure line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/amount.h"

namespace lastschrift {

// Which rules the document must meet: the ISO schema alone, or also the German banks'.
enum class BankRules { iso, gbic };

// The longest name German banks take, in characters (ISO allows 140).
inline constexpr std::size_t BANK_NAME_MAX_CHARACTERS = 70;
// The longest remittance text, in characters, as in ISO.
inline constexpr std::size_t BANK_REMITTANCE_MAX_CHARACTERS = 140;
// The longest reference (message, payment, mandate, end-to-end), in characters.
inline constexpr std::size_t REFERENCE_MAX_CHARACTERS = 35;
// The largest amount of one collection German banks take: 999,999,999.99 euro.
inline constexpr __int128 BANK_AMOUNT_MAX_CENTS = 99'999'999'999;

// Why a creditor identifier fails, if it does: its form (two capital letters, two check
// digits, three letters or digits of business code, then 1 to 28 letters or digits of
// national identifier, at most 35 in all, capitals only; a German one is exactly 18 with
// an 11-digit national identifier), or its ISO 7064 MOD 97-10 check digits over the
// national identifier, the country code and the check digits, letters as 10 to 35, the
// business code left out. The reason names what to do.
std::optional<std::string> creditor_id_problem(std::string_view text);

// Why a reference (MSG_ID, PMT_INF_ID, Mandatsreferenz, EndToEnd_Referenz) fails, if it
// does: it must have 1 to 35 characters, each A-Z, a-z, 0-9, space or one of / - ? : ( ) .
// , ' +, and must neither begin nor end with "/" nor hold "//". The reason names the first
// character that is not allowed, shown as it is.
std::optional<std::string> reference_problem(std::string_view text);

// Why a text of `characters` characters is too long for a field of `limit`, if it is.
std::optional<std::string> length_problem(std::size_t characters, std::size_t limit);

// Why an amount of one collection fails, if it does: German banks take 0.01 to
// 999,999,999.99 euro.
std::optional<std::string> bank_amount_problem(Amount amount);

// Why the collection date `date` (YYYY-MM-DD as written) fails on `today` (YYYY-MM-DD), if it
// does: it lies before today. A date of another form is left to the schema.
std::optional<std::string> collection_date_problem(std::string_view date, std::string_view today);

}  // namespace lastschrift
