#include "main_window/tform1.h"

#include "csv/csv_export.h"
#include "csv/csv_import.h"
#include "csv/import_report.h"
#include "language/texts.h"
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

CsvLanguage csvLanguage(UiLanguage language)
{
    return language == UiLanguage::English ? CsvLanguage::English : CsvLanguage::Russian;
}

// A first export is offered under the database's own name.
void offerNameOfDatabase(FileDialog& dialog, const QString& database, const char* extension)
{
    if (!dialog.fileName().isEmpty())
        return;
    const QFileInfo info(database);
    dialog.setFileName(info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(extension)));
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
    const SheetHeader header{QFileInfo(CurrentFileName()).fileName(),
                             Clock::now().date().toString(QStringLiteral("dd.MM.yyyy"))};
    // The preview asks for the pages whenever its page setup changes, and again to print them. The handler wrapper
    // drops the signal's printer, so the connection runs the wrapped handler itself.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, lang, header](QPrinter* device) {
        runHandler([&] {
            ProgressWindow window(this, text(&MessageTexts::printProgress), cancelText(lang));
            InventorySheets sheets(database(), SheetWords::from(m_texts.messages()), header);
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
    offerNameOfDatabase(*SaveDialog3, CurrentFileName(), "pdf");
    if (!SaveDialog3->execute(this))
        return;
    const SheetHeader header{QFileInfo(CurrentFileName()).fileName(),
                             Clock::now().date().toString(QStringLiteral("dd.MM.yyyy"))};
    ProgressWindow window(this, text(&MessageTexts::printProgress), cancelText(language()));
    if (!writeInventoryPdf(database(), localPath(SaveDialog3->fileName()), SheetWords::from(m_texts.messages()),
                           header, window.progress()))
        return;
    setStatusText(0, text(&MessageTexts::pdfSaved));
}

void TForm1::N34Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    offerNameOfDatabase(*SaveDialog4, CurrentFileName(), "csv");
    if (!SaveDialog4->execute(this))
        return;
    exportCsv(database(), localPath(SaveDialog4->fileName()), csvLanguage(language()));
    setStatusText(0, text(&MessageTexts::csvExported));
}

void TForm1::N35Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (!OpenDialog2->execute(this))
        return;
    const QString path = OpenDialog2->fileName();
    const MessageTexts& texts = m_texts.messages();
    CsvImportReport report;
    {
        const Session::Step step(m_session, {StepLabel::Kind::Import, QFileInfo(path).fileName().toStdString()});
        try {
            report = importCsvFile(database(), localPath(path));
        } catch (const CsvError& error) {
            MessageBox::warning(this, unreadableCsvText(error, path, texts), language());
            return;
        } catch (const DatabaseError& error) {
            // The file could not be read at all; the tree is only touched once it has been.
            if (error.operation() != DatabaseError::Operation::Load)
                throw;
            MessageBox::warning(this,
                                QString::fromUtf8(texts.csvUnreadable).arg(path) + QLatin1Char('\n')
                                    + QString::fromUtf8(texts.errorReason).arg(QString::fromStdString(error.reason())),
                                language());
            return;
        }
        // One change: one save, one rebuild of the lists.
        autoSaveKeepingRoomsInStep();
        RefillRoomList();
        clearAllFields();
    }
    setStatusText(0, text(&MessageTexts::csvImported));
    MessageBox::show(this, report.skipped.empty() ? BoxIcon::Information : BoxIcon::Warning, BoxButtons::Ok,
                     importReportText(report, texts), language());
}

} // namespace vorsel
