// The one failure channel of the program.
#include "base/failure.h"

namespace lastschrift {

void error(const std::string& message) {
  throw Failure(message);
}

}  // namespace lastschrift
