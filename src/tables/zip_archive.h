// The ZIP package of an .xlsx or .ods file, read in memory: its directory at opening, each
// part inflated on demand in bounded pieces, with the limits that keep a hostile file from
// exhausting memory or time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/package_parts.h"

namespace lastschrift {

// True when `bytes` begin as a ZIP file does: with a local file header, or with the end
// record of an archive without entries.
bool looks_like_zip(std::string_view bytes);

// False when a file beginning with `first_bytes` (its first four, or all it has) cannot be a
// ZIP file; true when looks_like_zip must see all of it to tell.
bool may_be_zip(std::string_view first_bytes);

class ZipArchive : public PackageParts {
 public:
  // At most this many entries in the directory.
  static constexpr std::size_t MAX_ENTRIES = 1000;
  // At most this many bytes inflated from one part.
  static constexpr std::uint64_t MAX_PART_SIZE = std::uint64_t{256} << 20;
  // At most this many bytes inflated from all parts together, over all reads.
  static constexpr std::uint64_t MAX_TOTAL_SIZE = std::uint64_t{1} << 30;
  // Once a part has inflated to more than this many bytes, its compressed bytes read so far
  // must be at least 1 / MAX_EXPANSION of its inflated bytes.
  static constexpr std::uint64_t RATIO_GRACE_SIZE = std::uint64_t{100} << 10;
  static constexpr std::uint64_t MAX_EXPANSION = 100;
  // The most bytes handed to a consumer at once.
  static constexpr std::size_t PIECE_SIZE = std::size_t{64} << 10;
  // A deflated part at least this large is streamed from a worker thread that inflates it a
  // few pieces ahead of the consumer, so that inflating and parsing run side by side. That
  // thread counts what it inflates into the archive's total, which is why a consumer must
  // not read or stream another part meanwhile (see PackageParts::stream).
  static constexpr std::uint64_t READ_AHEAD_SIZE = std::uint64_t{1} << 20;

  // Reads the directory of the ZIP file `bytes` (which must outlive the archive) and checks
  // every entry's place and local header. Ends the run with a line naming `file`, the path
  // as configured, when the archive is damaged, of a kind not supported (ZIP64, split
  // archives, encryption, methods other than stored and deflate) or beyond a limit.
  ZipArchive(std::string_view bytes, std::string file);

  bool has(std::string_view name) const override;
  std::uint64_t declared_size(std::string_view name) const override;
  // Both end the run also when the part inflates to more than MAX_PART_SIZE, to more than
  // MAX_EXPANSION times its compressed bytes read so far (past RATIO_GRACE_SIZE) or to
  // other than its declared size, or the archive's total beyond MAX_TOTAL_SIZE; each
  // piece is checked before it is handed on, the CRC-32 after the last one.
  std::optional<std::string> read(std::string_view name, std::size_t limit) const override;
  bool stream(std::string_view name, const PieceConsumer& consume) const override;

  // The entries' names, in the order of the directory, valid as long as the archive.
  std::vector<std::string_view> names() const;

 private:
  struct Entry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t size = 0;
    std::uint32_t header_offset = 0;
    std::size_t data_offset = 0;  // found from the local header
  };

  void read_directory();
  void check_local_headers();
  const Entry* find(std::string_view name) const;
  void inflate_entry(const Entry& entry, const PieceConsumer& consume) const;
  void inflate_ahead(const Entry& entry, const PieceConsumer& consume) const;
  void copy_stored_entry(const Entry& entry, const PieceConsumer& consume) const;
  // Counts `count` more inflated bytes of `entry` against the part and total limits. Runs on
  // the worker thread while inflate_ahead() streams a part.
  void count_inflated(const Entry& entry, std::uint64_t inflated, std::size_t count) const;
  [[noreturn]] void damaged(const std::string& reason) const;
  [[noreturn]] void total_too_large() const;

  std::string_view bytes_;
  std::size_t directory_offset_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::size_t> by_name_;  // indexes into entries_, sorted by name
  // The bytes inflated from all parts so far. While inflate_ahead() streams a part only its
  // worker thread touches this; the caller's thread sees it again once the worker is joined,
  // before stream() returns.
  mutable std::uint64_t total_inflated_ = 0;
};

}  // namespace lastschrift
