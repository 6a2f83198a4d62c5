// Tests that kept texts stay intact however many and however long they are.
#include "debtors/text_store.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lastschrift {
namespace {

TEST(TextStore, KeepsEveryTextIntactAcrossBlocksAndMoves) {
  TextStore store;
  store.reserve(1000);
  std::vector<std::pair<std::string, std::string_view>> kept;
  // 3 MiB is more than the 2 MiB due for the next block, so this text gets a block of exactly its
  // size.
  const std::string long_text(3 << 20, 'x');
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'a');
    if (i == 5000) text = long_text;
    kept.emplace_back(text, store.keep(text));
  }
  // The views taken before stay valid, because the move hands over the blocks without copying
  // them.
  TextStore moved = std::move(store);
  moved.keep("after the move");
  // Compared only now, so that a text overwritten by a later one would show.
  for (const auto& [original, copy] : kept) ASSERT_EQ(copy, original);
  EXPECT_TRUE(moved.keep("").empty());
}

TEST(TextStore, KeepsTextsTogetherOneAfterTheOther) {
  TextStore store;
  const std::string long_text((1 << 20) + 1, 'y');  // beyond the first block
  for (const std::string& first : {std::string("ab"), long_text}) {
    // The last text is built with its length, as a plain "\0" literal would count as empty.
    const char* together = store.keep_together({first, "", "cde", std::string("\0", 1)});
    EXPECT_EQ(std::string_view(together, first.size() + 4), first + "cde" + std::string("\0", 1));
  }
}

}  // namespace
}  // namespace lastschrift
