// How the process meets interruptions from outside while it runs.
#pragma once

#include <string>

namespace lastschrift {

// From now on, a closed pipe on standard output is a failed write (which the caller
// notices) instead of the end of the process; and an interruption removes the temporary
// output file not yet renamed into place, writes `line_start` followed by the
// interruption's name and a line break to standard output, and ends the process with exit
// status 1. Interruptions are, on POSIX systems, the signals SIGINT ("SIGINT (Strg+C)"),
// SIGTERM and SIGHUP (the terminal closing); on Windows the console's Ctrl+C ("Strg+C"),
// Ctrl+Break ("Strg+Pause"), closing the window ("zum Schließen des Fensters"), logging off
// ("zum Abmelden") and shutting down ("zum Herunterfahren"). One that the caller made the
// process ignore stays ignored. Call once, from the main thread, before any other phase.
void handle_interruptions(const std::string& line_start);

// For replace_file: `path` names a temporary file that an interruption must remove, until
// forget_file_to_remove() is called. One such file at a time.
void remember_file_to_remove(const std::string& path);
void forget_file_to_remove();

}  // namespace lastschrift
