// Today's date as the browser's clock and time zone give it.
#include "platform/local_date.h"

#include <emscripten.h>

// YYYYMMDD as one number, from JavaScript's Date in the local time zone; 0 when the
// browser's clock gives no valid date.
EM_JS(int, browser_local_date, (), {
  const now = new Date();
  if (isNaN(now.getTime())) return 0;
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

namespace lastschrift {

std::optional<LocalDate> local_date_today() {
  const int date = browser_local_date();
  if (date <= 0) return std::nullopt;
  return LocalDate{date / 10000, date / 100 % 100, date % 100};
}

}  // namespace lastschrift
