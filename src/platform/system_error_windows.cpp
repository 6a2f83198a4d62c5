// German texts for the errno values that file operations report, and for the failures that
// Windows reports without an errno value (see windows_support_windows.h).
#include "platform/system_error.h"

#include <system_error>

#include "platform/errno_text.h"
#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

// The failures that Windows reports without an errno value of their own.
const char* windows_only_text(int error_number) {
  switch (error_number) {
    case FILE_HELD_OPEN_ERROR:
      return "die Datei ist in einem anderen Programm geöffnet (etwa Excel); bitte dort "
             "schließen";
    case READ_ONLY_FILE_ERROR:
      return "die vorhandene Datei ist schreibgeschützt";
    case NAME_NOT_UTF8_ERROR:
      return "der Name ist kein gültiger UTF-8-Text";
    default:
      return nullptr;
  }
}

}  // namespace

std::string system_error_text(int error_number) {
  if (const char* text = errno_text(error_number)) return text;
  if (const char* text = windows_only_text(error_number)) return text;
  if (error_number >= WINDOWS_ERROR_BASE) {
    return "Windows-Fehler " + std::to_string(error_number - WINDOWS_ERROR_BASE);
  }
  return "Systemfehler " + std::to_string(error_number);
}

std::string system_error_text(const std::error_code& failure) {
  if (failure.category() == std::system_category()) {
    return system_error_text(errno_from_windows_error(static_cast<DWORD>(failure.value())));
  }
  return system_error_text(failure.value());
}

}  // namespace lastschrift
