// German texts for the errors that POSIX calls report: their errno values.
#include "platform/system_error.h"

#include "platform/errno_text.h"

namespace lastschrift {

std::string system_error_text(int error_number) {
  if (const char* text = errno_text(error_number)) return text;
  return "Systemfehler " + std::to_string(error_number);
}

// On POSIX systems the system's own error numbers are errno values.
std::string system_error_text(const std::error_code& failure) {
  return system_error_text(failure.value());
}

}  // namespace lastschrift
