// Which file a path reaches: its kind and its identity, so that two paths of one file can
// be told apart from two different files whatever their spelling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lastschrift {

enum class FileKind { regular, directory, device, fifo, socket, other };

// A file as the system knows it, apart from its names: device and inode number on POSIX
// systems, volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FoundFile {
  FileKind kind = FileKind::other;
  FileIdentity identity;
  std::uint64_t names = 1;  // how many hard links the file has
  // The path with every link resolved, filled only when the file has more than one name:
  // a hard link keeps its own name here.
  std::string resolved_path;
};

// The file that reading `path` opens, links followed; nullopt when nothing is there or it
// cannot be looked at.
std::optional<FoundFile> file_read_at(const std::string& path);

// The file that replace_file(path) would replace: on POSIX systems the target of a symbolic
// link at `path`, on Windows a link itself (that is what replace_file does there); nullopt
// when there is none yet or it cannot be looked at.
std::optional<FoundFile> file_replaced_at(const std::string& path);

// Whether replacing `replaced` replaces the very name through which `read` is read: one
// file under one name. Another hard link of the same file is another name, which the
// replacement leaves pointing at the file as it was.
bool is_the_same_name(const FoundFile& replaced, const FoundFile& read);

}  // namespace lastschrift
