// A second thread of the process, for a step that can run alongside the caller's.
#pragma once

#include <functional>
#include <optional>
#include <thread>

namespace lastschrift {

// Runs `work` on a thread of its own; the destructor waits for it to end. `work` must not
// throw: it keeps what fails for the caller to take after the wait.
class WorkerThread {
 public:
  // A worker running `work`, or nullopt when the system gives no thread (a limit on
  // threads or on address space for its stack); the caller then does the work itself.
  static std::optional<WorkerThread> start(std::function<void()> work);

  WorkerThread(WorkerThread&&) = default;
  WorkerThread& operator=(WorkerThread&&) = delete;
  ~WorkerThread();

 private:
  explicit WorkerThread(std::thread thread) : thread_(std::move(thread)) {}

  std::thread thread_;
};

}  // namespace lastschrift
