// For tests of readers: bytes of every value, longer than any buffer a reader starts with.
#pragma once

#include <cstddef>
#include <string>

namespace lastschrift {

// `size` bytes in which every byte value (NUL, CR, LF and Ctrl-Z among them) occurs.
inline std::string long_text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 7 + i / 251);
  return text;
}

}  // namespace lastschrift
