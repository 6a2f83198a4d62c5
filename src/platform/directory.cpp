// Creating folders and finding what stands in their way, through std::filesystem on every
// system.
#include "platform/directory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "base/text.h"
#include "platform/file_identity.h"
#include "platform/system_error.h"

namespace lastschrift {
namespace {

namespace fs = std::filesystem;

// Windows takes both '/' and '\' between the parts of a path.
constexpr bool BACKSLASH_SEPARATES = fs::path::preferred_separator == '\\';

bool is_separator(char character) {
  return character == '/' || (BACKSLASH_SEPARATES && character == '\\');
}

// Paths are UTF-8 inside the program, whatever the system's own narrow encoding is.
fs::path path_of(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// What is wrong with `part` as a folder: a file, or a link that leads nowhere.
std::optional<std::string> obstacle_at(const std::string& part) {
  std::error_code failure;
  const fs::file_status own = fs::symlink_status(path_of(part), failure);
  if (failure || !fs::exists(own)) return std::nullopt;
  const fs::file_status reached = fs::status(path_of(part), failure);
  if (fs::is_symlink(own) && (failure || !fs::exists(reached))) {
    const fs::path target = fs::read_symlink(path_of(part), failure);
    return part + " ist eine Verknüpfung auf " + (failure ? std::string("?") : utf8_of(target)) +
           ", das es nicht gibt";
  }
  if (failure || fs::is_directory(reached)) return std::nullopt;
  return part +
         (fs::is_regular_file(reached) ? " ist eine Datei, kein Ordner" : " ist kein Ordner");
}

}  // namespace

std::optional<std::string> obstacle_in_folders_of(const std::string& path) {
  for (std::size_t end = 1; end < path.size(); ++end) {
    if (!is_separator(path[end]) || is_separator(path[end - 1])) continue;
    if (std::optional<std::string> obstacle = obstacle_at(path.substr(0, end))) return obstacle;
  }
  return std::nullopt;
}

bool names_a_folder_by_its_form(const std::string& path) {
  if (path.empty()) return false;
  if (is_separator(path.back())) return true;
  const fs::path name = path_of(path).filename();
  return name.empty() || name == "." || name == "..";
}

PathKind what_stands_at(const std::string& path) {
  std::error_code failure;
  const fs::file_status status = fs::status(path_of(path), failure);
  if (!fs::exists(status)) {
    // Windows's devices (NUL, CON, COM1 …) stand in no folder, so std::filesystem does not
    // see them; the system opens them all the same.
    const std::optional<FoundFile> found = file_read_at(path);
    return found && found->kind == FileKind::device ? PathKind::other : PathKind::nothing;
  }
  if (fs::is_directory(status)) return PathKind::folder;
  return fs::is_regular_file(status) ? PathKind::file : PathKind::other;
}

std::vector<std::string> namesakes_of(const std::string& path) {
  const fs::path wanted = path_of(path);
  // "Mitglieder.ods" is meant by "mitglieder.xlsx" too: Explorer and Finder show a name as it
  // was typed, and Windows opens it in any case.
  const std::string stem = ascii_lower(utf8_of(wanted.filename().stem()));
  const fs::path folder = wanted.parent_path();
  std::size_t last_part = path.size();
  while (last_part > 0 && !is_separator(path[last_part - 1])) --last_part;
  std::vector<std::string> namesakes;
  std::error_code failure;
  for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, failure), end;
       !failure && entry != end; entry.increment(failure)) {
    const fs::path name = entry->path().filename();
    if (name == wanted.filename() || ascii_lower(utf8_of(name.stem())) != stem) continue;
    std::error_code ignored;
    if (!entry->is_regular_file(ignored)) continue;
    namesakes.push_back(path.substr(0, last_part) + utf8_of(name));
  }
  std::sort(namesakes.begin(), namesakes.end());
  return namesakes;
}

bool create_directory_path(const std::string& path) {
  std::error_code failure;
  const bool made = fs::create_directories(path_of(path), failure);
  if (!failure) return made;
  const std::string start = "Verzeichnis " + path + " kann nicht angelegt werden: ";
  if (std::optional<std::string> obstacle = obstacle_in_folders_of(path)) error(start + *obstacle);
  std::error_code ignored;
  const fs::file_status own = fs::symlink_status(path_of(path), ignored);
  if (fs::is_symlink(own)) {
    if (std::optional<std::string> obstacle = obstacle_at(path)) error(start + *obstacle);
  } else if (fs::exists(own) && !fs::is_directory(own)) {
    error(start + "eine Datei dieses Namens ist im Weg");
  }
  error(start + system_error_text(failure));
}

void remove_empty_directory(const std::string& path) {
  std::error_code ignored;
  if (fs::is_empty(path_of(path), ignored) && !ignored) fs::remove(path_of(path), ignored);
}

}  // namespace lastschrift
