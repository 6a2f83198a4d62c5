// What reading an input file does the same way on every system, for input_file_*.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace lastschrift {

// Ends the run: "Datei {path} kann nicht gelesen werden: {the system's words}".
[[noreturn]] void fail_reading(const std::string& path, int error_number);

// Everything `read_some` delivers until it returns 0. The buffer starts with room for
// `expected` bytes (a hint only: a file may grow or shrink while it is read, and a pipe
// has no size) and doubles whenever it is full, up to `at_most` bytes, where reading stops.
// `read_some(data, room)` fills at most `room` bytes at `data` and returns how many; it ends
// the run itself on a read error.
std::string read_until_end(
    std::size_t expected, std::size_t at_most,
    const std::function<std::size_t(char* data, std::size_t room)>& read_some);

}  // namespace lastschrift
