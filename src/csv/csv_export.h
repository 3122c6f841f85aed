#pragma once

#include "document/inventory_database.h"
#include "document/work_progress.h"
#include "spreadsheet/sheet_columns.h"

#include <string>

namespace vorsel {

// Appends one field as RFC 4180 wants it: quoted, with its quotes doubled, when it holds the delimiter `;`, a quote, a
// line break, or a blank at either end (which spreadsheets would otherwise drop); as it is otherwise. A value that
// begins with `=`, `+`, `-`, `@`, tab or CR, possibly after apostrophes, gets one apostrophe in front, so that no
// spreadsheet runs it as a formula; the import takes that apostrophe away again.
void appendCsvField(std::string& out, const std::string& value);

// The whole database as a spreadsheet: a byte order mark, the header row in `language`, then one row per item with
// its room's four attributes first, rooms and items in their positional order; a room without items gives one row
// whose item fields are empty. UTF-8, fields separated by `;`, every row ending in CR LF. Only reads the tree.
std::string csvText(const InventoryDatabase& database, CsvLanguage language);

// Writes csvText() to `path`, replacing the file atomically as a database save does. Throws FileWriteError; and
// WorkCancelled, leaving the file as it was, once `progress` (when given) is cancelled. Tells `progress` how many
// rooms are written.
void exportCsv(const InventoryDatabase& database, const std::string& path, CsvLanguage language,
               WorkProgress* progress = nullptr);

} // namespace vorsel
