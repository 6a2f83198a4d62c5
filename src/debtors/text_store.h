// Texts copied into large blocks that never move, so that views into them stay valid.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace lastschrift {

class TextStore {
 public:
  // Makes room for `bytes` of texts at once, in memory that prefers large pages: the texts
  // of a long list then cost a fraction of the page faults.
  void reserve(std::size_t bytes);

  // A copy of `text` that lives as long as the store (and moves with it).
  std::string_view keep(std::string_view text);

 private:
  static constexpr std::size_t BLOCK_BYTES = std::size_t{1} << 20;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t free_bytes_ = 0;
};

}  // namespace lastschrift
