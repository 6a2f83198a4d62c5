// Signal handlers that leave no temporary file behind and end the run with one line.
#include "platform/interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <new>

namespace lastschrift {
namespace {

// Set before the handlers are installed and never changed afterwards.
std::string interruption_line_start;
// The temporary file to remove; kept as a copy of its own so the handler reads a stable text.
std::string file_to_remove;
std::atomic<const char*> file_to_remove_now{nullptr};
const char* memory_line = "";

void write_all(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<std::size_t>(written);
  }
}

const char* name_of(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT (Strg+C)";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGXCPU:
      return "SIGXCPU (Rechenzeit überschritten)";
    default:
      return "unbekannt";
  }
}

// Uses only async-signal-safe calls: unlink, write, _exit.
extern "C" void end_interrupted_run(int signal_number) {
  if (const char* path = file_to_remove_now.exchange(nullptr)) ::unlink(path);
  const char* name = name_of(signal_number);
  write_all(interruption_line_start.data(), interruption_line_start.size());
  write_all(name, std::strlen(name));
  write_all("\n", 1);
  ::_exit(1);
}

void end_run_for_lack_of_memory() {
  if (const char* path = file_to_remove_now.exchange(nullptr)) ::unlink(path);
  write_all(memory_line, std::strlen(memory_line));
  ::_exit(1);
}

}  // namespace

void handle_interruptions(const std::string& line_start) {
  interruption_line_start = line_start;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction interrupt {};
  interrupt.sa_handler = end_interrupted_run;
  ::sigfillset(&interrupt.sa_mask);  // one handler at a time, never interrupted itself
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXCPU}) {
    // A signal that the caller ignores (nohup, a background job) stays ignored.
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal_number, &interrupt, nullptr);
  }
}

void handle_memory_exhaustion(const char* line) {
  memory_line = line;
  std::set_new_handler(end_run_for_lack_of_memory);
}

void remember_file_to_remove(const std::string& path) {
  file_to_remove_now.store(nullptr);
  file_to_remove = path;
  file_to_remove_now.store(file_to_remove.c_str());
}

void forget_file_to_remove() {
  file_to_remove_now.store(nullptr);
}

}  // namespace lastschrift
