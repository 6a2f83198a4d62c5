// Copying texts into blocks of a megabyte; a longer text gets a block of its own.
#include "debtors/text_store.h"

#include <cstring>

#include "platform/virtual_memory.h"

namespace lastschrift {

void TextStore::reserve(std::size_t bytes) {
  if (bytes <= free_bytes_) return;
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
  free_ = blocks_.back().get();
  free_bytes_ = bytes;
  prefer_huge_pages(free_, free_bytes_);
}

std::string_view TextStore::keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > free_bytes_) {
    const std::size_t size = text.size() > BLOCK_BYTES / 4 ? text.size() : BLOCK_BYTES;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    char* block = blocks_.back().get();
    if (size != BLOCK_BYTES) {
      std::memcpy(block, text.data(), text.size());
      return {block, text.size()};
    }
    free_ = block;
    free_bytes_ = size;
  }
  char* copy = free_;
  std::memcpy(copy, text.data(), text.size());
  free_ += text.size();
  free_bytes_ -= text.size();
  return {copy, text.size()};
}

}  // namespace lastschrift
