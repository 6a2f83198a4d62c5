// interrupted_writer TARGET EVENT: for the Windows tests of handle_interruptions. Writes
// TARGET through replace_file and, halfway, sends the console control event EVENT
// ("ctrl_c" or "ctrl_break") to its own console; the handler ends the process with exit
// status 1. Exit status 3: the event never ended it; 4: the system could not send it;
// 2: wrong arguments. Run it in a
// console of its own (CREATE_NO_WINDOW), or the event reaches every process on the console.
#include <windows.h>

#include <string>

#include "platform/file_replacement.h"
#include "platform/interruption.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string name = argv[2];
  if (name != "ctrl_c" && name != "ctrl_break") return 2;
  const DWORD event = name == "ctrl_c" ? CTRL_C_EVENT : CTRL_BREAK_EVENT;
  lastschrift::handle_interruptions("❌ Abgebrochen durch das Signal ");
  lastschrift::replace_file(argv[1], [&](lastschrift::FileSink& sink) {
    sink.append("halb", 4);
    sink.flush();
    if (!::GenerateConsoleCtrlEvent(event, 0)) ::ExitProcess(4);
    ::Sleep(60000);  // the handler ends the process long before
  });
  return 3;
}
