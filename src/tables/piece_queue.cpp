// The piece queue: one mutex, one condition for both sides.
#include "tables/piece_queue.h"

#include <utility>

namespace lastschrift {

void PieceQueue::push(std::string_view piece) {
  std::unique_lock lock(mutex_);
  // Being abandoned also ends the wait, since a taker that has given up makes no more room.
  changed_.wait(lock, [this] { return abandoned_ || waiting_.size() < CAPACITY; });
  if (abandoned_) throw Abandoned{};
  std::string buffer;
  // A buffer handed back by take() is reused, which saves an allocation when it is large enough.
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.assign(piece);
  waiting_.push_back(std::move(buffer));
  changed_.notify_all();
}

void PieceQueue::close(std::exception_ptr failure) noexcept {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  failure_ = std::move(failure);
  changed_.notify_all();
}

bool PieceQueue::take(std::string& piece) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !waiting_.empty() || closed_; });
  // Waiting pieces go out before the failure does: with two left at close(), the third take()
  // throws.
  if (waiting_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return false;
  }
  // The old buffer must be saved before the next piece is moved over it.
  if (piece.capacity() > 0) spare_.push_back(std::move(piece));
  piece = std::move(waiting_.front());
  waiting_.pop_front();
  changed_.notify_all();
  return true;
}

void PieceQueue::abandon() noexcept {
  const std::lock_guard lock(mutex_);
  abandoned_ = true;
  changed_.notify_all();
}

}  // namespace lastschrift
