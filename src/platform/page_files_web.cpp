// The page's files, kept in memory for the one run of this module instance.
#include "platform/page_files.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

namespace lastschrift {
namespace {

struct GivenFile {
  std::uint64_t number = 0;
  std::string content;
};

std::map<std::string, GivenFile>& given_files() {
  static std::map<std::string, GivenFile> files;
  return files;
}

std::uint64_t files_given = 0;
std::string document_being_written;
std::optional<PageDocument> written_document;

// "./a//b" and "a/b" name the same file, as they would on a disk.
std::string plain_path(const std::string& path) {
  std::string plain;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (!part.empty() && part != ".") plain += (plain.empty() ? "" : "/") + part;
    start = end + 1;
  }
  return plain;
}

// The folder lookups (platform/directory.h: what stands at a path, the files beside it) go
// through std::filesystem, which in the page is emscripten's file system in memory. Each
// given file's name stands there too, empty, so that those lookups see the folder the
// console program would see; its bytes are read from given_files() alone.
void stand_in_for(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path file(path);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream{file};
}

}  // namespace

void give_page_file(const std::string& path, std::string content) {
  const std::string plain = plain_path(path);
  GivenFile& file = given_files()[plain];
  file.number = ++files_given;
  file.content = std::move(content);
  stand_in_for(plain);
}

const std::string* page_file(const std::string& path) {
  const auto found = given_files().find(plain_path(path));
  return found == given_files().end() ? nullptr : &found->second.content;
}

std::uint64_t page_file_number(const std::string& path) {
  const auto found = given_files().find(plain_path(path));
  return found == given_files().end() ? 0 : found->second.number;
}

void start_page_document() {
  document_being_written.clear();
}

std::string& page_document_being_written() {
  return document_being_written;
}

void keep_page_document(const std::string& path) {
  written_document = PageDocument{path, std::move(document_being_written)};
  document_being_written = std::string();
}

void drop_page_document() {
  document_being_written = std::string();
}

const std::optional<PageDocument>& written_page_document() {
  return written_document;
}

}  // namespace lastschrift
