#pragma once

#include "platform/ui_language.h"
#include "stocktaking/stocktake_report.h"

#include <functional>
#include <string>

class QPagedPaintDevice;
class QWidget;

namespace vorsel {

enum class StocktakeSheet {
    InventoryList, // "Инвентаризационная опись": every item of the scope with what was found
    Discrepancies, // "Сличительная ведомость": missing, found in another room, surplus, ticked by hand
};

// Told how far the work is (done of total steps); returning false cancels it.
using StocktakeProgress = std::function<bool(int done, int total)>;

// Prints the sheet onto the device, A4 with margins of 15 mm set on it first. Every page has the database's name and
// the date in its header and "page N of M" in its footer; a table that runs over continues with its column heads,
// a long value wraps within its cell and nothing is cut; the totals and signatures are never alone on a page.
// False when `progress` cancelled.
bool printStocktakeSheet(QPagedPaintDevice* device, const StocktakeReport& report, StocktakeSheet sheet,
                         UiLanguage language, const StocktakeProgress& progress = {});

// The sheet as a PDF file the user chose, replacing it atomically. False when `progress` cancelled: then no file is
// written and an existing one stays as it was. Throws FileWriteError.
bool writeStocktakeSheetPdf(const std::string& path, const StocktakeReport& report, StocktakeSheet sheet,
                            UiLanguage language, const StocktakeProgress& progress = {});

// The sheet in Qt's print preview (object name "StocktakePrintPreview"), printed from there, with the progress
// window while the pages are made.
void previewStocktakeSheet(QWidget* parent, const StocktakeReport& report, StocktakeSheet sheet, UiLanguage language);

} // namespace vorsel
