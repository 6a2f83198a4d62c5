// The worker thread, through the C++ library's own threads on every system.
#include "platform/worker_thread.h"

#include <system_error>
#include <utility>

namespace lastschrift {

std::optional<WorkerThread> WorkerThread::start(std::function<void()> work) {
  try {
    return WorkerThread(std::thread(std::move(work)));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

WorkerThread::~WorkerThread() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace lastschrift
