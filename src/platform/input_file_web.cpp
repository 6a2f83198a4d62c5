// Input files in the page: the ones the user gave it, already in memory.
#include "platform/input_file.h"

#include <algorithm>
#include <cstring>

#include "platform/page_files.h"

namespace lastschrift {
namespace {

class PageReadableFile final : public ReadableFile {
 public:
  explicit PageReadableFile(const std::string& content) : content_(content) {}

  std::size_t read(char* data, std::size_t room) override {
    // position_ never passes the size, so the subtraction cannot wrap: 10 bytes read with room for
    // 8 give 8, then 2, then 0 as the end.
    const std::size_t taken = std::min(room, content_.size() - position_);
    std::memcpy(data, content_.data() + position_, taken);
    position_ += taken;
    return taken;
  }

  bool can_start_over() const override { return true; }
  void start_over() override { position_ = 0; }

  // Counts from position_, so the value shrinks as reading goes on.
  std::size_t expected_size() const override { return content_.size() - position_ + 1; }

 private:
  // Refers to the page's own string without copying it, so that string must outlive this reader
  // and stay unchanged.
  const std::string& content_;
  std::size_t position_ = 0;
};

}  // namespace

std::unique_ptr<ReadableFile> open_readable_file(const std::string& path) {
  const std::string* content = page_file(path);
  if (content == nullptr) return nullptr;
  return std::make_unique<PageReadableFile>(*content);
}

}  // namespace lastschrift
