// The files of one conversion in the web page: those the user gave the page, held in
// memory, and the document the run writes, which goes back to the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lastschrift {

// Gives the run the file `path` (relative, as config.ini names it: "config.ini",
// "mitglieder.xlsx", "xsd/pain.008.001.08.xsd") with `content`; a file given before under
// that path is replaced.
void give_page_file(const std::string& path, std::string content);

// The file given under `path`, or nullptr. "./" parts and doubled slashes do not matter.
const std::string* page_file(const std::string& path);

// A number that tells the given files apart (from 1 on), or 0 when none is given at `path`.
std::uint64_t page_file_number(const std::string& path);

// The descriptor through which the output sink writes the document being made.
inline constexpr int PAGE_DOCUMENT_FILE = 1;

// The document being written: started empty by start_page_document, filled through
// write_to_file(PAGE_DOCUMENT_FILE, …), and handed to the page by keep_page_document under
// the path of OUT_FILE, or dropped again by drop_page_document.
void start_page_document();
std::string& page_document_being_written();
void keep_page_document(const std::string& path);
void drop_page_document();

// The document the run wrote: OUT_FILE's path and the bytes, or nullopt before that.
struct PageDocument {
  std::string path;
  std::string content;
};
const std::optional<PageDocument>& written_page_document();

}  // namespace lastschrift
