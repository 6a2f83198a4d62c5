// Tests of the IBAN, BIC and sequence type checks.
#include "rules/codes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lastschrift {
namespace {

struct CheckCase {
  std::string_view text;
  bool expected;
};

TEST(ValidateIban, AcceptsCorrectCheckDigitsAndRejectsEverythingElse) {
  const CheckCase cases[] = {
      {"DE89370400440532013000", true},
      {"DE89 3704 0044 0532 0130 00", true},
      {"de89 3704 0044 0532 0130 00", true},
      {"De89370400440532013000", true},
      {" DE89370400440532013000  ", true},
      {"GB82WEST12345698765432", true},
      {"MT84MALT011000012345MTLCAST001S", true},
      {"LC55HEMM000100010012001200023015", true},
      {"DE89370400440532013001", false},  // last digit changed
      {"DE88370400440532013000", false},  // check digit changed
      {"DE89370400440532031000", false},  // two digits swapped
      {"DE89-3704-0044-0532-0130-00", false},
      {"DE89\t370400440532013000", false},
      {"DE89.370400440532013000", false},
      {"DE89\xC2\xA0"
       "370400440532013000",
       false},  // no-break space is not removed
      {"DE89370400440532013000\n", false},
      {"", false},
      {"    ", false},
      {"DE89370400440532013\xC3\xA4", false},  // a-umlaut is no letter A to Z
  };
  for (const auto& c : cases) EXPECT_EQ(validate_iban(c.text), c.expected) << '"' << c.text << '"';
}

// The paper form becomes the electronic one; whatever is not an IBAN in paper form, or
// needs more than removing spaces and upper-casing ASCII letters, stays as given.
TEST(ElectronicIban, RemovesSpacesAndUpperCasesOnlyAnIbanInPaperForm) {
  const struct {
    std::string_view text;
    std::string_view electronic;
  } cases[] = {
      {"DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
      {"de89 3704 0044 0532 0130 00", "DE89370400440532013000"},
      {"de89370400440532013000", "DE89370400440532013000"},
      {" DE89370400440532013000  ", "DE89370400440532013000"},
      {"mt84 malt 0110 0001 2345 mtlc ast0 01s", "MT84MALT011000012345MTLCAST001S"},
      {"DE89370400440532013000", "DE89370400440532013000"},
      {"DE89 3704 0044 0532 0130 01", "DE89 3704 0044 0532 0130 01"},  // check fails
      {"DE89-3704-0044-0532-0130-00", "DE89-3704-0044-0532-0130-00"},
      {"de49 \xC3\x9F"
       "0000000000000000",
       "de49 \xC3\x9F"
       "0000000000000000"},  // passes
      {"", ""},
      {"    ", "    "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(electronic_iban(c.text), c.electronic) << '"' << c.text << '"';
    EXPECT_EQ(is_paper_form_iban(c.text), electronic_iban(c.text) != c.text) << c.text;
  }
}

TEST(ValidateIban, LengthLimitsApplyAfterSpacesAreRemoved) {
  const CheckCase cases[] = {
      // Only digits, remainder 1 in each case; the structure is not tested.
      {"10000000000083", false},                       // 14 characters
      {"100000000000083", true},                       // 15
      {"1000 0000 0000 0083", true},                   // 16 with spaces
      {"10000 00000 00083", true},                     // 15 with spaces
      {"1000000000000000000000000000000083", true},    // 34
      {"10000000000000000000000000000000083", false},  // 35
      {"MT30ZZZZ99999999999999999999999999", true},    // 34
      {"MT91ZZZZ999999999999999999999999999", false},  // 35, remainder 1
      {"MT91 ZZZZ 9999 9999 9999 9999 9999 9999 999", false},
  };
  for (const auto& c : cases) EXPECT_EQ(validate_iban(c.text), c.expected) << '"' << c.text << '"';
}

// Thirty-four letters spell a number of 68 digits, far beyond 64 bits.
TEST(ValidateIban, RemainderIsExactForSixtyEightDigitNumbers) {
  EXPECT_TRUE(validate_iban("QZAYXYZWVUTSRQPONMLKJIHGFEDCBAZZZZ"));
  EXPECT_TRUE(validate_iban("qzayxyzwvutsrqponmlkjihgfedcbazzzz"));
  EXPECT_FALSE(validate_iban("QZAZXYZWVUTSRQPONMLKJIHGFEDCBAZZZZ"));
  EXPECT_FALSE(validate_iban("QZAYXYZWVUTSRQPONMLKJIHGFEDCBAZZZY"));
}

// Of the hundred possible check digits of a 34-character IBAN exactly one is right.
TEST(ValidateIban, ExactlyOneCheckDigitPairFitsALongAccount) {
  int passing = 0;
  std::string passing_digits;
  for (int check = 0; check < 100; ++check) {
    const std::string digits{static_cast<char>('0' + check / 10),
                             static_cast<char>('0' + check % 10)};
    const std::string iban = std::string("MT") + digits + "ZZZZ99999999999999999999999999";
    if (validate_iban(iban)) {
      ++passing;
      passing_digits = digits;
    }
  }
  EXPECT_EQ(passing, 1);
  EXPECT_EQ(passing_digits, "30");
}

// Upper-casing follows Unicode: sharp s becomes SS, dotless i becomes I.
TEST(ValidateIban, NonAsciiLettersCountByTheirUpperCase) {
  const CheckCase cases[] = {
      {"DE49SS0000000000000000", true},
      {"DE49\xC3\x9F"
       "0000000000000000",
       true},  // sharp s
      {"DE49\xC3\x9F"
       "000000000000000",
       false},  // one zero short of the same number
      {"DE95I00000000000000000", true},
      {"DE95\xC4\xB1"
       "00000000000000000",
       true},  // dotless i
      {"DE95\xC4"
       "00000000000000000",
       false},  // truncated UTF-8 sequence
  };
  for (const auto& c : cases) EXPECT_EQ(validate_iban(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValidateIban, LongSAndLatinLigaturesCountByTheirFullUpperCase) {
  // Each IBAN is valid in the ASCII form; written with the character, it stays valid only
  // when the character is upper-cased to exactly those letters.
  struct LigatureCase {
    const char* character;
    const char* ascii_iban;
  };
  const LigatureCase cases[] = {
      {"\xC5\xBF", "DE15S0000000000000000"},        // long s
      {"\xEF\xAC\x80", "DE88FF0000000000000000"},   // ff
      {"\xEF\xAC\x81", "DE13FI0000000000000000"},   // fi
      {"\xEF\xAC\x82", "DE35FL0000000000000000"},   // fl
      {"\xEF\xAC\x83", "DE33FFI0000000000000000"},  // ffi
      {"\xEF\xAC\x84", "DE55FFL0000000000000000"},  // ffl
      {"\xEF\xAC\x85", "DE24ST0000000000000000"},   // long s t
      {"\xEF\xAC\x86", "DE24ST0000000000000000"},   // st
  };
  for (const LigatureCase& c : cases) {
    const std::string ascii = c.ascii_iban;
    const std::size_t letters = ascii.find('0', 4) - 4;
    const std::string written = ascii.substr(0, 4) + c.character + ascii.substr(4 + letters);
    EXPECT_TRUE(validate_iban(ascii)) << ascii;
    EXPECT_TRUE(validate_iban(written)) << written;
    // The same character in front of another letter's check digits fails.
    EXPECT_FALSE(validate_iban("DE00" + written.substr(4))) << written;
  }
}

TEST(ValidateBic, AcceptsEightToElevenUpperCaseLettersAndDigits) {
  const CheckCase cases[] = {
      {"COBADEFF", true},         {"COBADEFFXXX", true}, {"COBADEFF1", true},  {"COBADEFF12", true},
      {"12345678", true},         {"cobadeff", false},   {"CobaDEFF", false},  {"COBADEF", false},
      {"COBADEFFXXXX", false},    {" COBADEFF", false},  {"COBADEFF ", false}, {"COBA-DEFF", false},
      {"COBADEF\xC3\x84", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(validate_bic(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ValidateSeqType, AcceptsTheThreeCodesExactly) {
  const CheckCase cases[] = {
      {"FRST", true},  {"RCUR", true}, {"OOFF", true},   {"rcur", false},
      {"FNAL", false}, {"", false},    {"RCUR ", false}, {" FRST", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validate_seq_type(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace lastschrift
