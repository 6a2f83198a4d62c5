// Creating folders, through std::filesystem on every system.
#include "platform/directory.h"

#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "platform/system_error.h"

namespace lastschrift {

void create_directory_path(const std::string& path) {
  std::error_code failure;
  std::filesystem::create_directories(path, failure);
  if (!failure) return;
  const std::string start = "Verzeichnis " + path + " kann nicht angelegt werden: ";
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored) && !std::filesystem::is_directory(path, ignored)) {
    error(start + "eine Datei dieses Namens ist im Weg");
  }
  error(start + system_error_text(failure));
}

}  // namespace lastschrift
