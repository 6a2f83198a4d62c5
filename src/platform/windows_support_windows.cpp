// Windows error codes as errno values, and UTF-8 text as UTF-16 for the wide-character calls.
#include "platform/windows_support_windows.h"

#include <cerrno>
#include <climits>

namespace lastschrift {

// Windows failures are folded into one int range that system_error_text can word: an errno value
// where one fits, one of the program's own numbers for a file held open or a name that is not
// UTF-8, and otherwise WINDOWS_ERROR_BASE plus the code. Separately, wide_text prepares names for
// the wide-character calls and reports unusable ones as nullopt.
int errno_from_windows_error(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return FILE_HELD_OPEN_ERROR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_SECTOR_NOT_FOUND:
      return EIO;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
      return ENOMEM;
    case ERROR_BUSY:
    case ERROR_DRIVE_LOCKED:
      return EBUSY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NO_UNICODE_TRANSLATION:
      return NAME_NOT_UTF8_ERROR;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_NAME:
      return EINVAL;
    default:
      // Codes up to 0x5FFFFFFF keep their number; a larger one, such as 0x80070005, would overflow
      // int and is reported as the bare base.
      return code <= static_cast<DWORD>(INT_MAX - WINDOWS_ERROR_BASE)
                 ? WINDOWS_ERROR_BASE + static_cast<int>(code)
                 : WINDOWS_ERROR_BASE;
  }
}

int last_windows_error() {
  // Call this right after the failed call, since a later Windows call may overwrite the thread's
  // last error.
  return errno_from_windows_error(::GetLastError());
}

std::optional<std::wstring> wide_text(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of 0, so empty text is answered before it.
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  // This first call only counts UTF-16 units; the flag makes malformed bytes fail instead of
  // turning into replacement characters.
  const int needed =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  // The explicit input length means no terminating NUL is counted: the 11 bytes of "Müller €" need
  // 8 units.
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(),
                            needed) != needed) {
    return std::nullopt;
  }
  // A NUL inside the text would cut the name short in every call that takes it.
  if (wide.find(L'\0') != std::wstring::npos) return std::nullopt;
  return wide;
}

}  // namespace lastschrift
