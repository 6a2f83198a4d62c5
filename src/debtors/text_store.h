// Texts copied into large blocks that never move, so that views into them stay valid.
// The blocks prefer large pages: the texts of a long list then cost a fraction of the page
// faults.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace lastschrift {

class TextStore {
 public:
  // Makes room for `bytes` of texts at once.
  void reserve(std::size_t bytes);

  // A copy of `text` that lives as long as the store (and moves with it).
  std::string_view keep(std::string_view text);

  // Copies of `texts`, one right after the other, that live as long as the store; where the
  // first begins. Empty texts take no room.
  const char* keep_together(std::initializer_list<std::string_view> texts);

 private:
  // Blocks grow from the first size to the largest, each twice the one before.
  static constexpr std::size_t FIRST_BLOCK_BYTES = std::size_t{1} << 20;
  static constexpr std::size_t LARGEST_BLOCK_BYTES = std::size_t{64} << 20;

  void add_block(std::size_t bytes);
  // `bytes` of room at once, taken from the free part of the last block or a new one.
  char* take(std::size_t bytes);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t free_bytes_ = 0;
  std::size_t next_block_bytes_ = FIRST_BLOCK_BYTES;
};

}  // namespace lastschrift
