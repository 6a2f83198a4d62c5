// Console control events (Ctrl+C, Ctrl+Break, closing the window, logging off, shutting
// down) that leave no temporary file behind and end the run with one line.
#include "platform/interruption.h"

#include <atomic>
#include <cstring>
#include <new>

#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

constexpr DWORD EVENTS[] = {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT,
                            CTRL_SHUTDOWN_EVENT};
constexpr std::size_t EVENT_COUNT = sizeof EVENTS / sizeof EVENTS[0];

// Set before the handler is installed and never changed afterwards: the whole line for
// each event, written in one piece.
std::string interruption_lines[EVENT_COUNT + 1];
HANDLE main_thread = nullptr;
// The temporary file to remove; kept as a copy of its own so the handler reads a stable text.
std::wstring file_to_remove;
std::atomic<const wchar_t*> file_to_remove_now{nullptr};
std::atomic_flag handling = ATOMIC_FLAG_INIT;
const char* memory_line = "";

void write_all(const char* text, std::size_t size) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(output, text, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
      return;
    }
    text += written;
    size -= written;
  }
}

// Each name completes "Abgebrochen durch das Signal ".
std::string name_of(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Strg+C";
    case CTRL_BREAK_EVENT:
      return "Strg+Pause";
    case CTRL_CLOSE_EVENT:
      return "zum Schließen des Fensters";
    case CTRL_LOGOFF_EVENT:
      return "zum Abmelden";
    case CTRL_SHUTDOWN_EVENT:
      return "zum Herunterfahren";
    default:
      return "unbekannt";
  }
}

const std::string& line_for(DWORD event) {
  std::size_t index = 0;
  while (index < EVENT_COUNT && EVENTS[index] != event) ++index;
  return interruption_lines[index];
}

// Windows runs the handler on a thread of its own while the main thread goes on. So the
// main thread is held still first: it can then neither create the temporary file after
// the handler looked nor rename it half-way. The handler takes no lock of the heap or the
// C runtime that the held thread might hold, and ends the process with TerminateProcess:
// ExitProcess would run the libraries' detach code, which may wait for such a lock. The
// removed file, still open in the main thread, disappears as the process's handles close.
BOOL WINAPI end_interrupted_run(DWORD event) {
  if (handling.test_and_set()) {
    ::Sleep(INFINITE);  // a second event while the first one ends the process
  }
  if (main_thread != nullptr) ::SuspendThread(main_thread);
  if (const wchar_t* path = file_to_remove_now.exchange(nullptr)) ::DeleteFileW(path);
  const std::string& line = line_for(event);
  write_all(line.data(), line.size());
  restore_console_output_code_page();  // only now: the line is UTF-8
  ::TerminateProcess(::GetCurrentProcess(), 1);
  return TRUE;
}

// On the main thread, where the heap has just said no: nothing to hold still, and the
// console's code page goes back only after the line, as at the end of an interrupted run.
void end_run_for_lack_of_memory() {
  if (const wchar_t* path = file_to_remove_now.exchange(nullptr)) ::DeleteFileW(path);
  write_all(memory_line, std::strlen(memory_line));
  restore_console_output_code_page();
  ::TerminateProcess(::GetCurrentProcess(), 1);
}

}  // namespace

// A write to a closed pipe fails on Windows anyway (there is no SIGPIPE). A process whose
// caller made it ignore Ctrl+C (CREATE_NEW_PROCESS_GROUP, SetConsoleCtrlHandler(NULL, TRUE))
// inherits that, and installing a handler does not change it: Ctrl+C stays ignored.
void handle_interruptions(const std::string& line_start) {
  for (std::size_t index = 0; index < EVENT_COUNT; ++index) {
    interruption_lines[index] = line_start + name_of(EVENTS[index]) + "\n";
  }
  interruption_lines[EVENT_COUNT] = line_start + name_of(~DWORD{0}) + "\n";
  const HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, ::GetCurrentThread(), process, &main_thread,
                         THREAD_SUSPEND_RESUME, FALSE, 0)) {
    main_thread = nullptr;
  }
  ::SetConsoleCtrlHandler(end_interrupted_run, TRUE);
}

void handle_memory_exhaustion(const char* line) {
  memory_line = line;
  std::set_new_handler(end_run_for_lack_of_memory);
}

// A path that is no UTF-8 text names no file that could exist.
void remember_file_to_remove(const std::string& path) {
  file_to_remove_now.store(nullptr);
  file_to_remove = wide_text(path).value_or(std::wstring());
  if (!file_to_remove.empty()) file_to_remove_now.store(file_to_remove.c_str());
}

void forget_file_to_remove() {
  file_to_remove_now.store(nullptr);
}

}  // namespace lastschrift
