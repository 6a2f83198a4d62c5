// Made-up but valid debtor lists and the matching config.ini for benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lastschrift {

// splitmix64: a small fixed-seed generator, so that every run makes the same data.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A value in [0, bound); bound must be greater than 0.
  std::uint64_t below(std::uint64_t bound) { return next() % bound; }

 private:
  std::uint64_t state_;
};

// "DE", two check digits (ISO 7064 MOD 97-10), then the 8-digit bank code and the
// 10-digit account number, without spaces.
std::string german_iban(std::string_view bank_code, std::string_view account);

// Appends the header line and `count` records to `out`, tab-separated, LF line ends.
// The records depend on `count` and `seed` only and pass every check of the program.
void append_debtor_list(std::string& out, std::size_t count, std::uint64_t seed = 2027);

// The header and `count` records as one text (see append_debtor_list).
std::string generate_debtor_list(std::size_t count, std::uint64_t seed = 2027);

// A config.ini with all twelve keys of section SEPA for the list "mitglieder.tsv",
// version pain.008.001.08 and a fixed collection date.
std::string generate_config_text();

}  // namespace lastschrift
