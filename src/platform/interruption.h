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
// process ignore stays ignored. A CPU-time limit (SIGXCPU, "SIGXCPU (Rechenzeit
// überschritten)") is an interruption too; a file-size limit (SIGXFSZ) no longer ends the
// process, so that the write that crosses it fails with EFBIG and is reported as any failed
// write. Call once, from the main thread, before any other phase.
void handle_interruptions(const std::string& line_start);

// From now on, memory running out ends the run at once: the temporary output file not yet
// renamed into place is removed, `line` (a whole line with its line break, kept as given)
// is written to standard output, and the process ends with exit status 1. This is the new
// handler (std::set_new_handler) that operator new calls, and libxml2's memory hooks too,
// when the system has no memory left; it allocates nothing, so that it works even when not
// one byte is left, also while the program starts. Call first thing.
void handle_memory_exhaustion(const char* line);

// For replace_file: `path` names a temporary file that an interruption must remove, until
// forget_file_to_remove() is called. One such file at a time.
void remember_file_to_remove(const std::string& path);
void forget_file_to_remove();

}  // namespace lastschrift
