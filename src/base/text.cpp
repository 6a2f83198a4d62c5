// ASCII case folding of whole texts.
#include "base/text.h"

namespace lastschrift {

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

}  // namespace lastschrift
