// Standard output on POSIX systems: bytes pass unchanged and terminals take UTF-8 as it is.
#include "platform/console.h"

namespace lastschrift {

void prepare_console() {}

}  // namespace lastschrift
