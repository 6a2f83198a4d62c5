// Copying texts into blocks that double in size; a longer text gets a block of its own.
#include "debtors/text_store.h"

#include <algorithm>
#include <cstring>

#include "platform/virtual_memory.h"

namespace lastschrift {

void TextStore::add_block(std::size_t bytes) {
  // Left uninitialised, as make_unique_for_overwrite would (which emscripten's libc++ lacks):
  // every byte is written before it is read.
  blocks_.push_back(std::unique_ptr<char[]>(new char[bytes]));
  free_ = blocks_.back().get();
  free_bytes_ = bytes;
  prefer_huge_pages(free_, free_bytes_);
}

void TextStore::reserve(std::size_t bytes) {
  if (bytes > free_bytes_) add_block(bytes);
}

std::string_view TextStore::keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > free_bytes_) {
    add_block(std::max(text.size(), next_block_bytes_));
    next_block_bytes_ = std::min(2 * next_block_bytes_, LARGEST_BLOCK_BYTES);
  }
  char* copy = free_;
  std::memcpy(copy, text.data(), text.size());
  free_ += text.size();
  free_bytes_ -= text.size();
  return {copy, text.size()};
}

}  // namespace lastschrift
