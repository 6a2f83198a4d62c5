// One whole conversion, phase after phase.
#pragma once

namespace lastschrift {

// Runs every phase in the working directory and returns the exit status: 0 after the
// summary, 1 after the one "❌ " line of a failure.
int run();

}  // namespace lastschrift
