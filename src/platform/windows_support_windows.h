// What the Windows implementations of the platform services share: UTF-8 paths as the
// system's UTF-16, handles that close themselves, and Windows error codes as errno values.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>

namespace lastschrift {

// Failures that Windows reports without an errno value of their own, as numbers beyond
// every errno value; system_error_text knows their words.
inline constexpr int FILE_HELD_OPEN_ERROR = 0x10000001;  // another program holds the file open
inline constexpr int READ_ONLY_FILE_ERROR = 0x10000002;  // the file has the read-only attribute
inline constexpr int NAME_NOT_UTF8_ERROR = 0x10000003;   // a path that is no UTF-8 text
// A Windows error code without an errno value is reported as WINDOWS_ERROR_BASE + code.
inline constexpr int WINDOWS_ERROR_BASE = 0x20000000;
// errno values are small (the C runtime's stay below 200); WINDOWS_ERROR_BASE + code lies
// above the own numbers.
static_assert(FILE_HELD_OPEN_ERROR > 0xFFFF && READ_ONLY_FILE_ERROR > 0xFFFF &&
                  NAME_NOT_UTF8_ERROR > 0xFFFF && FILE_HELD_OPEN_ERROR < WINDOWS_ERROR_BASE &&
                  READ_ONLY_FILE_ERROR < WINDOWS_ERROR_BASE &&
                  NAME_NOT_UTF8_ERROR < WINDOWS_ERROR_BASE,
              "the own error numbers lie beyond every errno value and below those of "
              "Windows error codes");

// The errno value (or one of the numbers above) for the Windows error code `code`.
int errno_from_windows_error(DWORD code);

// The errno value for the calling thread's last Windows error (GetLastError).
int last_windows_error();

// `utf8` as UTF-16 for the wide-character calls; nullopt when it is no UTF-8 text.
std::optional<std::wstring> wide_text(const std::string& utf8);

// Owns a Windows file handle (INVALID_HANDLE_VALUE: none) and closes it on destruction.
class WindowsHandle {
 public:
  explicit WindowsHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~WindowsHandle() { close(); }
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  // Closes the handle now; false (with the last error set) when CloseHandle fails.
  bool close() {
    if (!is_open()) return true;
    const BOOL closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

// Sets the console's output code page back to what it was before prepare_console; safe to
// call from the interruption handler (no heap, no C runtime lock), and more than once.
void restore_console_output_code_page();

}  // namespace lastschrift
