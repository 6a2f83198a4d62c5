// Whether a spreadsheet program still holds the member list open, by the lock file it
// leaves beside the file while it is open.
#pragma once

#include <optional>
#include <string>

namespace lastschrift {

// The warning for the end of a run when a lock file for the list at `path` lies beside it:
// LibreOffice's ".~lock.{name}#" or Excel's "~${name}". "mitglieder.ods ist noch in
// LibreOffice geöffnet: was dort nicht gespeichert ist, fehlt in dieser Datei."; nullopt
// when there is none.
std::optional<std::string> open_list_warning(const std::string& path);

}  // namespace lastschrift
