// A package whose parts are held in memory, for testing the sheet readers without a ZIP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure.h"
#include "tables/package_parts.h"

namespace lastschrift {

class MemoryPackage : public PackageParts {
 public:
  // The parts `parts` of the spreadsheet file `file`, as messages name it.
  explicit MemoryPackage(std::string file,
                         std::map<std::string, std::string, std::less<>> parts = {})
      : PackageParts(PackageName(std::move(file))), parts_(std::move(parts)) {}

  // Adds or replaces the part `name`.
  void put(std::string name, std::string content) { parts_[std::move(name)] = std::move(content); }
  void remove(std::string_view name) {
    if (auto found = parts_.find(name); found != parts_.end()) parts_.erase(found);
  }
  // Hands streamed parts on in pieces of at most this many bytes, so that readers meet
  // element and character boundaries inside a piece.
  void set_piece_size(std::size_t bytes) { piece_size_ = bytes; }
  // Called instead of the failure "Teil {name} ist zu groß" when a part is read with a limit
  // below its size (the part is then handed over whole); a fuzz target makes that a broken
  // invariant.
  void on_read_past_limit(std::function<void(const std::string& name)> react) {
    read_past_limit_ = std::move(react);
  }

  bool has(std::string_view name) const override { return parts_.find(name) != parts_.end(); }

  std::uint64_t declared_size(std::string_view name) const override {
    const auto found = parts_.find(name);
    return found == parts_.end() ? 0 : found->second.size();
  }

  std::optional<std::string> read(std::string_view name, std::size_t limit) const override {
    const auto found = parts_.find(name);
    if (found == parts_.end()) return std::nullopt;
    if (found->second.size() > limit) {
      if (read_past_limit_) {
        read_past_limit_(found->first);
      } else {
        error("Teil " + found->first + " ist zu groß");
      }
    }
    return found->second;
  }

  bool stream(std::string_view name, const PieceConsumer& consume) const override {
    const auto found = parts_.find(name);
    if (found == parts_.end()) return false;
    const std::string_view content = found->second;
    for (std::size_t pos = 0; pos < content.size(); pos += piece_size_) {
      consume(content.substr(pos, piece_size_));
    }
    return true;
  }

 private:
  std::map<std::string, std::string, std::less<>> parts_;
  std::size_t piece_size_ = 4096;
  std::function<void(const std::string& name)> read_past_limit_;
};

}  // namespace lastschrift
