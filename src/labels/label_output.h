#pragma once

#include "labels/label_sheets.h"

#include <string>

class QPrinter;
class QWidget;

namespace vorsel {

// "Печать этикеток…" after its dialog: the sheets onto a printer, whose page is set up here (A4, full page).
bool printLabels(QPrinter& printer, const InventoryDatabase& database, const LabelRequest& request,
                 const LabelProgress& progress = {});

// "Этикетки в PDF…" after its dialogs: the sheets as a PDF file at `path`, replacing a file there atomically as a
// database save does. Returns false when `progress` cancelled: then no file is written and an existing one is left
// as it was. Throws FileWriteError when the file cannot be written.
bool writeLabelsPdf(const InventoryDatabase& database, const std::string& path, const LabelRequest& request,
                    const LabelProgress& progress = {});

// The calibration page onto a printer, or as a PDF (atomically, as above).
void printCalibrationPage(QPrinter& printer, const LabelFormat& format, QPointF offset, UiLanguage language);
void writeCalibrationPdf(const std::string& path, const LabelFormat& format, QPointF offset, UiLanguage language);

// Qt's print preview of the label sheets, with a progress window and Cancel while they are made; from the preview
// they go to a printer or a PDF. `parent` is the window the preview belongs to.
void previewLabels(QWidget* parent, const InventoryDatabase& database, const LabelRequest& request);

// Qt's print preview of the calibration page.
void previewCalibrationPage(QWidget* parent, const LabelFormat& format, QPointF offset, UiLanguage language);

} // namespace vorsel
