#pragma once

#include "spreadsheet/sheet_table.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorsel {

// What a CSV file is refused for; the reasons CSV can give are the first five of SpreadsheetError's and
// MissingColumns and FileTooLarge.
using CsvError = SpreadsheetError;

// The largest CSV file an import reads. Its text, a compact index of its rows and the plan stay below twice the
// file's size; past this the file is refused before anything is read.
constexpr std::uint64_t kMaxCsvBytes = std::uint64_t(2) << 30;

// Makes the bytes UTF-8 text without a byte order mark, in place. A file holding any valid multi-byte UTF-8 sequence
// (a byte order mark counts) is UTF-8, and any byte that breaks UTF-8 in it is an error (InvalidUtf8) naming its row;
// a file with none is Windows-1251, converted in the same memory (NotWindows1251 for its one unused byte, 0x98).
// Plain ASCII is both and stays as it is.
void decodeCsvText(TextBuffer& bytes);

// Reads a CSV file's bytes as an inventory spreadsheet, by RFC 4180: the delimiter is the first line's most frequent
// one of `;`, `,` and tab (`;` when it has none); records end at CR LF, LF or CR outside quotes; a quoted field may
// hold delimiters, line breaks and doubled quotes; a quote inside an unquoted field is kept as it is. The first
// record that holds anything is the header, which must name the room number and the inventory number columns.
// A value beginning with an apostrophe that stands before `=`, `+`, `-`, `@`, tab or CR loses that one apostrophe,
// which the export puts there to keep spreadsheets from running the value as a formula. Rows are numbered as a
// spreadsheet numbers them: one per record, blank lines included. Throws SpreadsheetError or SpreadsheetCancelled.
std::shared_ptr<const SheetTable> readCsv(TextBuffer bytes, const SpreadsheetProgress& progress = {});
std::shared_ptr<const SheetTable> readCsv(const std::string& bytes, const SpreadsheetProgress& progress = {});

// The same for a file, refused (FileTooLarge) beyond kMaxCsvBytes. Throws DatabaseError (Load) naming the path and
// the system's reason when the file cannot be read, as for a database file.
std::shared_ptr<const SheetTable> readCsvFile(const std::string& path, const SpreadsheetProgress& progress = {});

} // namespace vorsel
