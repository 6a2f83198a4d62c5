// For tests: small ZIP files written in memory, correct ones and ones damaged on purpose.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lastschrift {

// The raw deflate stream (no zlib header) of `data`.
inline std::string deflate_raw(std::string_view data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

inline std::uint32_t crc_of(std::string_view data) {
  return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0),
                                          reinterpret_cast<const Bytef*>(data.data()),
                                          static_cast<uInt>(data.size())));
}

// Writes `value` as `size` little-endian bytes at `at` of `bytes`, or appends them.
inline void put_le(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    const char byte = static_cast<char>((value >> (8 * i)) & 0xFF);
    if (at + static_cast<std::size_t>(i) < bytes.size()) {
      bytes[at + static_cast<std::size_t>(i)] = byte;
    } else {
      bytes.push_back(byte);
    }
  }
}

inline void append_le(std::string& bytes, std::uint32_t value, int size) {
  put_le(bytes, bytes.size(), value, size);
}

// One entry and the ways in which it may differ from a correct one.
struct ZipEntry {
  std::string name{};
  std::string content{};
  bool deflate = true;
  // Sizes and CRC 0 in the local header, a data descriptor with signature after the data,
  // as LibreOffice writes every entry.
  bool data_descriptor = false;
  // The compressed bytes as they are, instead of `content` deflated; `size` and `crc` must
  // then be given.
  std::optional<std::string> compressed{};
  // What the central directory declares instead of the true values.
  std::optional<std::uint32_t> crc{};
  std::optional<std::uint32_t> size{};
  std::optional<std::uint32_t> compressed_size{};
  std::optional<std::uint16_t> method{};
  std::uint16_t flags = 0;
  // The local header's name instead of `name`.
  std::optional<std::string> local_name{};
};

// The offsets of the end record's fields, for tests that change them.
inline constexpr std::size_t END_RECORD_SIZE = 22;
inline constexpr std::size_t END_DISK = 4;
inline constexpr std::size_t END_ENTRIES_ON_DISK = 8;
inline constexpr std::size_t END_ENTRIES = 10;
inline constexpr std::size_t END_DIRECTORY_SIZE = 12;
inline constexpr std::size_t END_DIRECTORY_OFFSET = 16;

class ZipBuilder {
 public:
  ZipBuilder& add(ZipEntry entry) {
    entries_.push_back(std::move(entry));
    return *this;
  }
  ZipBuilder& add(std::string name, std::string content, bool deflate = true) {
    return add(
        ZipEntry{.name = std::move(name), .content = std::move(content), .deflate = deflate});
  }
  ZipBuilder& comment(std::string text) {
    comment_ = std::move(text);
    return *this;
  }

  // The whole file; the end record is its last 22 bytes plus the comment.
  std::string build() const {
    std::string file;
    std::string directory;
    for (const ZipEntry& entry : entries_) {
      const std::uint16_t method = entry.deflate ? 8 : 0;
      const std::string data = entry.compressed
                                   ? *entry.compressed
                                   : (entry.deflate ? deflate_raw(entry.content) : entry.content);
      const std::uint32_t crc = entry.compressed ? entry.crc.value() : crc_of(entry.content);
      const std::uint32_t size =
          entry.compressed ? entry.size.value() : static_cast<std::uint32_t>(entry.content.size());
      const auto compressed_size = static_cast<std::uint32_t>(data.size());
      const std::uint16_t flags = entry.flags | (entry.data_descriptor ? 8 : 0);
      const std::string& local_name = entry.local_name ? *entry.local_name : entry.name;
      const auto offset = static_cast<std::uint32_t>(file.size());

      append_le(file, 0x04034b50, 4);
      append_le(file, 20, 2);
      append_le(file, flags, 2);
      append_le(file, entry.method.value_or(method), 2);
      append_le(file, 0, 4);  // time and date
      append_le(file, entry.data_descriptor ? 0 : crc, 4);
      append_le(file, entry.data_descriptor ? 0 : compressed_size, 4);
      append_le(file, entry.data_descriptor ? 0 : size, 4);
      append_le(file, static_cast<std::uint32_t>(local_name.size()), 2);
      append_le(file, 0, 2);
      file += local_name;
      file += data;
      if (entry.data_descriptor) {
        append_le(file, 0x08074b50, 4);
        append_le(file, crc, 4);
        append_le(file, compressed_size, 4);
        append_le(file, size, 4);
      }

      append_le(directory, 0x02014b50, 4);
      append_le(directory, 20, 2);
      append_le(directory, 20, 2);
      append_le(directory, flags, 2);
      append_le(directory, entry.method.value_or(method), 2);
      append_le(directory, 0, 4);
      append_le(directory, entry.crc.value_or(crc), 4);
      append_le(directory, entry.compressed_size.value_or(compressed_size), 4);
      append_le(directory, entry.size.value_or(size), 4);
      append_le(directory, static_cast<std::uint32_t>(entry.name.size()), 2);
      append_le(directory, 0, 2);  // extra field
      append_le(directory, 0, 2);  // comment
      append_le(directory, 0, 2);  // disk
      append_le(directory, 0, 2);  // internal attributes
      append_le(directory, 0, 4);  // external attributes
      append_le(directory, offset, 4);
      directory += entry.name;
    }
    const auto directory_offset = static_cast<std::uint32_t>(file.size());
    file += directory;
    append_le(file, 0x06054b50, 4);
    append_le(file, 0, 2);
    append_le(file, 0, 2);
    append_le(file, static_cast<std::uint32_t>(entries_.size()), 2);
    append_le(file, static_cast<std::uint32_t>(entries_.size()), 2);
    append_le(file, static_cast<std::uint32_t>(directory.size()), 4);
    append_le(file, directory_offset, 4);
    append_le(file, static_cast<std::uint32_t>(comment_.size()), 2);
    file += comment_;
    return file;
  }

 private:
  std::vector<ZipEntry> entries_;
  std::string comment_;
};

}  // namespace lastschrift
