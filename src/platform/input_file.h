// Reading input files: whole into memory, or piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lastschrift {

// The whole content of the file at `path`; nullopt when it does not exist, cannot be
// opened, or is neither a regular file nor a pipe (a directory, a device). A pipe is read
// until its writer closes it. Ends the run when reading fails after opening. No more than
// `at_most` bytes are read: a longer file gives its first `at_most` bytes.
std::optional<std::string> read_file_if_openable(const std::string& path,
                                                 std::size_t at_most = SIZE_MAX);

// An input file opened for reading piece by piece. Every read failure ends the run:
// "Datei {path} kann nicht gelesen werden: {the system's words}".
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;

  // Fills at most `room` bytes at `data` with the next bytes of the file; how many, 0 at its
  // end (a pipe's: once its writer has closed it).
  virtual std::size_t read(char* data, std::size_t room) = 0;
  // True for a file that can be read again from its first byte: a regular file, not a pipe.
  virtual bool can_start_over() const = 0;
  // Reads again from the first byte; only where can_start_over().
  virtual void start_over() = 0;

  // The rest of the file, at most `at_most` bytes, in one buffer that grows as it is read.
  std::string read_rest(std::size_t at_most = SIZE_MAX);

  // Room for the whole file as it was opened, one byte more than its size, so that one read
  // finds its end; for a pipe a first guess.
  virtual std::size_t expected_size() const = 0;
};

// The file at `path` opened for reading; nullptr where read_file_if_openable gives nullopt.
std::unique_ptr<ReadableFile> open_readable_file(const std::string& path);

}  // namespace lastschrift
