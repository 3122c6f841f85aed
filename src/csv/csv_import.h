#pragma once

#include "csv/csv_reader.h"
#include "document/inventory_database.h"
#include "spreadsheet/import_plan.h"

#include <memory>
#include <string>
#include <vector>

namespace vorsel {

// A refused row, as the report names it.
struct CsvSkippedRow
{
    using Reason = ImportRefusal;

    long line = 0; // the spreadsheet's row number
    std::string number; // the row's inventory number, empty when it has none
    Reason reason = Reason::WrongFieldCount;
};

// What an import without a preview did: the summary of what changed and the rows refused.
struct CsvImportReport : ImportSummary
{
    std::vector<CsvSkippedRow> skipped; // in the order of the file
};

// The refused rows of a plan, in the order of the file.
std::vector<CsvSkippedRow> refusedRows(const ImportPlan& plan);

// Plans the import of `table` and applies every row that would change something (the preview's first selection):
// new rooms and items are added, changed ones changed or moved, as applyImport() does. For callers without a
// preview: tools, benchmarks and tests.
CsvImportReport importCsv(InventoryDatabase& database, std::shared_ptr<const SheetTable> table);

// Reads the file whole and imports it as importCsv() does; the tree is only touched once the whole file has been
// read. Throws DatabaseError (Load) when the file cannot be read and SpreadsheetError when it is no inventory
// spreadsheet.
CsvImportReport importCsvFile(InventoryDatabase& database, const std::string& path);

} // namespace vorsel
