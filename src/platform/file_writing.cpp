// The failure line and the fresh temporary names shared by the systems' file replacement.
#include "platform/file_writing.h"

#include <cerrno>
#include <optional>
#include <random>

#include "base/failure.h"
#include "platform/directory.h"
#include "platform/interruption.h"
#include "platform/system_error.h"

namespace lastschrift {
namespace {

// Ends a failed write with one line naming the output file and the reason, and finds an unused
// temporary name by passing randomly suffixed ones to the caller's `make`.
constexpr int NAME_ATTEMPTS = 100;

std::string random_suffix(std::mt19937_64& random) {
  constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  // sizeof counts the closing null character; the - 1 keeps the index within the 62 letters and
  // digits.
  for (int i = 0; i < 6; ++i) suffix += LETTERS[random() % (sizeof LETTERS - 1)];
  return suffix;
}

}  // namespace

void fail_writing(const std::string& path, int error_number) {
  std::optional<std::string> reason;
  if (error_number == ENOTDIR || error_number == ENOENT) reason = obstacle_in_folders_of(path);
  error("Ausgabedatei " + path +
        " kann nicht geschrieben werden: " + (reason ? *reason : system_error_text(error_number)));
}

int make_under_fresh_name(const std::string& prefix,
                          const std::function<int(const std::string& name)>& make,
                          std::string& made) {
  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    const std::string name = prefix + random_suffix(random);
    // Remembered before `make` runs, so that an interruption right after the file's creation
    // already finds its name.
    remember_file_to_remove(name);
    const int failure = make(name);
    if (failure == 0) {
      made = name;
      return 0;
    }
    // After EEXIST the name belongs to a file not made here, which an interruption must not
    // remove.
    forget_file_to_remove();
    if (failure != EEXIST) return failure;
  }
  return EEXIST;
}

}  // namespace lastschrift
