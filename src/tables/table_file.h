// Reading the member list's file as a table, whichever format it has.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tables/table.h"
#include "tables/text_table.h"

namespace lastschrift {

// Reads the list at `path` and hands its rows to `visit` (see read_table). Ends the run
// with "CSV-Datei {path} kann nicht geöffnet werden" when it cannot be opened. A text list
// is read from its file piece by piece (see read_text_table), never held whole, unless it
// comes through a pipe; a spreadsheet is read whole.
TableName read_table_file(const std::string& path, const RowVisitor& visit,
                          std::span<const std::string_view> header_names = {},
                          std::size_t piece_bytes = TEXT_PIECE_BYTES);

// Reads the list in `bytes`, named `file_name` in messages, as the table its content shows,
// whatever the file's name: a ZIP package holding an OpenDocument spreadsheet (see read_ods)
// or an OOXML workbook (see read_xlsx), else tab-separated UTF-8 text (see
// read_text_table). An OLE compound file (an old .xls, or a workbook saved with a password)
// and a ZIP package that holds no spreadsheet are refused. Returns how messages name it.
// With `header_names`, a spreadsheet's rows are those of its first visible sheet whose header
// row holds them all (see HeaderSearch); a text list's header is always its first line.
// A text list is read `piece_bytes` at a time, as from a file.
TableName read_table(std::string bytes, std::string_view file_name, const RowVisitor& visit,
                     std::span<const std::string_view> header_names = {},
                     std::size_t piece_bytes = TEXT_PIECE_BYTES);

}  // namespace lastschrift
