// The German words for the errno values that file operations report, shared by the
// implementations of system_error_text on every system.
#pragma once

namespace lastschrift {

// The German text for the errno value `error_number`, or nullptr for one without a text.
const char* errno_text(int error_number);

}  // namespace lastschrift
