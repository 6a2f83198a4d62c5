// Replacing a file so that a failed or interrupted write never leaves it truncated.
#pragma once

#include <functional>
#include <string>

#include "platform/output_sink.h"

namespace lastschrift {

// When the temporary file gets a name: where the file system allows it, only once it is
// complete, just before the rename (so that not even SIGKILL or a power cut can leave it
// behind); or from the start, which every file system allows and tests can choose. Windows
// has no unnamed files: there it always has its (hidden) name from the start.
enum class TemporaryName { when_complete, from_the_start };

// How an open file reaches the disk: returns 0, or -1 with errno set. `file` is a file
// descriptor (on Windows a C runtime descriptor). flush_to_disk in the program, stand-ins
// that record or fail in tests.
using FlushFunction = int (*)(int file);

// The system's flush of the open file or directory `file` to the disk: fsync; on Windows
// FlushFileBuffers on the descriptor's handle.
int flush_to_disk(int file);

// The flushes that make a replacement durable: `file` flushes the complete temporary file
// before the rename; `directory` flushes the directory (opened read-only) after the rename,
// which makes the rename itself durable. Only POSIX systems flush the directory: Windows
// cannot, and writes the rename through to the disk instead.
struct DiskFlushes {
  FlushFunction file = flush_to_disk;
  FlushFunction directory = flush_to_disk;
};

// Writes the file at `path` anew: `produce` fills a temporary file in the same directory,
// which is then flushed to disk (with `flushes`) and renamed over `path` in one step. On any
// failure, and on an interruption (see handle_interruptions), the temporary file is removed
// and an earlier file at `path` stays as it was; a failure ends the run naming `path`.
// On POSIX systems the directory is flushed too; the new file keeps the permission bits
// and, where allowed, the group of the file it replaces, and a file that is new gets the
// permissions of any new file (0666 less the umask); a symbolic link at `path` is written
// through: its target is replaced in the target's directory and the link stays.
// On Windows the temporary file is hidden, and the rename is written through to the disk;
// the new file has the access rights of any new file in that directory; an earlier file
// with the read-only attribute is not replaced ("die vorhandene Datei ist
// schreibgeschützt"), nor one that another program holds open ("die Datei ist in einem
// anderen Programm geöffnet (etwa Excel); bitte dort schließen"); a symbolic link at `path`
// is replaced itself.
// `last_check` runs once the new file is complete and flushed, immediately before it takes
// the name, when every folder of `path` exists and the path reaches what it will replace; it
// may end the run, which then leaves everything as a failed write does.
void replace_file(const std::string& path, const std::function<void(FileSink&)>& produce,
                  WriteFunction write_function = write_to_file,
                  TemporaryName naming = TemporaryName::when_complete,
                  DiskFlushes flushes = DiskFlushes{},
                  const std::function<void()>& last_check = {});

}  // namespace lastschrift
