// How the process meets signals from outside while it runs.
#pragma once

#include <string>

namespace lastschrift {

// From now on, a closed pipe on standard output is a failed write (which the caller
// notices) instead of the end of the process; and an interruption (Ctrl-C, SIGTERM,
// SIGHUP or the console closing; one that the caller ignores stays ignored) removes the
// temporary output file not yet renamed into place, writes `line_start` followed by the
// signal's name and a line break to standard output, and ends the process with exit
// status 1. Call once, before any other phase.
void handle_interruptions(const std::string& line_start);

// For replace_file: `path` names a temporary file that an interruption must remove, until
// forget_file_to_remove() is called. One such file at a time.
void remember_file_to_remove(const std::string& path);
void forget_file_to_remove();

}  // namespace lastschrift
