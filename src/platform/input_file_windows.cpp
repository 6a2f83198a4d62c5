// Reading whole input files into memory with one read loop, through the wide-character
// Windows calls (paths are UTF-8 inside the program); no text mode ever touches the bytes.
#include "platform/input_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/input_reading.h"
#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

constexpr std::size_t PIPE_BUFFER_START = 65536;

// Reading never stands in the way of another program: the file stays open to its writers,
// readers and to deletion while the list is read.
WindowsHandle open_for_reading(const std::wstring& path) {
  return WindowsHandle(::CreateFileW(path.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// The size hint for the buffer: the file's size (a 64-bit number) or a pipe's first buffer.
std::size_t expected_size(HANDLE file, DWORD type, const std::string& path) {
  if (type != FILE_TYPE_DISK) return PIPE_BUFFER_START;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) fail_reading(path, last_windows_error());
  return static_cast<std::size_t>(size.QuadPart) + 1;
}

// Reads into [data, data + room); the number of bytes read, 0 at the end of the file or
// once a pipe's writer has closed it.
std::size_t read_some(HANDLE file, char* data, std::size_t room, const std::string& path) {
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(room, INT_MAX));
  DWORD got = 0;
  if (::ReadFile(file, data, asked, &got, nullptr)) return got;
  if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
  fail_reading(path, last_windows_error());
}

}  // namespace

std::optional<std::string> read_file_if_openable(const std::string& path, std::size_t at_most) {
  const std::optional<std::wstring> wide_path = wide_text(path);
  if (!wide_path) return std::nullopt;
  // A directory cannot be opened like this (that needs FILE_FLAG_BACKUP_SEMANTICS).
  WindowsHandle file = open_for_reading(*wide_path);
  if (!file.is_open()) return std::nullopt;
  // Only a file on a disk or a pipe holds text to read: a device such as NUL or CON (a
  // character device) would never end or hold no text at all.
  const DWORD type = ::GetFileType(file.get());
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
    fail_reading(path, last_windows_error());
  }
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) return std::nullopt;

  return read_until_end(
      expected_size(file.get(), type, path), at_most,
      [&](char* data, std::size_t room) { return read_some(file.get(), data, room, path); });
}

}  // namespace lastschrift
