// Fuzz target for the ZIP reader: open any bytes as a package, then take every part it
// lists both piece by piece and whole, which must give the same bytes or the same failure,
// and whole within a smaller limit only when the part fits it.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "fuzz_check.h"
#include "tables/zip_archive.h"

namespace {

using lastschrift::Failure;
using lastschrift::ZipArchive;

// A part's bytes, or the message with which taking it ended the run.
struct Outcome {
  std::optional<std::string> bytes;
  std::string failure;
  bool operator==(const Outcome&) const = default;
};

Outcome stream_part(const ZipArchive& archive, std::string_view name) {
  Outcome outcome{std::string(), ""};
  try {
    const bool found = archive.stream(name, [&](std::string_view piece) {
      FUZZ_CHECK(!piece.empty() && piece.size() <= ZipArchive::PIECE_SIZE);
      outcome.bytes->append(piece);
    });
    FUZZ_CHECK(found);
  } catch (const Failure& failure) {
    return Outcome{std::nullopt, failure.what()};
  }
  return outcome;
}

Outcome read_part(const ZipArchive& archive, std::string_view name, std::size_t limit) {
  try {
    std::optional<std::string> bytes = archive.read(name, limit);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK(bytes->size() <= limit);
    return Outcome{std::move(bytes), ""};
  } catch (const Failure& failure) {
    return Outcome{std::nullopt, failure.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lastschrift::looks_like_zip(bytes);
  std::optional<ZipArchive> archive;
  try {
    archive.emplace(bytes, "fuzz.xlsx");
  } catch (const Failure&) {
    return 0;
  }
  FUZZ_CHECK(!archive->has("no such part"));
  for (std::string_view name : archive->names()) {
    FUZZ_CHECK(archive->has(name));
    const Outcome streamed = stream_part(*archive, name);
    const Outcome whole = read_part(*archive, name, std::numeric_limits<std::size_t>::max());
    FUZZ_CHECK(streamed == whole);
    if (!streamed.bytes || streamed.bytes->empty()) continue;
    const std::size_t smaller = streamed.bytes->size() - 1;
    FUZZ_CHECK(!read_part(*archive, name, smaller).bytes);
  }
  return 0;
}
