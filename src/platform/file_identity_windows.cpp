// File kinds and identities through GetFileInformationByHandle: volume serial number and
// file index, with the wide-character calls (paths are UTF-8 inside the program).
#include "platform/file_identity.h"

#include <vector>

#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

// The path of the open file with every link resolved, as UTF-8; empty when unknown.
std::string resolved_path_of(HANDLE file) {
  std::vector<wchar_t> wide(MAX_PATH + 1);
  DWORD length = ::GetFinalPathNameByHandleW(file, wide.data(), static_cast<DWORD>(wide.size()),
                                             FILE_NAME_NORMALIZED);
  if (length >= wide.size()) {
    wide.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(file, wide.data(), static_cast<DWORD>(wide.size()),
                                         FILE_NAME_NORMALIZED);
  }
  if (length == 0 || length >= wide.size()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(length), nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(length), utf8.data(), size,
                          nullptr, nullptr);
  }
  return utf8;
}

// Opens only to look: no access to the content, nothing shut out for others; a directory
// opens too (FILE_FLAG_BACKUP_SEMANTICS). `flags` may add FILE_FLAG_OPEN_REPARSE_POINT.
std::optional<FoundFile> file_at(const std::string& path, DWORD flags) {
  const std::optional<std::wstring> wide = wide_text(path);
  if (!wide) return std::nullopt;
  WindowsHandle file(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  if (!file.is_open()) return std::nullopt;
  FoundFile found;
  switch (::GetFileType(file.get())) {
    case FILE_TYPE_CHAR:
      found.kind = FileKind::device;  // NUL, CON, COM1, ...
      return found;
    case FILE_TYPE_PIPE:
      found.kind = FileKind::fifo;
      return found;
    case FILE_TYPE_DISK:
      break;
    default:
      return found;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
  found.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::directory
                                                                              : FileKind::regular;
  found.identity = {information.dwVolumeSerialNumber,
                    (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  found.names = information.nNumberOfLinks;
  if (found.names > 1) found.resolved_path = resolved_path_of(file.get());
  return found;
}

}  // namespace

std::optional<FoundFile> file_read_at(const std::string& path) {
  return file_at(path, 0);
}

// replace_file replaces a link at `path` itself, so the link is what is looked at.
std::optional<FoundFile> file_replaced_at(const std::string& path) {
  return file_at(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

}  // namespace lastschrift
