// What replacing a file does the same way on every system, for file_replacement_*.cpp.
#pragma once

#include <functional>
#include <string>

namespace lastschrift {

// Ends the run: "Ausgabedatei {path} kann nicht geschrieben werden: {reason}", the reason
// being what stands in the way when the folder part of `path` cannot hold the file, else
// the system's words for `error_number`.
[[noreturn]] void fail_writing(const std::string& path, int error_number);

// Tries the names `prefix` + six random letters and digits until `make` creates a file
// under one. Each name is known to the interruption handler (remember_file_to_remove)
// before the file can exist under it, and is forgotten again when `make` fails. `make`
// returns 0 when it made the file, EEXIST when the name is taken, or the errno value (or
// platform error number) that ends the attempts. Returns 0 with the name in `made`, or the
// failure (EEXIST after 100 names that were all taken).
int make_under_fresh_name(const std::string& prefix,
                          const std::function<int(const std::string& name)>& make,
                          std::string& made);

}  // namespace lastschrift
