#pragma once

#include "document/inventory_database.h"
#include "printing/inventory_sheets.h"

#include <string>

class QPagedPaintDevice;

namespace vorsel {

// A4 with margins of 15 mm, as every sheet is printed.
void useSheetPage(QPagedPaintDevice& device);

// Writes the inventory sheets as a PDF file at `path`, replacing a file there atomically as a database save does.
// Returns false when `progress` cancelled: then no file is written and an existing one is left as it was.
// Throws DatabaseError when the file cannot be written.
bool writeInventoryPdf(const InventoryDatabase& database, const std::string& path, const SheetWords& words,
                       const SheetHeader& header, const SheetProgress& progress = {});

} // namespace vorsel
