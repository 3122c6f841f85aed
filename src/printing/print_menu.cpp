/*
 * Handles two menu commands of the main form that output the whole database's statement: N32Click
 * shows a print preview and N33Click saves a PDF. Both stop with a warning unless a database is
 * open, take the file name and date from headerOf, and show a progress window whose callback can
 * cancel the printing. The preview prints anew on each request, while the PDF is written once.
 */
#include "main_window/tform1.h"

#include "platform/clock.h"
#include "platform/event_handlers.h"
#include "platform/file_dialog.h"
#include "platform/local_path.h"
#include "printing/pdf_output.h"
#include "printing/progress_window.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vorsel {

namespace {

const MessageTexts& textsOf(UiLanguage language)
{
    return language == UiLanguage::English ? englishMessages() : russianMessages();
}

SheetHeader headerOf(const TForm1& form)
{
    return {QFileInfo(form.CurrentFileName()).fileName(), Clock::now().date().toString(QStringLiteral("dd.MM.yyyy"))};
}

QString cancelText(UiLanguage language)
{
    return language == UiLanguage::English ? QStringLiteral("Cancel") : QString::fromUtf8("Отмена");
}

} // namespace

void TForm1::N32Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    useSheetPage(printer);
    printer.setDocName(QFileInfo(CurrentFileName()).fileName());
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    const UiLanguage lang = language();
    // Taken once and captured by value, so repeated passes of one preview carry the same date,
    // even past midnight.
    const SheetHeader header = headerOf(*this);
    // The preview asks for the pages whenever its page setup changes, and again to print them. The handler wrapper
    // drops the signal's printer, so the connection runs the wrapped handler itself.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, lang, header](QPrinter* device) {
        runHandler([&] {
            // The window and the sheets live for one pass, so each request lays the pages out
            // again for the page setup the device has by then.
            ProgressWindow window(this, text(&MessageTexts::printProgress), cancelText(lang));
            InventorySheets sheets(XMLDocument1, SheetWords::from(textsOf(lang)), header);
            sheets.print(device, window.progress());
        });
    });
    preview.exec();
}

void TForm1::N33Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (SaveDialog3->fileName().isEmpty()) {
        const QFileInfo info(CurrentFileName());
        // completeBaseName drops just the last suffix, so stock.main.xml suggests stock.main.pdf,
        // in the database's own folder.
        SaveDialog3->setFileName(info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf")));
    }
    if (!SaveDialog3->execute(this))
        return;
    const UiLanguage lang = language();
    ProgressWindow window(this, text(&MessageTexts::printProgress), cancelText(lang));
    if (!writeInventoryPdf(XMLDocument1, localPath(SaveDialog3->fileName()), SheetWords::from(textsOf(lang)),
                           headerOf(*this), window.progress()))
        return;
    // Reached after a complete write; a cancelled one has returned above and leaves the status
    // text alone.
    setStatusText(0, text(&MessageTexts::pdfSaved));
}

} // namespace vorsel
