// Finding a spreadsheet program's lock file beside the member list.
#include "debtors/list_lock.h"

#include <string_view>

#include "platform/file_identity.h"

namespace lastschrift {

std::optional<std::string> open_list_warning(const std::string& path) {
  // Both separators: a Windows path may use either, and a POSIX file name rarely holds '\'.
  const std::size_t separator = path.find_last_of("/\\");
  const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
  const std::string folder = path.substr(0, name_start);
  const std::string name = path.substr(name_start);
  if (name.empty()) return std::nullopt;

  static constexpr struct {
    std::string_view program;
    std::string_view prefix;
    std::string_view suffix;
  } LOCKS[] = {{"LibreOffice", ".~lock.", "#"}, {"Excel", "~$", ""}};
  for (const auto& lock : LOCKS) {
    const std::string lock_path =
        folder + std::string(lock.prefix) + name + std::string(lock.suffix);
    if (file_read_at(lock_path)) {
      return path + " ist noch in " + std::string(lock.program) +
             " geöffnet: was dort nicht gespeichert ist, fehlt in dieser Datei.";
    }
  }
  return std::nullopt;
}

}  // namespace lastschrift
