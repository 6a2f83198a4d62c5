// The page has no signals and no temporary files: closing it ends the run with nothing
// left behind. Only memory running out still ends the run with its line.
#include "platform/interruption.h"

#include <unistd.h>

#include <cstring>
#include <new>

namespace lastschrift {
namespace {

const char* memory_line = "";

void end_run_for_lack_of_memory() {
  const std::size_t size = std::strlen(memory_line);
  if (::write(STDOUT_FILENO, memory_line, size) < 0) {
    // Nothing else can be told.
  }
  ::_exit(1);
}

}  // namespace

void handle_interruptions(const std::string&) {}

void handle_memory_exhaustion(const char* line) {
  memory_line = line;
  std::set_new_handler(end_run_for_lack_of_memory);
}

void remember_file_to_remove(const std::string&) {}

void forget_file_to_remove() {}

}  // namespace lastschrift
