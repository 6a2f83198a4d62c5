// Reading input files through the wide-character Windows calls (paths are UTF-8 inside the
// program); no text mode ever touches the bytes.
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
HANDLE open_for_reading(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

class WindowsReadableFile final : public ReadableFile {
 public:
  // Takes `handle`, open for reading.
  WindowsReadableFile(const std::string& path, HANDLE handle)
      : path_(path), file_(handle), type_(::GetFileType(handle)) {
    if (type_ == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
      fail_reading(path_, last_windows_error());
    }
  }

  // Only a file on a disk or a pipe holds text to read: a device such as NUL or CON (a
  // character device) would never end or hold no text at all.
  bool holds_text() const { return type_ == FILE_TYPE_DISK || type_ == FILE_TYPE_PIPE; }

  // The number of bytes read; 0 at the end of the file or once a pipe's writer has closed it.
  std::size_t read(char* data, std::size_t room) override {
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(room, INT_MAX));
    DWORD got = 0;
    if (::ReadFile(file_.get(), data, asked, &got, nullptr)) return got;
    if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    fail_reading(path_, last_windows_error());
  }

  bool can_start_over() const override { return type_ == FILE_TYPE_DISK; }

  void start_over() override {
    if (!::SetFilePointerEx(file_.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN)) {
      fail_reading(path_, last_windows_error());
    }
  }

  // The file's size (a 64-bit number) or a pipe's first buffer.
  std::size_t expected_size() const override {
    if (type_ != FILE_TYPE_DISK) return PIPE_BUFFER_START;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file_.get(), &size)) fail_reading(path_, last_windows_error());
    return static_cast<std::size_t>(size.QuadPart) + 1;
  }

 private:
  std::string path_;
  WindowsHandle file_;
  DWORD type_;
};

}  // namespace

std::unique_ptr<ReadableFile> open_readable_file(const std::string& path) {
  const std::optional<std::wstring> wide_path = wide_text(path);
  if (!wide_path) return nullptr;
  // A directory cannot be opened like this (that needs FILE_FLAG_BACKUP_SEMANTICS).
  const HANDLE handle = open_for_reading(*wide_path);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  auto file = std::make_unique<WindowsReadableFile>(path, handle);
  if (!file->holds_text()) return nullptr;
  return file;
}

}  // namespace lastschrift
