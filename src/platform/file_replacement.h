// Replacing a file so that a failed or interrupted write never leaves it truncated.
#pragma once

#include <functional>
#include <string>

#include "platform/output_sink.h"

namespace lastschrift {

// Writes the file at `path` anew: `produce` fills a temporary file in the same directory,
// which then gets the permissions of a newly created file (0666 less the umask), is
// flushed to disk and renamed over `path`. On any failure the temporary file is removed,
// an earlier file at `path` stays as it was, and the run ends naming `path`.
void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function = write_to_file);

}  // namespace lastschrift
