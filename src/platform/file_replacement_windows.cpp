// Writing a file through a hidden temporary one in the same directory and MoveFileExW,
// with the wide-character calls (paths are UTF-8 inside the program).
#include "platform/file_replacement.h"

#include <io.h>

#include <cerrno>

#include "platform/file_writing.h"
#include "platform/interruption.h"
#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

// Where the directory part of `path` ends: after its last '/', '\' or drive letter's ':'.
std::size_t file_name_start(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? 0 : separator + 1;
}

std::wstring wide_or_fail(const std::string& text, const std::string& path) {
  std::optional<std::wstring> wide = wide_text(text);
  if (!wide) fail_writing(path, NAME_NOT_UTF8_ERROR);
  return *wide;
}

// What stands at `target` must be a file that may be replaced, or nothing. A read-only file
// is not replaced: on Windows that attribute is the user's own "do not change this file"
// (set in the file's properties), so the run ends with a line that says so instead of
// clearing it. 0, or the errno value that tells why not.
int check_earlier_file(const std::wstring& target) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    // No file yet is the usual case; a missing directory shows when the temporary is made.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
               ? 0
               : errno_from_windows_error(code);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return READ_ONLY_FILE_ERROR;
  return 0;
}

// Why MoveFileExW could not put the new file in place of `target`. Windows says "access
// denied" also when another program (Excel, an editor) holds the file open: a handle that
// asks for deletion and shares nothing tells that case by a sharing violation.
int replacement_failure(const std::wstring& target, DWORD code) {
  if (code != ERROR_ACCESS_DENIED) return errno_from_windows_error(code);
  if (const int earlier = check_earlier_file(target)) return earlier;
  WindowsHandle probe(::CreateFileW(target.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!probe.is_open() && ::GetLastError() == ERROR_SHARING_VIOLATION) return FILE_HELD_OPEN_ERROR;
  return EACCES;
}

// The new content until it is in place, in a hidden file with a name beside the target
// from the start: Windows has no unnamed files. It is open to deletion (FILE_SHARE_DELETE)
// so that the interruption handler can remove it while it is still being written.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target)
      : hidden_prefix_(target.substr(0, file_name_start(target)) + "." +
                       target.substr(file_name_start(target)) + ".tmp-") {
    std::string name;  // create keeps it as wide_name_
    error_ = make_under_fresh_name(
        hidden_prefix_, [&](const std::string& fresh) { return create(fresh); }, name);
  }

  ~TemporaryFile() {
    close();
    if (!wide_name_.empty()) ::DeleteFileW(wide_name_.c_str());
    forget_file_to_remove();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The open file's C runtime descriptor, or -1 with error() telling why it could not be made.
  int fd() const { return fd_; }
  int error() const { return error_; }

  // Gives the finished file the attributes of any new file and flushes it to the disk with
  // `flush`; errno value on failure, else 0.
  int finish(FlushFunction flush) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = FILE_ATTRIBUTE_ARCHIVE;
    if (!::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic)) {
      return last_windows_error();
    }
    return flush(fd_) == 0 ? 0 : errno;
  }

  // Closes the file and moves it over `target`, the move itself written through to the
  // disk (a directory cannot be flushed on Windows); errno value on failure, else 0.
  int put_in_place(const std::wstring& target) {
    if (!close()) return errno;
    if (!::MoveFileExW(wide_name_.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return replacement_failure(target, ::GetLastError());
    }
    wide_name_.clear();
    forget_file_to_remove();
    return 0;
  }

 private:
  // Creates the hidden file `name`: 0, or the errno value (EEXIST when the name is taken).
  int create(const std::string& name) {
    const std::optional<std::wstring> wide = wide_text(name);
    if (!wide) return NAME_NOT_UTF8_ERROR;
    const HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return errno_from_windows_error(::GetLastError());
    // The C runtime descriptor only carries the handle to the sink; no text mode is asked for.
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd_ < 0) {
      ::CloseHandle(handle);
      ::DeleteFileW(wide->c_str());
      return EMFILE;
    }
    wide_name_ = *wide;
    return 0;
  }

  bool close() {
    if (fd_ < 0) return true;
    const int closed = ::_close(fd_);
    fd_ = -1;
    return closed == 0;
  }

  std::string hidden_prefix_;
  std::wstring wide_name_;  // empty once the file is in place
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace

int flush_to_disk(int file) {
  if (::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(file)))) return 0;
  errno = last_windows_error();
  return -1;
}

// Windows has no unnamed files: whichever naming is asked for, the temporary file has its
// hidden name from the start. A symbolic link at `path` is replaced itself, not followed.
// A directory cannot be flushed here, so `flushes.directory` is not called.
void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function, TemporaryName, DiskFlushes flushes,
                  const std::function<void()>& last_check) {
  const std::wstring target = wide_or_fail(path, path);
  if (const int earlier = check_earlier_file(target)) fail_writing(path, earlier);
  TemporaryFile temporary(path);
  if (temporary.fd() < 0) fail_writing(path, temporary.error());

  FileSink sink(temporary.fd(), write_function);
  produce(sink);
  if (!sink.flush()) fail_writing(path, sink.failure());
  if (const int failure = temporary.finish(flushes.file)) fail_writing(path, failure);
  if (last_check) last_check();
  if (const int failure = temporary.put_in_place(target)) fail_writing(path, failure);
}

}  // namespace lastschrift
