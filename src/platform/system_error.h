// The German words for an error that the operating system reports.
#pragma once

#include <string>
#include <system_error>

namespace lastschrift {

// A German description of the system error `error_number`, for the end of a failure line:
// an errno value, or one of the numbers beyond every errno value with which the platform
// functions of a system report a failure that has no errno value there (on Windows: a file
// held open by another program, a read-only file, any other Windows error code). A number
// without a text of its own gives "Systemfehler {number}".
std::string system_error_text(int error_number);

// The same for an error of the standard library (std::filesystem): a generic code is an
// errno value, a system code the operating system's own error number.
std::string system_error_text(const std::error_code& failure);

}  // namespace lastschrift
