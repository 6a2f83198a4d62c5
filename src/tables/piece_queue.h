// Pieces of a part handed from the thread that unpacks it to the thread that parses it, a
// few at a time, with whatever ends the unpacking kept in its place after the last piece.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lastschrift {

class PieceQueue {
 public:
  // Thrown by push() once the taker has given up, to end the unpacking thread's work.
  struct Abandoned {};

  // Room for this many pieces waiting at once.
  static constexpr std::size_t CAPACITY = 16;

  // Adds a copy of `piece`, waiting while the queue is full; throws Abandoned once abandon()
  // was called.
  void push(std::string_view piece);
  // No more pieces will come: `failure` (null when the part ended well) is what take() throws
  // after the last one.
  void close(std::exception_ptr failure) noexcept;

  // Moves the next piece into `piece` (whose buffer it keeps for a later push), waiting while
  // the queue is empty; false after the last one when the part ended well, the failure
  // given to close() when it did not.
  bool take(std::string& piece);
  // The taker needs nothing more: push() stops waiting and throws Abandoned.
  void abandon() noexcept;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> waiting_;
  std::vector<std::string> spare_;  // buffers of taken pieces, for the next ones
  bool closed_ = false;
  bool abandoned_ = false;
  std::exception_ptr failure_;
};

}  // namespace lastschrift
