// Today's local date through time and localtime_r.
#include "platform/local_date.h"

#include <ctime>

namespace lastschrift {

std::optional<LocalDate> local_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &local) == nullptr) {
    return std::nullopt;
  }
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace lastschrift
