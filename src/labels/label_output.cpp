/*
 * Sends the label sheets and the calibration page to a printer, a PDF file or a print preview.
 * Each route sets the device to the label page before painting begins on it, then leaves the
 * drawing to the functions of label_sheets. A PDF is painted inside the callback of the atomic
 * writer, and a cancelled run leaves that callback as an exception. A preview holds a paint
 * function and runs it each time the dialog asks for pages.
 */
#include "labels/label_output.h"

#include "platform/forwarding_device.h"

#include "files/atomic_write.h"
#include "platform/event_handlers.h"
#include "printing/progress_window.h"

#include <QIODevice>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vorsel {

namespace {

// Carries a cancel out through writeFileAtomically, so that the write ends by an exception and not
// as a finished file. It does not get past writePdf.
struct Cancelled
{
};

// Writes a PDF of A4 label pages through the atomic writer; false when `paint` says it was cancelled.
bool writePdf(const std::string& path, const QString& title, const std::function<bool(QPdfWriter&)>& paint)
{
    try {
        writeFileAtomically(path, LinkHandling::WriteThrough, [&](ByteSink& writer) {
            // Declared before the PDF writer that writes into it, so that it is destroyed after
            // it.
            ForwardingDevice device(writer);
            device.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&device);
            // Fine enough that a 0.25 mm bar keeps its width to a few per cent.
            pdf.setResolution(1200);
            pdf.setTitle(title);
            pdf.setCreator(QString::fromUtf8("Ворсель"));
            // Set before `paint` begins its painter, so that the first page already has this
            // layout.
            useLabelPage(pdf);
            if (!paint(pdf))
                throw Cancelled();
        });
    } catch (const Cancelled&) {
        // Only a cancel becomes false; an error in writing passes on to the caller.
        return false;
    }
    return true;
}

void useLabelPrinter(QPrinter& printer)
{
    // Label positions are measured from the paper's corner, not from the printable area's.
    printer.setFullPage(true);
    useLabelPage(printer);
}

} // namespace

bool printLabels(QPrinter& printer, const InventoryDatabase& database, const LabelRequest& request,
                 const LabelProgress& progress)
{
    useLabelPrinter(printer);
    return paintLabelSheets(printer, database, request, progress);
}

bool writeLabelsPdf(const InventoryDatabase& database, const std::string& path, const LabelRequest& request,
                    const LabelProgress& progress)
{
    return writePdf(path, LabelTexts::of(request.language).pdfDialogTitle,
                    [&](QPdfWriter& pdf) { return paintLabelSheets(pdf, database, request, progress); });
}

void printCalibrationPage(QPrinter& printer, const LabelFormat& format, QPointF offset, UiLanguage language)
{
    useLabelPrinter(printer);
    paintCalibrationPage(printer, format, offset, language);
}

void writeCalibrationPdf(const std::string& path, const LabelFormat& format, QPointF offset, UiLanguage language)
{
    const QString title = LabelTexts::of(language).calibrationTitle.arg(
        formatName(format.columns, format.rows, format.labelWidth, format.labelHeight, language));
    writePdf(path, title, [&](QPdfWriter& pdf) {
        paintCalibrationPage(pdf, format, offset, language);
        // This page has no progress to cancel it, so the file is always completed and writePdf's
        // result is not needed.
        return true;
    });
}

namespace {

void runPreview(QWidget* parent, const QString& objectName, const std::function<void(QPrinter&)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set here so that the preview opens with the label page; the paint functions set it again on
    // every request.
    useLabelPrinter(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(objectName);
    // The preview asks for the pages whenever its page setup changes, and again to print them.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* device) { runHandler([&] { paint(*device); }); });
    const PersonWait looking;
    // Returns only when the dialog is closed. Until then `paint`, held by reference, and the
    // caller's variables it refers to must stay alive, and they do.
    preview.exec();
}

} // namespace

void previewLabels(QWidget* parent, const InventoryDatabase& database, const LabelRequest& request)
{
    const LabelTexts& texts = LabelTexts::of(request.language);
    runPreview(parent, QStringLiteral("LabelPreviewDialog"), [&](QPrinter& printer) {
        // Made anew for each request, so every pass over the sheets has its own progress and
        // Cancel, and the window goes when the pass ends.
        ProgressWindow window(parent, texts.progress, texts.cancel);
        const SheetProgress progress = window.progress();
        // A cancel only ends this pass: the result is dropped and the preview stays open.
        printLabels(printer, database, request, progress);
    });
}

void previewCalibrationPage(QWidget* parent, const LabelFormat& format, QPointF offset, UiLanguage language)
{
    runPreview(parent, QStringLiteral("CalibrationPreviewDialog"),
               [&](QPrinter& printer) { printCalibrationPage(printer, format, offset, language); });
}

} // namespace vorsel
