// Reading whole input files into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace lastschrift {

// The whole content of the file at `path`; nullopt when it does not exist, cannot be
// opened, or is neither a regular file nor a pipe (a directory, a device). A pipe is read
// until its writer closes it. Ends the run when reading fails after opening. No more than
// `at_most` bytes are read: a longer file gives its first `at_most` bytes.
std::optional<std::string> read_file_if_openable(const std::string& path,
                                                 std::size_t at_most = SIZE_MAX);

}  // namespace lastschrift
