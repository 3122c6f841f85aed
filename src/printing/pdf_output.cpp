/*
 * Turns inventory sheets into an A4 PDF file. Both public writers build an InventorySheets, pick
 * the document title and hand over to writePdf, which prints through a device that forwards the
 * PDF's bytes to the atomic file writer. Cancelling travels back as an exception and comes out as
 * false, while other exceptions pass through to the caller.
 */
#include "printing/pdf_output.h"

#include "platform/forwarding_device.h"

#include "files/atomic_write.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace vorsel {

namespace {

// Thrown inside the write callback to abandon the file being written; writePdf catches it and
// reports false.
struct Cancelled
{
};

} // namespace

void useSheetPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
}

namespace {

bool writePdf(InventorySheets& sheets, const std::string& path, const QString& title, const SheetProgress& progress)
{
    try {
        writeFileAtomically(path, LinkHandling::WriteThrough, [&](ByteSink& writer) {
            // Declared before the QPdfWriter and so destroyed after it: the writer's target stays
            // valid for as long as the writer exists.
            ForwardingDevice device(writer);
            device.open(QIODevice::WriteOnly);
            QPdfWriter pdf(&device);
            // At 600 dots per inch a margin of 15 mm is about 354 dots.
            pdf.setResolution(600);
            pdf.setTitle(title);
            pdf.setCreator(QString::fromUtf8("Ворсель"));
            useSheetPage(pdf);
            if (!sheets.print(&pdf, progress))
                throw Cancelled();
        });
    } catch (const Cancelled&) {
        return false;
    }
    return true;
}

} // namespace

bool writeInventoryPdf(const InventoryDatabase& database, const std::string& path, const SheetWords& words,
                       const QString& fileName, const SheetRequest& request, const SheetProgress& progress)
{
    InventorySheets sheets(database, words, fileName, request);
    return writePdf(sheets, path, InventorySheets::title(words, request.form) + QStringLiteral(" — ") + fileName,
                    progress);
}

bool writeInventoryPdf(const InventoryDatabase& database, const std::string& path, const SheetWords& words,
                       const SheetHeader& header, const SheetProgress& progress)
{
    InventorySheets sheets(database, words, header);
    return writePdf(sheets, path, header.fileName, progress);
}

} // namespace vorsel
