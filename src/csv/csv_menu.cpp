/*
 * Runs the menu commands that export the open database as CSV and import a CSV file into it. Both
 * first require an open database and then a file chosen in a dialog; cancelling the dialog ends
 * the command with nothing changed. An import that fails to read its file ends in a warning box,
 * and only a successful one goes on to save and refresh the window.
 */
#include "main_window/tform1.h"

#include "csv/csv_export.h"
#include "csv/csv_import.h"
#include "csv/import_report.h"
#include "platform/file_dialog.h"
#include "platform/local_path.h"

#include <QDir>
#include <QFileInfo>

namespace vorsel {

namespace {

CsvLanguage csvLanguage(UiLanguage language)
{
    return language == UiLanguage::English ? CsvLanguage::English : CsvLanguage::Russian;
}

// A first export is offered under the database's own name.
void offerNameOfDatabase(FileDialog& dialog, const QString& database, const char* extension)
{
    // A name already in the dialog is kept.
    if (!dialog.fileName().isEmpty())
        return;
    const QFileInfo info(database);
    // Only the last suffix is replaced, in the database's own folder: "store.old.xml" is offered
    // as "store.old.csv".
    dialog.setFileName(info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(extension)));
}

} // namespace

void TForm1::N34Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    offerNameOfDatabase(*SaveDialog4, CurrentFileName(), "csv");
    if (!SaveDialog4->execute(this))
        return;
    exportCsv(XMLDocument1, localPath(SaveDialog4->fileName()), csvLanguage(language()));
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
    const MessageTexts& texts = language() == UiLanguage::English ? englishMessages() : russianMessages();
    CsvImportReport report;
    // No progress callback is passed down, so reading cannot end in SpreadsheetCancelled and needs
    // no handler for it here.
    try {
        report = importCsvFile(XMLDocument1, localPath(path));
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
    AutoSaveKeepingRoomsInStep();
    RefillRoomList();
    clearAllFields();
    setStatusText(0, text(&MessageTexts::csvImported));
    // A single refused row is enough to turn the box into a warning, even when other rows were
    // imported.
    MessageBox::show(this, report.skipped.empty() ? BoxIcon::Information : BoxIcon::Warning, BoxButtons::Ok,
                     importReportText(report, texts), language());
}

} // namespace vorsel
