#pragma once

#include "spreadsheet/sheet_table.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorsel {

// What an XLSX import takes at most. A workbook past any of them is refused before the database is touched: a zip
// bomb by its unpacked size (counted as the parts are unpacked, whatever the archive declares), a huge sheet by its
// cells.
struct XlsxLimits
{
    std::uint64_t fileBytes = std::uint64_t(512) << 20;
    std::uint64_t unpackedBytes = std::uint64_t(1) << 30;
    std::uint64_t cells = std::uint64_t(kCsvColumnCount) << 20; // all the rows a sheet has, in eight columns
};

// Reads the first sheet of an XLSX workbook as an inventory spreadsheet: its first row that holds anything is the
// header, named as in a CSV file; rows keep the numbers the sheet gives them. Text cells (shared, inline, or a
// formula's text) come as their text, other cells as the text of their value; a cell's formula itself is never
// used. Throws SpreadsheetError (NotZip, BrokenArchive, FileTooLarge, UnpackedTooLarge, TooManyCells, BrokenXml,
// NoWorksheet, MissingColumns, Empty), DatabaseError (Load) when the file cannot be read at all, and
// SpreadsheetCancelled.
std::shared_ptr<const SheetTable> readXlsxFile(const std::string& path, const SpreadsheetProgress& progress = {},
                                               const XlsxLimits& limits = {});

} // namespace vorsel
