#include "main_window/tform1.h"

#include "csv/csv_export.h"
#include "csv/csv_import.h"
#include "csv/csv_reader.h"
#include "csv/import_report.h"
#include "labels/label_dialog.h"
#include "labels/label_output.h"
#include "labels/label_settings.h"
#include "labels/label_texts.h"
#include "language/texts.h"
#include "platform/background_work.h"
#include "platform/clock.h"
#include "platform/event_handlers.h"
#include "platform/file_dialog.h"
#include "platform/list_box.h"
#include "platform/local_path.h"
#include "platform/modal_dialog.h"
#include "printing/pdf_output.h"
#include "printing/print_options_dialog.h"
#include "printing/progress_window.h"
#include "settings/settings_file.h"
#include "spreadsheet/import_plan.h"
#include "spreadsheet/import_preview.h"
#include "xlsx/xlsx_export.h"
#include "xlsx/xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <functional>
#include <optional>

namespace vorsel {

namespace {

CsvLanguage csvLanguage(UiLanguage language)
{
    return language == UiLanguage::English ? CsvLanguage::English : CsvLanguage::Russian;
}

// A first export is offered under the database's own name.
void offerNameOfDatabase(FileDialog& dialog, const QString& database, const char* extension, const char* suffix = "")
{
    if (!dialog.fileName().isEmpty())
        return;
    const QFileInfo info(database);
    dialog.setFileName(info.dir().filePath(info.completeBaseName() + QLatin1String(suffix) + QLatin1Char('.')
                                           + QLatin1String(extension)));
}

QString cancelText(UiLanguage language)
{
    return language == UiLanguage::English ? QStringLiteral("Cancel") : QString::fromUtf8("Отмена");
}

// Asks what to print and how, starting from the remembered choices, the room selected in the main window (-1 for
// none) and the date last chosen, which it updates; the choices are remembered as soon as they are confirmed.
std::optional<SheetRequest> askPrintOptions(QWidget* parent, const InventoryDatabase& database, int selectedRoom,
                                            QDate& date, const Texts& texts)
{
    PrintOptionsInput input;
    input.language = texts.language();
    input.rooms = roomCaptions(database);
    if (selectedRoom >= 0)
        input.selectedRooms.push_back(selectedRoom);
    input.persons = responsiblePersons(database);
    input.remembered = readSavedPrintChoices();
    input.remembered.date = date;
    input.today = Clock::now().date();
    std::optional<SheetRequest> request = PrintOptionsDialog::ask(parent, input);
    if (request) {
        date = request->date;
        savePrintChoices(*request, texts, parent);
    }
    return request;
}

// Asks what the labels are for and on which sheets, starting on the room selected in the main window (-1 for none,
// which starts on every room); the sheet options are remembered as soon as they are confirmed.
std::optional<LabelRequest> askLabelOptions(QWidget* parent, const InventoryDatabase& database, int selectedRoom,
                                            const Texts& texts)
{
    std::optional<int> selected;
    std::vector<int> chosen;
    if (selectedRoom >= 0) {
        selected = selectedRoom + 1;
        chosen.push_back(selectedRoom + 1);
    }
    LabelDialog dialog(texts.language(), labelRooms(database), selected, chosen, readSavedLabelSettings(), parent);
    dialog.setPersons(labelPersons(database));
    if (execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    saveLabelSettings(dialog.settings(), texts, parent);
    return dialog.request();
}

// Reads or plans a spreadsheet aside: it reports to the progress window, and stops, as any work stopped by Cancel,
// when the person cancels.
void spreadsheetWorkAside(const QString& label, const std::function<void(const SpreadsheetProgress&)>& work)
{
    runAside(label, Stopping::Safe, [&work](WorkProgress& progress) {
        try {
            work([&progress](qint64 done, qint64 total) {
                progress.setTotal(std::uint64_t(std::max<qint64>(total, 0)));
                progress.setDone(std::uint64_t(std::max<qint64>(done, 0)));
                return !progress.cancelled();
            });
            progress.throwIfCancelled();
        } catch (const SpreadsheetCancelled&) {
            throw WorkCancelled();
        }
    });
}

// Notes whether the session replaced its tree while it lives.
class TreeWatch
{
public:
    explicit TreeWatch(Session& session)
        : m_session(session)
        , m_key(session.treeReplaced.connect([this](bool) { replaced = true; }))
    {
    }
    ~TreeWatch() { m_session.treeReplaced.disconnect(m_key); }
    TreeWatch(const TreeWatch&) = delete;
    TreeWatch& operator=(const TreeWatch&) = delete;

    bool replaced = false;

private:
    Session& m_session;
    int m_key;
};

} // namespace

void TForm1::N32Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const std::optional<SheetRequest> request
        = askPrintOptions(this, database(), ListBox1->itemIndex(), m_printDate, m_texts);
    if (!request)
        return;
    QPrinter printer(QPrinter::HighResolution);
    useSheetPage(printer);
    const QString fileName = QFileInfo(CurrentFileName()).fileName();
    printer.setDocName(fileName);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    const UiLanguage lang = language();
    // The preview asks for the pages whenever its page setup changes, and again to print them. The handler wrapper
    // drops the signal's printer, so the connection runs the wrapped handler itself.
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview, [this, lang, fileName, request](QPrinter* device) {
            runHandler([&] {
                ProgressWindow window(this, text(&MessageTexts::printProgress), cancelText(lang));
                InventorySheets sheets(database(), SheetWords::from(m_texts.messages()), fileName, *request);
                sheets.print(device, window.progress());
            });
        });
    const PersonWait looking;
    preview.exec();
}

void TForm1::N33Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const std::optional<SheetRequest> request
        = askPrintOptions(this, database(), ListBox1->itemIndex(), m_printDate, m_texts);
    if (!request)
        return;
    offerNameOfDatabase(*SaveDialog3, CurrentFileName(), "pdf");
    if (!SaveDialog3->execute(this))
        return;
    ProgressWindow window(this, text(&MessageTexts::printProgress), cancelText(language()));
    if (!writeInventoryPdf(database(), localPath(SaveDialog3->fileName()), SheetWords::from(m_texts.messages()),
                           QFileInfo(CurrentFileName()).fileName(), *request, window.progress()))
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
    const std::string path = localPath(SaveDialog4->fileName());
    const CsvLanguage columns = csvLanguage(language());
    runAside(text(&MessageTexts::exportProgress), Stopping::Safe,
             [&](WorkProgress& progress) { exportCsv(database(), path, columns, &progress); });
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
    importSpreadsheet(OpenDialog2->fileName(), false);
}

void TForm1::N39Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    offerNameOfDatabase(*SaveDialog5, CurrentFileName(), "xlsx");
    if (!SaveDialog5->execute(this))
        return;
    const QString path = SaveDialog5->fileName();
    const CsvLanguage columns = csvLanguage(language());
    try {
        runAside(text(&MessageTexts::exportProgress), Stopping::Safe,
                 [&](WorkProgress& progress) { exportXlsx(database(), localPath(path), columns, &progress); });
    } catch (const XlsxExportError& error) {
        MessageBox::warning(this, xlsxExportErrorText(error, path, m_texts.messages()), language());
        return;
    }
    setStatusText(0, text(&MessageTexts::xlsxExported));
}

void TForm1::N40Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    if (!OpenDialog3->execute(this))
        return;
    importSpreadsheet(OpenDialog3->fileName(), true);
}

void TForm1::importSpreadsheet(const QString& path, bool xlsx)
{
    const MessageTexts& texts = m_texts.messages();
    // The whole file is read and planned before anything is shown or changed.
    std::shared_ptr<const SheetTable> table;
    const std::string file = localPath(path);
    try {
        spreadsheetWorkAside(text(&MessageTexts::importProgress), [&](const SpreadsheetProgress& progress) {
            table = xlsx ? readXlsxFile(file, progress) : readCsvFile(file, progress);
        });
    } catch (const SpreadsheetError& error) {
        MessageBox::warning(this, xlsx ? unreadableXlsxText(error, path, texts) : unreadableCsvText(error, path, texts),
                            language());
        return;
    } catch (const DatabaseError& error) {
        if (error.operation() != DatabaseError::Operation::Load)
            throw;
        MessageBox::warning(this,
                            QString::fromUtf8(xlsx ? texts.xlsxUnreadable : texts.csvUnreadable).arg(path)
                                + QLatin1Char('\n')
                                + QString::fromUtf8(texts.errorReason).arg(QString::fromStdString(error.reason())),
                            language());
        return;
    }
    // The preview is modal, but the database may still change behind it: a file changed on the disk is reloaded while
    // it is open. A plan made for the tree as it was would put its rows in the wrong places, so the file is then
    // planned and shown again.
    std::optional<ImportPlan> plan;
    std::optional<std::vector<bool>> selection;
    for (bool planned = false; !planned;) {
        spreadsheetWorkAside(text(&MessageTexts::importProgress), [&](const SpreadsheetProgress& progress) {
            plan = planImport(database(), table, progress);
        });
        const TreeWatch watch(m_session);
        selection = runImportPreview(this, database(), *plan, language());
        if (!selection)
            return;
        planned = !watch.replaced && plan->databaseChange() == database().changeCount();
    }
    CsvImportReport report;
    {
        // One change: one undo step, one save, one rebuild of the lists.
        const Session::Step step(m_session, {StepLabel::Kind::Import, QFileInfo(path).fileName().toStdString()});
        // Once begun, the import goes to its end: a tree with half the rows in it is no state to stop in.
        runAside(text(&MessageTexts::importProgress), Stopping::NotSafe, [&](WorkProgress&) {
            static_cast<ImportSummary&>(report) = applyImport(database(), *plan, *selection);
        });
        if (report.anything()) {
            autoSaveKeepingRoomsInStep();
            RefillRoomList();
            clearAllFields();
        }
    }
    report.skipped = refusedRows(*plan);
    if (!report.anything())
        setStatusText(0, text(&MessageTexts::spreadsheetImportedNothing));
    else
        setStatusText(0, text(xlsx ? &MessageTexts::xlsxImported : &MessageTexts::csvImported));
    MessageBox::show(this, report.skipped.empty() ? BoxIcon::Information : BoxIcon::Warning, BoxButtons::Ok,
                     importReportText(report, texts), language());
}

void TForm1::N41Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const std::optional<LabelRequest> request = askLabelOptions(this, database(), ListBox1->itemIndex(), m_texts);
    if (!request)
        return;
    previewLabels(this, database(), *request);
}

void TForm1::N42Click()
{
    if (!databaseOpen()) {
        showWarning(&MessageTexts::openFileFirst);
        return;
    }
    const std::optional<LabelRequest> request = askLabelOptions(this, database(), ListBox1->itemIndex(), m_texts);
    if (!request)
        return;
    // Not the sheets' name, so that labels do not replace the sheets' PDF unasked.
    offerNameOfDatabase(*SaveDialog6, CurrentFileName(), "pdf", "-labels");
    if (!SaveDialog6->execute(this))
        return;
    const LabelTexts& words = LabelTexts::of(language());
    ProgressWindow window(this, words.progress, words.cancel);
    if (!writeLabelsPdf(database(), localPath(SaveDialog6->fileName()), *request, window.progress()))
        return;
    setStatusText(0, words.pdfSaved);
}

} // namespace vorsel
