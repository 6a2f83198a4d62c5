// Tests of the German banks' checks of single values.
#include "rules/bank_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace lastschrift {
namespace {

// Pins down the limits and the exact German wording of each check of a single value. Passing
// values are compared with nullopt directly, while most failing ones go through a helper that
// turns the optional into text, so that a check that wrongly passes shows up as a readable
// mismatch. Many cases sit right at a limit, with the last accepted value next to the first
// refused one. A change of wording in the checks therefore has to be made here as well.
std::string reason(const std::optional<std::string>& problem) {
  return problem.value_or("(kein Problem)");
}

TEST(CreditorId, AcceptsPublishedIdentifiersAndRefusesOneDigitChanged) {
  // Published examples: the Bundesbank's, the EPC's Italian one, and the Austrian, Spanish,
  // Belgian and French central banks'.
  for (std::string_view id : {"DE98ZZZ09999999999", "IT66ZZZA1B2C3D4E5F6G7H8", "AT61ZZZ01234567890",
                              "ES59ZZZX1234567L", "BE69ZZZ050D000000008", "FR72ZZZ123456"}) {
    EXPECT_EQ(creditor_id_problem(id), std::nullopt) << id;
  }
  // The business code is left out of the check: any three characters there.
  EXPECT_EQ(creditor_id_problem("DE98ABC09999999999"), std::nullopt);
  // Each entry differs from a valid identifier above in one digit, in the check digits or in the
  // national part. Such a change shifts the number by 1 to 9 times a power of ten, which the prime
  // 97 never divides, so the remainder cannot stay 1.
  for (std::string_view id : {"DE98ZZZ09999999998", "DE97ZZZ09999999999", "DE98ZZZ09999999989",
                              "IT66ZZZA1B2C3D4E5F6G7H9", "FR72ZZZ123457"}) {
    EXPECT_EQ(reason(creditor_id_problem(id)),
              std::string(id) +
                  ": Prüfziffer stimmt nicht; bitte die Gläubiger-Identifikationsnummer mit dem "
                  "Schreiben der Bundesbank vergleichen")
        << id;
  }
}

// Each entry must be refused for its form, before any check digits are calculated. "DE98ZZZ" has
// exactly the 7 characters that precede a national identifier, so it tests the lower bound.
TEST(CreditorId, RefusesWhatHasNotTheFormOfOne) {
  for (std::string_view id : {
           "",
           "DE98ZZZ",                               // no national identifier
           "DE98ZZZ0999999999",                     // German: 17 characters
           "DE98ZZZ099999999999",                   // German: 19 characters
           "DE98ZZZ0999999999A",                    // German national identifier not digits
           "de98zzz09999999999",                    // capitals only
           "DE98 ZZZ 09999999999",                  // no spaces
           "D198ZZZ09999999999",                    // country code of letters
           "DE9AZZZ09999999999",                    // check digits of digits
           "DE98Z-Z09999999999",                    // business code of letters and digits
           "IT66ZZZA1B2C3D4E5F6G7H8I9J0K1L2M3N4X",  // 29 national characters, 36 in all
       }) {
    // Position 0 means the message begins with the identifier as given, followed by the complaint
    // about its form. A passing value would yield npos instead.
    EXPECT_EQ(reason(creditor_id_problem(id)).find(std::string(id) + " hat nicht die Form"), 0u)
        << id;
  }
  // 28 national characters, 35 in all, still have the form: only their check digits fail.
  EXPECT_EQ(reason(creditor_id_problem("IT66ZZZA1B2C3D4E5F6G7H8I9J0K1L2M3N4")).find("Prüfziffer"),
            std::string("IT66ZZZA1B2C3D4E5F6G7H8I9J0K1L2M3N4: ").size());
}

// The texts between them hold every allowed sign and both ends of each letter and digit range. A
// single slash inside a text is allowed, and the last text has exactly the 35 characters of the
// limit.
TEST(Reference, AcceptsEachAllowedCharacter) {
  for (std::string_view text :
       {"A", "TVM-2027-01", "az AZ 09", "a/b", "a-b", "a?b", "a:b", "(a)", "a.b", "a,b", "a'b",
        "a+b", "12345678901234567890123456789012345"}) {
    EXPECT_EQ(reference_problem(text), std::nullopt) << text;
  }
}

// MANDAT-ÄÖÜ has three characters that are refused, and the message must name Ä, the first. The
// umlauts and ß also show that whole characters are read, not single UTF-8 bytes.
TEST(Reference, NamesTheFirstCharacterThatIsNotAllowed) {
  const std::string allowed =
      " ist in einer Referenz nicht erlaubt; erlaubt sind A–Z, a–z, 0–9, Leerzeichen und / - ? "
      ": ( ) . , ' +";
  // The second field is the character as the message shows it: in German quotation marks, or as a
  // code point for the tab, which would be invisible.
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"E2E_0001", "„_“"}, {"MANDAT-ÄÖÜ", "„Ä“"}, {"TV_2027_01", "„_“"}, {"a&b", "„&“"},
      {"a*b", "„*“"},      {"a#b", "„#“"},        {"a%b", "„%“"},        {"a\"b", "„\"“"},
      {"a;b", "„;“"},      {"a@b", "„@“"},        {"a\tb", "U+0009"},    {"ß", "„ß“"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reason(reference_problem(c.text)), "das Zeichen " + std::string(c.shown) + allowed)
        << c.text;
  }
}

TEST(Reference, RefusesSlashesAtEitherEndOrDoubledAndEmptyOrLongTexts) {
  const std::string slashes =
      "eine Referenz darf nicht mit „/“ beginnen oder enden und kein „//“ enthalten";
  // The first three texts each break one part of the rule: the start, the end, the doubling. The
  // lone slash is both start and end.
  for (std::string_view text : {"/ABC", "ABC/", "AB//C", "/"}) {
    EXPECT_EQ(reason(reference_problem(text)), slashes) << text;
  }
  EXPECT_EQ(reason(reference_problem("")),
            "ist leer; deutsche Banken verlangen hier eine Referenz");
  // One character over the limit; the letters themselves are allowed, so only the length can fail.
  EXPECT_EQ(reason(reference_problem(std::string(36, 'A'))),
            "36 Zeichen, deutsche Banken nehmen höchstens 35; bitte kürzen");
}

TEST(Length, SeventyCharactersPassAndSeventyOneFail) {
  EXPECT_EQ(length_problem(70, BANK_NAME_MAX_CHARACTERS), std::nullopt);
  EXPECT_EQ(reason(length_problem(71, BANK_NAME_MAX_CHARACTERS)),
            "71 Zeichen, deutsche Banken nehmen höchstens 70; bitte kürzen");
  EXPECT_EQ(length_problem(140, BANK_REMITTANCE_MAX_CHARACTERS), std::nullopt);
  EXPECT_NE(length_problem(141, BANK_REMITTANCE_MAX_CHARACTERS), std::nullopt);
}

// The limits are inclusive: 99,999,999,999 cents pass, and one cent more fails.
TEST(BankAmount, TakesOneCentToJustUnderOneBillion) {
  EXPECT_EQ(bank_amount_problem(Amount::from_cents(1)), std::nullopt);
  EXPECT_EQ(bank_amount_problem(Amount::from_cents(99'999'999'999)), std::nullopt);
  EXPECT_EQ(reason(bank_amount_problem(Amount::from_cents(100'000'000'000))),
            "1000000000.00 EUR ist mehr, als deutsche Banken in einer Lastschrift annehmen "
            "(höchstens 999999999.99 EUR); bitte auf mehrere Lastschriften aufteilen");
  EXPECT_EQ(reason(bank_amount_problem(Amount::from_cents(0))),
            "0.00 EUR: deutsche Banken nehmen nur Beträge ab 0.01 EUR; bitte den Betrag "
            "berichtigen oder die Zeile entfernen");
  // A negative amount takes the same branch as zero, so only the presence of a reason is tested
  // here.
  EXPECT_NE(bank_amount_problem(Amount::from_cents(-500)), std::nullopt);
}

TEST(CollectionDate, RefusesOnlyADayBeforeToday) {
  const std::string_view today = "2031-02-03";
  // Today and later days pass. "03.02.2030" is an earlier day but not in ISO form, so it passes
  // this check as "heute" does.
  for (std::string_view date : {"2031-02-03", "2031-02-04", "2032-01-01", "03.02.2030", "heute"}) {
    EXPECT_EQ(collection_date_problem(date, today), std::nullopt) << date;
  }
  EXPECT_EQ(reason(collection_date_problem("2031-02-02", today)),
            "2031-02-02 liegt in der Vergangenheit; bitte den Fälligkeitstag dieser "
            "Lastschrift eintragen");
  // The day 15 is greater than today's 03, yet the date is refused because the year is compared
  // first.
  EXPECT_NE(collection_date_problem("2026-01-15", today), std::nullopt);
}

}  // namespace
}  // namespace lastschrift
