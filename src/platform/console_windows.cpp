// Standard output on Windows: binary mode (the C runtime's text mode would write "\r\n"),
// full buffering, and the console's output code page set to UTF-8 until the process ends.
#include "platform/console.h"

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/windows_support_windows.h"

namespace lastschrift {
namespace {

constexpr std::size_t OUTPUT_BUFFER = 1 << 16;

// The console's code page before prepare_console; 0 while there is nothing to give back.
std::atomic<UINT> code_page_to_restore{0};

void restore_at_exit() {
  std::fflush(stdout);  // what is still buffered is shown in the code page it was meant for
  restore_console_output_code_page();
}

}  // namespace

void restore_console_output_code_page() {
  if (const UINT previous = code_page_to_restore.exchange(0)) ::SetConsoleOutputCP(previous);
}

void prepare_console() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IOFBF, OUTPUT_BUFFER);
  // Without a console (output into a file or a pipe) the code page is 0 and stays alone.
  const UINT previous = ::GetConsoleOutputCP();
  if (previous == 0 || previous == CP_UTF8) return;
  if (!::SetConsoleOutputCP(CP_UTF8)) return;
  code_page_to_restore.store(previous);
  std::atexit(restore_at_exit);
}

}  // namespace lastschrift
