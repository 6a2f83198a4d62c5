// For tests: the message with which an action ends the run.
#pragma once

#include <string>

#include "base/failure.h"

namespace lastschrift {

// The message of the Failure that `action` ends with, or "(kein Fehler)" when it returns.
template <typename Action>
std::string failure_of(Action action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "(kein Fehler)";
}

}  // namespace lastschrift
