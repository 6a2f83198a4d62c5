// The German words for an error that the operating system reports.
#pragma once

#include <string>

namespace lastschrift {

// A German description of the system error number `error_number` (an errno value), for the
// end of a failure line; "Systemfehler {number}" for a number without a text of its own.
std::string system_error_text(int error_number);

}  // namespace lastschrift
