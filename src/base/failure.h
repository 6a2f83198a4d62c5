// The program's one failure channel: a check that ends the run throws Failure,
// and the top of the program prints it as the single "❌ " line.
#pragma once

#include <stdexcept>
#include <string>

namespace lastschrift {

// The failure that ends the run; what() is the German message without the prefix.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the run with `message`: throws Failure, never returns.
[[noreturn]] void error(const std::string& message);

}  // namespace lastschrift
