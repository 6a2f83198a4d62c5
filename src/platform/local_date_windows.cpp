// Today's local date through GetLocalTime, which knows the computer's time zone.
#include "platform/local_date.h"

#include "platform/windows_support_windows.h"

namespace lastschrift {

std::optional<LocalDate> local_date_today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  if (now.wYear == 0) return std::nullopt;
  return LocalDate{now.wYear, now.wMonth, now.wDay};
}

}  // namespace lastschrift
