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

char* TextStore::take(std::size_t bytes) {
  if (bytes > free_bytes_) {
    add_block(std::max(bytes, next_block_bytes_));
    next_block_bytes_ = std::min(2 * next_block_bytes_, LARGEST_BLOCK_BYTES);
  }
  char* room = free_;
  free_ += bytes;
  free_bytes_ -= bytes;
  return room;
}

std::string_view TextStore::keep(std::string_view text) {
  if (text.empty()) return {};
  char* copy = take(text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

const char* TextStore::keep_together(std::initializer_list<std::string_view> texts) {
  std::size_t bytes = 0;
  for (std::string_view text : texts) bytes += text.size();
  char* const first = take(bytes);
  char* next = first;
  for (std::string_view text : texts) {
    if (text.empty()) continue;  // memcpy takes no null pointer, not even for no bytes
    std::memcpy(next, text.data(), text.size());
    next += text.size();
  }
  return first;
}

}  // namespace lastschrift
