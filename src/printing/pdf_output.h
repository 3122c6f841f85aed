#pragma once

#include "document/inventory_database.h"
#include "printing/inventory_sheets.h"

#include <string>

class QPagedPaintDevice;

namespace vorsel {

// A4 with margins of 15 mm, as every sheet is printed.
void useSheetPage(QPagedPaintDevice& device);

// Writes the sheets the request asks for as a PDF file at `path`, replacing a file there atomically as a database
// save does; `fileName` is the database's, for the footers. The text stays extractable, in DejaVu Sans embedded.
// Returns false when `progress` cancelled: then no file is written and an existing one is left as it was.
// Throws FileWriteError when the file cannot be written.
bool writeInventoryPdf(const InventoryDatabase& database, const std::string& path, const SheetWords& words,
                       const QString& fileName, const SheetRequest& request, const SheetProgress& progress = {});

// The same for the statement of the whole database, dated with the header's text.
bool writeInventoryPdf(const InventoryDatabase& database, const std::string& path, const SheetWords& words,
                       const SheetHeader& header, const SheetProgress& progress = {});

} // namespace vorsel
