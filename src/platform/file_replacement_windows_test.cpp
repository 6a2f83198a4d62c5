// Tests of what replace_file does on Windows: a read-only earlier file and one held open by
// another program stay as they are with a line that says why, the temporary file is hidden
// and the new one is not, and Ctrl+C or Ctrl+Break while writing leaves no trace.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "testing/failure_of.h"
#include "testing/file_replacement_fixture.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

const std::string READ_ONLY_TEXT = "die vorhandene Datei ist schreibgeschützt";
const std::string IN_USE_TEXT =
    "die Datei ist in einem anderen Programm geöffnet (etwa Excel); bitte dort schließen";

DWORD attributes_of(const fs::path& path) {
  return ::GetFileAttributesW(path.wstring().c_str());
}

void write_new(const std::string& target, TemporaryName naming) {
  replace_file(
      target, [](FileSink& sink) { sink.append("neu", 3); }, write_to_file, naming);
}

TEST_F(FileReplacement, LeavesAReadOnlyEarlierFileAsItIsAndSaysSo) {
  std::ofstream(target_) << "earlier";
  ASSERT_TRUE(::SetFileAttributesW(fs::path(target_).wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  for (TemporaryName naming : BOTH_NAMINGS) {
    EXPECT_EQ(failure_of([&] { write_new(target_, naming); }),
              "Ausgabedatei " + target_ + " kann nicht geschrieben werden: " + READ_ONLY_TEXT);
    EXPECT_EQ(read_file(target_), "earlier");
    EXPECT_NE(attributes_of(target_) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(files_in_directory(), 1u);
  }
  ::SetFileAttributesW(fs::path(target_).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The share modes with which programs such as Excel keep a file open: none of them lets
// the file be deleted or replaced.
TEST_F(FileReplacement, LeavesAFileHeldOpenByAnotherProgramAsItIsAndSaysSo) {
  std::ofstream(target_) << "earlier";
  for (DWORD sharing :
       {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    const HANDLE held = ::CreateFileW(fs::path(target_).wstring().c_str(), GENERIC_READ, sharing,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    for (TemporaryName naming : BOTH_NAMINGS) {
      EXPECT_EQ(failure_of([&] { write_new(target_, naming); }),
                "Ausgabedatei " + target_ + " kann nicht geschrieben werden: " + IN_USE_TEXT)
          << "share mode " << sharing;
      EXPECT_EQ(files_in_directory(), 1u);
    }
    ::CloseHandle(held);
    EXPECT_EQ(read_file(target_), "earlier");
  }
  write_new(target_, TemporaryName::when_complete);  // once closed, the file is replaced
  EXPECT_EQ(read_file(target_), "neu");
}

TEST_F(FileReplacement, TheTemporaryFileIsHiddenAndTheNewFileIsNot) {
  std::ofstream(target_) << "earlier";
  std::vector<std::pair<std::string, DWORD>> seen;
  replace_file(target_, [&](FileSink& sink) {
    sink.append("neu", 3);
    sink.flush();
    for (const fs::directory_entry& entry : fs::directory_iterator(directory())) {
      seen.emplace_back(entry.path().filename().string(), attributes_of(entry.path()));
    }
  });
  ASSERT_EQ(seen.size(), 2u);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen[0].first.rfind(".out.xml.tmp-", 0), 0u) << seen[0].first;
  EXPECT_NE(seen[0].second & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(read_file(target_), "neu");
  EXPECT_EQ(attributes_of(target_) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
  EXPECT_EQ(files_in_directory(), 1u);
}

// A drive-relative name such as "C:out.xml" keeps the temporary file beside the target.
TEST_F(FileReplacement, ADriveRelativeNameKeepsTheTemporaryFileBesideTheTarget) {
  const fs::path previous = fs::current_path();
  fs::current_path(directory());
  write_new(fs::current_path().root_name().string() + "out.xml", TemporaryName::when_complete);
  fs::current_path(previous);
  EXPECT_EQ(read_file(target_), "neu");
  EXPECT_EQ(files_in_directory(), 1u);
}

struct InterruptedChild {
  DWORD status = 0;
  std::string output;
};

// tests/windows/interrupted_writer writes `target` in a console of its own and sends
// itself `event` halfway; its standard output comes back through a pipe.
InterruptedChild interrupt_while_writing(const std::string& target, const std::string& event) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  EXPECT_TRUE(::CreatePipe(&read_end, &write_end, &inherited, 0));
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  std::wstring command = fs::path(LASTSCHRIFT_INTERRUPTED_WRITER).wstring();
  command =
      L"\"" + command + L"\" \"" + fs::path(target).wstring() + L"\" " + fs::path(event).wstring();
  PROCESS_INFORMATION child{};
  const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  ::CloseHandle(write_end);
  InterruptedChild result;
  EXPECT_TRUE(started) << ::GetLastError();
  if (!started) return result;
  char buffer[256];
  DWORD got = 0;
  while (::ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    result.output.append(buffer, got);
  }
  ::CloseHandle(read_end);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  ::GetExitCodeProcess(child.hProcess, &result.status);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  return result;
}

// Exit status of interrupted_writer when the system could not send the event.
constexpr DWORD EVENT_NOT_SENT = 4;

void expect_interruption_leaves_no_trace(const std::string& target, const std::string& event,
                                         const std::string& name, std::size_t files_before) {
  const InterruptedChild child = interrupt_while_writing(target, event);
  if (child.status == EVENT_NOT_SENT) {
    GTEST_SKIP() << "this system cannot send " << name
                 << " (GenerateConsoleCtrlEvent fails; wine 8 sends only Ctrl+C): it needs a "
                    "real Windows";
  }
  EXPECT_EQ(child.status, 1u);
  EXPECT_EQ(child.output, "❌ Abgebrochen durch das Signal " + name + "\n");
  EXPECT_EQ(read_file(target), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(target).parent_path()), {}),
            static_cast<std::ptrdiff_t>(files_before));
}

TEST_F(FileReplacement, CtrlCWhileWritingLeavesTheEarlierFileAndNoTemporaryFile) {
  std::ofstream(target_) << "earlier";
  expect_interruption_leaves_no_trace(target_, "ctrl_c", "Strg+C", 1);
}

TEST_F(FileReplacement, CtrlBreakWhileWritingLeavesTheEarlierFileAndNoTemporaryFile) {
  std::ofstream(target_) << "earlier";
  expect_interruption_leaves_no_trace(target_, "ctrl_break", "Strg+Pause", 1);
}

}  // namespace
}  // namespace lastschrift
