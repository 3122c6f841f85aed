/*
 * Exercises the print, PDF, label, CSV and Excel commands of the main window's menu, with the
 * dialogs answered from a script. Every test builds its own MainWindowFixture; those that need a
 * database write one from twoRooms into the fixture's folder and open it. A dialog runs inside the
 * call that triggers the command, so its answers are queued beforehand, in the order the dialogs
 * appear: print options, then the file dialog, then a message box. The outcome is read afterwards
 * from files, window texts and recorded dialogs. PDF files are turned back into text by the
 * external program pdftotext.
 */
#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "support/command_checks.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Room 20 is listed before room 10, so a test can tell the order as written from the order by
// number after opening. Only room 20 holds an item, so the word Колба on a sheet can only come
// from that room.
QByteArray twoRooms()
{
    return databaseText(ru("20,Кабинет химии,второй этаж,Петров:5,Колба,стекло,Иванов|10,Библиотека,,Сидорова"));
}

// Needs pdftotext on the search path. The last argument, a dash, sends the text to standard output
// instead of a file. If the program cannot be started the result is empty, so the callers' checks
// for expected words fail.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Confirms the print options dialog, as it starts, with its OK button.
void queuePrintOptionsOk()
{
    // This only queues the click, which happens once a command opens the dialog. It must therefore
    // be called before the command is triggered.
    DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class PrintMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void itemsStandBetweenSaveAsAndClose();
    void itemsNeedAnOpenDatabase_data();
    void itemsNeedAnOpenDatabase();
    void cancelledDialogsDoNothing_data();
    void cancelledDialogsDoNothing();
    void pdfIsWrittenWhereTheUserChose_data();
    void pdfIsWrittenWhereTheUserChose();
    void failedWritesNameTheirFile_data();
    void failedWritesNameTheirFile();
    void printShowsThePreview();
    void chosenOptionsShapeTheSheetsAndAreRemembered();
};

// Flattens the menu into a list of names, so that one comparison covers the order, the grouping
// and the absence of extra entries. It then follows the captions through both language switches
// and ends with the keyboard shortcut.
void PrintMenuTest::itemsStandBetweenSaveAsAndClose()
{
    MainWindowFixture f;
    QStringList entries;
    for (QAction* action : f.control<QMenu>("N1")->actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                        : action->menu()  ? action->menu()->objectName()
                                          : action->objectName());
    // Separators count as entries here, so moving one fails the check just as moving a command
    // does.
    QCOMPARE(entries,
             QStringList({"N2", "N3", "N46", "N4", "N10", "N16", "-", "N32", "N33", "N41", "N42", "-", "N34", "N35",
                          "N39", "N40", "-", "N17"}));
    QCOMPARE(f.control<QAction>("N32")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The order of these names must match both caption lists below, because captions() returns its
    // texts in this order: N41 is third here, and so is its text in each list.
    const QStringList names = {"N32", "N33", "N41", "N42", "N34", "N35", "N39", "N40"};
    const QStringList russian
        = {ru("Печать…"),        ru("Сохранить в PDF…"), ru("Печать этикеток…"),        ru("Этикетки в PDF…"),
           ru("Экспорт в CSV…"), ru("Импорт из CSV…"),   ru("Экспорт в Excel (XLSX)…"), ru("Импорт из Excel (XLSX)…")};
    const QStringList english = {
        ru("Print…"),         ru("Save as PDF…"),     ru("Print labels…"),           ru("Labels to PDF…"),
        ru("Export to CSV…"), ru("Import from CSV…"), ru("Export to Excel (XLSX)…"), ru("Import from Excel (XLSX)…")};
    // Reads the captions at the moment of the call, so the same lambda serves before and after a
    // change of language.
    const auto captions = [&] {
        QStringList shown;
        for (const QString& name : names)
            shown << withoutMnemonic(f.control<QAction>(name)->text());
        return shown;
    };
    QCOMPARE(captions(), russian);
    f.control<QAction>("English1")->trigger();
    QCOMPARE(captions(), english);
    // Switching back shows that the texts are replaced in both directions, and it leaves the
    // window in Russian for the message expected at the end.
    f.control<QAction>("N12")->trigger();
    QCOMPARE(captions(), russian);

    // Ctrl+P reaches the print command, which first wants a database.
    f->activateWindow();
    // Qt delivers a window shortcut only while its window is active. Without this wait the key
    // press could reach no action at all.
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    // Queued before the key press, because the message box opens while that key press is still
    // being handled.
    DialogScript::queueAnswer(ResultOk);
    QTest::keyClick(&f.form(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.takeBoxTexts(), QStringList(ru("Сначала откройте фаил")));
}

void PrintMenuTest::itemsNeedAnOpenDatabase_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("english");
    // Two rows for each of the eight commands, for example "N32" and "N32 english". The temporary
    // behind qPrintable lives until the end of the statement, which is long enough for newRow to
    // copy the tag.
    for (const char* item : {"N32", "N33", "N34", "N35", "N39", "N40", "N41", "N42"}) {
        QTest::newRow(item) << QString::fromLatin1(item) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 english").arg(QLatin1String(item))))
            << QString::fromLatin1(item) << true;
    }
}

void PrintMenuTest::itemsNeedAnOpenDatabase()
{
    QFETCH(QString, item);
    QFETCH(bool, english);
    // No database is opened in this window: that is the condition under test.
    MainWindowFixture f;
    // The same guard, word for word, as the search and the other database commands.
    checkNeedsOpenDatabase(f, item, english);
}

// The titles are the Russian ones, since the test does not switch the language. The dialog's
// object name is checked as well, so a command that opened another command's dialog would be
// noticed.
void PrintMenuTest::cancelledDialogsDoNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::newRow("PDF") << QStringLiteral("N33") << QStringLiteral("SaveDialog3") << ru("Сохранение в PDF");
    QTest::newRow("CSV export") << QStringLiteral("N34") << QStringLiteral("SaveDialog4") << ru("Экспорт в CSV");
    QTest::newRow("CSV import") << QStringLiteral("N35") << QStringLiteral("OpenDialog2") << ru("Импорт из CSV");
    QTest::newRow("XLSX export") << QStringLiteral("N39") << QStringLiteral("SaveDialog5")
                                 << ru("Экспорт в Excel (XLSX)");
    QTest::newRow("XLSX import") << QStringLiteral("N40") << QStringLiteral("OpenDialog3")
                                 << ru("Импорт из Excel (XLSX)");
}

// Takes a picture of everything a command could change, cancels its file dialog, and compares each
// part with the state from before.
void PrintMenuTest::cancelledDialogsDoNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    // The snapshots are taken after the database is opened, because opening itself reorders the
    // rooms and adds a file to the folder.
    const QByteArray file = f.readFile(path);
    const QString tree = databaseDescription(f.database());
    const QStringList rooms = f.roomLines();
    const QString message = f.panel(0);
    // Hidden files are listed too, so that a leftover temporary file whose name starts with a dot
    // would make the two lists differ.
    const QStringList before = QDir(f.folder()).entryList(QDir::Files | QDir::Hidden);
    // Among these rows only the PDF command asks for print options before the file name, so only
    // it needs this extra step.
    if (item == QLatin1String("N33"))
        queuePrintOptionsOk();
    DialogScript::queueFileCancel();
    f->findChild<QAction*>(item)->trigger();
    // The record lists the dialogs in the order they were shown, so the last one belongs to the
    // command just triggered.
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    QCOMPARE(shown.objectName, dialog);
    QCOMPARE(shown.title, title);
    // An empty result is how the record shows a cancelled file dialog.
    QCOMPARE(shown.result, QString());
    QVERIFY(f.takeBoxTexts().isEmpty());
    // Print options once confirmed are remembered in the settings, which the open already wrote to name the database
    // among the recent files; nothing else is written.
    QVERIFY(before.contains(QStringLiteral("settings.ini")));
    QCOMPARE(QDir(f.folder()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(f.readFile(path), file);
    QCOMPARE(databaseDescription(f.database()), tree);
    QCOMPARE(f.roomLines(), rooms);
    QCOMPARE(f.panel(0), message);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void PrintMenuTest::pdfIsWrittenWhereTheUserChose_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true;
}

// Runs the whole path from the options dialog to the finished file, then checks the offered name,
// the message and the text of the pages.
void PrintMenuTest::pdfIsWrittenWhereTheUserChose()
{
    QFETCH(bool, english);
    MainWindowFixture f;
    // Fixes the time so that the printed date is known: 5 March 2026 has to appear as 05.03.2026.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2)));
    const QString path = f.writeFile(ru("инвентарь.xml"), twoRooms());
    f.openDatabase(path);
    if (english)
        f.control<QAction>("English1")->trigger();
    // The name is given without an extension. The file is read further down as sheets.pdf, which
    // fails unless the command added the ending.
    const QString pdf = f.path(QStringLiteral("sheets"));
    queuePrintOptionsOk();
    DialogScript::queueFileName(pdf);
    f.control<QAction>("N33")->trigger();
    // Done before the first check, because a failing QCOMPARE returns at once and would carry the
    // fixed time into the tests that follow.
    Clock::setFixed(QDateTime());
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    // The first PDF is offered under the database's name; the chosen name gets its extension.
    QCOMPARE(shown.initialFileName, f.path(ru("инвентарь.pdf")));
    QCOMPARE(shown.title, english ? QStringLiteral("Save as PDF") : ru("Сохранение в PDF"));
    QCOMPARE(DialogScript::shownFileDialogs().last().filter, QStringLiteral("PDF|*.pdf"));
    QCOMPARE(f.panel(0), english ? QStringLiteral("PDF document is saved") : ru("Документ PDF сохранён"));
    const QString text = pdfText(pdf + QStringLiteral(".pdf"));
    QVERIFY2(text.contains(ru("инвентарь.xml")) && text.contains(QStringLiteral("05.03.2026")), qPrintable(text));
    // The rooms in the order the file holds them, which the open's ordering by number has made 10 before 20.
    const QString first = english ? ru("Room 10: Библиотека") : ru("Кабинет 10: Библиотека");
    // Only the word for a room follows the language; the names of the rooms come from the database
    // and stay as they were typed.
    const QString second = english ? ru("Room 20: Кабинет химии") : ru("Кабинет 20: Кабинет химии");
    // indexOf gives -1 for a missing text, which is smaller than any real position. The first
    // condition rules that out for room 10, and a missing room 20 fails the comparison by itself.
    QVERIFY2(text.indexOf(first) >= 0 && text.indexOf(first) < text.indexOf(second), qPrintable(text));
    // Two small rooms share their page.
    QVERIFY(text.contains(english ? QStringLiteral("Page 1 of 1") : ru("Страница 1 из 1")));
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void PrintMenuTest::failedWritesNameTheirFile_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("english");
    QTest::newRow("PDF") << QStringLiteral("N33") << QStringLiteral(".pdf") << false;
    QTest::newRow("PDF, English") << QStringLiteral("N33") << QStringLiteral(".pdf") << true;
    QTest::newRow("CSV") << QStringLiteral("N34") << QStringLiteral(".csv") << false;
    QTest::newRow("CSV, English") << QStringLiteral("N34") << QStringLiteral(".csv") << true;
    QTest::newRow("XLSX") << QStringLiteral("N39") << QStringLiteral(".xlsx") << false;
}

void PrintMenuTest::failedWritesNameTheirFile()
{
    // A PDF or a CSV file is not the database: its failure says which file could not be written, and why.
    QFETCH(QString, item);
    QFETCH(QString, extension);
    QFETCH(bool, english);
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    if (english)
        f.control<QAction>("English1")->trigger();
    // The name already carries its extension, so the message must show exactly this path, for
    // example one ending in out.pdf.
    const QString target = f.path(QStringLiteral("out") + extension);
    // A directory now stands where the file should go. Opening it for writing fails whatever
    // rights the user has, and with a known reason.
    QVERIFY(QDir().mkpath(target));
    if (item == QLatin1String("N33"))
        queuePrintOptionsOk();
    DialogScript::queueFileName(target);
    // This answers the error message, which appears after the file name has been given, so it is
    // queued last.
    DialogScript::queueAnswer(ResultOk);
    f->findChild<QAction*>(item)->trigger();
    // Only the sentence around the reason is translated. The reason is the system's own text and
    // is the same in both rows.
    const QString expected = english ? QStringLiteral("Could not write the file \"%1\".\nReason: Is a directory")
                                     : ru("Не удалось записать файл «%1».\nПричина: Is a directory");
    QCOMPARE(f.takeBoxTexts(), QStringList{expected.arg(target)});
    // The failed write must leave what stood at the path as it was, neither removed nor replaced.
    QVERIFY(QFileInfo(target).isDir());
}

void PrintMenuTest::printShowsThePreview()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    // The value -1 means that no page count was read, so a preview without its page view fails the
    // comparison below.
    int pages = -1;
    bool seen = false;
    // The preview is modal; it is read and closed from the event loop it runs.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
            if (!preview || !preview->isVisible())
                continue;
            seen = true;
            if (auto* view = preview->findChild<QPrintPreviewWidget*>())
                pages = view->pageCount();
            // Ends the preview's event loop. Without it the triggered command would not return and
            // the test would hang.
            preview->reject();
        }
    });
    queuePrintOptionsOk();
    f.control<QAction>("N32")->trigger();
    QVERIFY(seen);
    // Both rooms fit on one page, as they do in the PDF test.
    QCOMPARE(pages, 1);
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// Uses the options dialog twice: first to choose and print, then to see what it offers the next
// time.
void PrintMenuTest::chosenOptionsShapeTheSheetsAndAreRemembered()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    // The room selected in the main window comes chosen.
    f.clickRoom(1);
    // Row 1 is room 20, because opening has sorted the rooms: 10 is in row 0 and 20 in row 1.
    QStringList chosenAtStart;
    DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [&](QDialog& dialog) {
        // The selection is read before the step clicks anything, so it shows what the dialog
        // started with.
        for (QListWidgetItem* item : dialog.findChild<QListWidget*>(QStringLiteral("ListRooms"))->selectedItems())
            chosenAtStart << item->text();
        // The click lands near the left edge, on the round mark. A radio button can be wider than
        // its text and does not react to clicks in the empty part.
        for (const char* choice : {"RadioChosenRooms", "RadioStocktaking"})
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QString::fromLatin1(choice)), Qt::LeftButton, {},
                              QPoint(8, 8));
        auto* institution = dialog.findChild<QLineEdit*>(QStringLiteral("EditInstitution"));
        institution->setFocus();
        QTest::keyClicks(institution, QStringLiteral("School 7"));
        // A date given outright lets the printed text and the remembered value be checked without
        // fixing the clock.
        dialog.findChild<QDateEdit*>(QStringLiteral("DateDocument"))->setDate(QDate(2026, 1, 15));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
    });
    const QString pdf = f.path(QStringLiteral("list.pdf"));
    DialogScript::queueFileName(pdf);
    f.control<QAction>("N33")->trigger();
    QCOMPARE(chosenAtStart, QStringList(ru("20: Кабинет химии")));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(ru("Инвентаризационная опись")) && text.contains(QStringLiteral("School 7"))
                 && text.contains(QStringLiteral("15.01.2026")),
             qPrintable(text));
    // Only the chosen room 20 is printed. Finding its item first keeps the missing Библиотека from
    // being satisfied by an empty text.
    QVERIFY2(text.contains(ru("Колба")) && !text.contains(ru("Библиотека")), qPrintable(text));
    const QByteArray settings = f.readFile(f.path(QStringLiteral("settings.ini")));
    QVERIFY2(settings.contains("[Print]") && settings.contains("Stocktaking") && settings.contains("School 7"),
             settings.constData());

    // The next time the dialog starts from these choices, and the date chosen; cancelling it prints nothing.
    bool stocktaking = false;
    QString institution;
    QDate date;
    // The choices were made through N33 and are looked for through N32, which shows that both
    // commands share them.
    DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [&](QDialog& dialog) {
        stocktaking = dialog.findChild<QRadioButton*>(QStringLiteral("RadioStocktaking"))->isChecked();
        date = dialog.findChild<QDateEdit*>(QStringLiteral("DateDocument"))->date();
        institution = dialog.findChild<QLineEdit*>(QStringLiteral("EditInstitution"))->text();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonCancel")), Qt::LeftButton);
    });
    f.control<QAction>("N32")->trigger();
    // These variables start as false and empty, so the checks fail if the step never ran.
    QVERIFY(stocktaking);
    QCOMPARE(institution, QStringLiteral("School 7"));
    QCOMPARE(date, QDate(2026, 1, 15));
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// The class with Q_OBJECT is defined in a source file, so the output of moc has to be included
// below it; otherwise its meta-object code would be missing at link time.
VORSEL_TEST_MAIN(PrintMenuTest)
#include "print_menu_test.moc"
