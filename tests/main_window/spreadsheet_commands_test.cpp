/*
 * Imports and exports the database as CSV and XLSX through the menu actions of the main window.
 * File names, preview clicks and box answers are queued in DialogScript before an action is
 * triggered, because the dialogs run inside that call. The import tests start from kBefore and
 * compare the tree, the bytes on disk, the undo state, the boxes and the message panel afterwards.
 * Workbooks are written and read back by openpyxl in a separate Python process, so the XLSX code
 * is measured against another implementation and not against itself.
 */
#include "language/messages.h"
#include "platform/file_dialog.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Inventory numbers with a leading zero, which spreadsheets drop when they take them for numbers.
const char kBefore[] = "101,Кабинет химии,,Петров:0101360001,Стол,дуб,Иванов;0101360002,Стул,,";

// The same rooms after the edits a person made in a spreadsheet that dropped the zeros: one description changed, the
// second item untouched, two new rows, one of them in a new room.
const char kAfter[] = "101,Кабинет химии,,Петров:0101360001,Стол,бук,Иванов;0101360002,Стул,,;0101360099,Микроскоп,,"
                      "|102,Новый,,:555,Глобус,,";

// Four columns of the room, then four of the item, in the same order as the rows of
// kWriteEditedWorkbook. The names repeat between the two halves, so a column is told by its place
// as well as its heading.
const char kCsvHeader[] = "Номер кабинета;Название кабинета;Описание кабинета;Ответственный за кабинет;"
                          "Инвентарный номер;Название;Описание;Ответственный\r\n";

// Runs Debian's own Python, which python3-openpyxl installs into, and returns what the script printed.
QByteArray python(const char* script, const QStringList& arguments)
{
    QProcess process;
    // The script is passed after -c, so the first of the arguments is sys.argv[1] in it.
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    // A failed or late script only warns, with its error output; the caller still gets whatever
    // was printed, and fails in its own comparisons.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("%s", process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// A workbook as a spreadsheet saves it after the edits of kAfter: the numbers as number cells, their zeros lost.
const char kWriteEditedWorkbook[] = R"(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.append(['Номер кабинета', 'Название кабинета', 'Описание кабинета', 'Ответственный за кабинет',
              'Инвентарный номер', 'Название', 'Описание', 'Ответственный'])
sheet.append([101, 'Кабинет химии', None, 'Петров', 101360001, 'Стол', 'бук', 'Иванов'])
sheet.append([101, 'Кабинет химии', None, 'Петров', 101360002, 'Стул'])
sheet.append([101, 'Кабинет химии', None, 'Петров', '0101360099', 'Микроскоп'])
sheet.append([102, 'Новый', None, None, 555, 'Глобус'])
book.save(sys.argv[1])
)";

// Prints the first sheet as a JSON array of rows. An empty cell becomes null and a number cell
// stays a number, which lets the export test tell text from numbers. json.dumps escapes non-ASCII
// letters, so the locale of the process does not matter.
const char kReadWorkbook[] = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in row] for row in sheet.iter_rows()]))
)";

// The file of kAfter's edits in the format asked for, in the fixture's folder.
QString editedFile(MainWindowFixture& f, bool xlsx)
{
    if (xlsx) {
        const QString path = f.path(QStringLiteral("edited.xlsx"));
        python(kWriteEditedWorkbook, {path});
        return path;
    }
    // The same four rows as in the workbook. 101360001 and 101360002 have lost their zero, the new
    // 0101360099 still has it, and 555 never had one. Each row repeats its room, since a row
    // stands for one item.
    return f.writeFile(QStringLiteral("edited.csv"),
                       QByteArray(kCsvHeader)
                           + "101;Кабинет химии;;Петров;101360001;Стол;бук;Иванов\r\n"
                             "101;Кабинет химии;;Петров;101360002;Стул;;\r\n"
                             "101;Кабинет химии;;Петров;0101360099;Микроскоп;;\r\n"
                             "102;Новый;;;555;Глобус;;\r\n");
}

void queuePreviewButton(const char* button, QString* counts = nullptr)
{
    // The step runs later, when the preview opens, so button and counts are captured by value, and
    // the string behind counts must live until the triggered command returns.
    DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [button, counts](QDialog& preview) {
        if (counts)
            *counts = preview.findChild<QLabel*>(QStringLiteral("ImportCounts"))->text();
        // The click ends the preview, so the label has to be read before it.
        QTest::mouseClick(preview.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    });
}

} // namespace

// Qt Test calls the _data slot first and then runs the test once for each row it added. Each test
// builds its own fixture and database file, so none relies on what another imported.
class SpreadsheetCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void importIsOneUndoableStep_data();
    void importIsOneUndoableStep();
    void changeBehindThePreviewIsPlannedAgain();
    void cancelInThePreviewChangesNothing_data();
    void cancelInThePreviewChangesNothing();
    void xlsxExportReadsBackAsText_data();
    void xlsxExportReadsBackAsText();
    void brokenWorkbookIsRefused();
    void cellsOfBlanksAddNothing();
};

// The flag picks the whole route: N35 with OpenDialog2 for CSV, N40 with OpenDialog3 for XLSX. The
// cancel test takes its rows from here too.
void SpreadsheetCommandsTest::importIsOneUndoableStep_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::newRow("CSV") << false;
    QTest::newRow("XLSX") << true;
}

void SpreadsheetCommandsTest::importIsOneUndoableStep()
{
    QFETCH(bool, xlsx);
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kBefore)));
    f.openDatabase(database);
    // Read after the open and before the import, as the state that undo must bring back.
    const QByteArray before = f.readFile(database);
    const QString file = editedFile(f, xlsx);
    DialogScript::queueFileName(file);
    QString counts;
    queuePreviewButton("ApplyButton", &counts);
    // Answers the summary box that follows the preview.
    DialogScript::queueAnswer(ResultOk);
    f.trigger(QLatin1String(xlsx ? "N40" : "N35"));
    QCOMPARE(DialogScript::shownFileDialogs().last().objectName, QLatin1String(xlsx ? "OpenDialog3" : "OpenDialog2"));
    QCOMPARE(DialogScript::shownDialogs(), QStringList(QStringLiteral("ImportPreview")));
    // No new twins of the zero-stripped numbers: they are the items the database has, and the one that changes
    // nothing says so.
    QCOMPARE(counts, ru("Новые: 2 · Изменённые: 0 · Без изменений: 1 · Тот же элемент?: 1 · Отклонённые: 0"));
    QCOMPARE(databaseDescription(f.database()), ru(kAfter));
    // The file holds the result already, with no save command given.
    QCOMPARE(databaseDescription(f.readFile(database)), ru(kAfter));
    QCOMPARE(f.roomLines(), defaultRoomLines(ru(kAfter)));
    // Room 102 is the added one, 0101360099 and 555 are the added items. The changed item is
    // 0101360001, which the preview had listed under the question.
    QCOMPARE(f.takeBoxTexts(),
             QStringList(ru("Добавлено кабинетов: 1, элементов: 2. Изменено кабинетов: 0, "
                            "элементов: 1. Перемещено элементов: 0.")));
    QCOMPARE(f.panel(0), xlsx ? ru("Импорт из Excel выполнен") : ru("Импорт из CSV выполнен"));

    // One Ctrl+Z takes the whole import back, down to the bytes of the file.
    f->activateWindow();
    // A shortcut reaches its action only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    QTest::keyClick(&f.form(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.readFile(database), before);
    QCOMPARE(databaseDescription(f.database()), ru(kBefore));
    // Nothing is left to undo, which shows that the import was one step and not one for each row.
    QVERIFY(!f.session().canUndo());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SpreadsheetCommandsTest::changeBehindThePreviewIsPlannedAgain()
{
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kBefore)));
    f.openDatabase(database);
    f.typeRoomFields({QStringLiteral("103"), ru("Склад"), QString(), QString()});
    // Adds room 103 as an undoable step, there for the preview to be built on and then lose.
    QTest::mouseClick(f.control("Button3"), Qt::LeftButton);
    DialogScript::queueFileName(editedFile(f, false));
    // The tree changes while the first preview is open, as a reload of the file changes it.
    DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [&](QDialog& preview) {
        // Takes room 103 away behind the open preview, so the Apply that follows confirms a plan
        // made for a tree that no longer exists.
        f.session().undo();
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    });
    // Answers the second preview, which the program opens with a plan for the changed tree.
    queuePreviewButton("ApplyButton");
    DialogScript::queueAnswer(ResultOk);
    f.trigger(QStringLiteral("N35"));
    QCOMPARE(DialogScript::shownDialogs(), QStringList(2, QStringLiteral("ImportPreview")));
    // Room 103 is not in kAfter, so the outdated plan did not bring it back.
    QCOMPARE(databaseDescription(f.database()), ru(kAfter));
    QCOMPARE(databaseDescription(f.readFile(database)), ru(kAfter));
    // One summary for the whole command, though two previews were applied.
    QCOMPARE(f.takeBoxTexts().size(), 1);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SpreadsheetCommandsTest::cancelInThePreviewChangesNothing_data()
{
    importIsOneUndoableStep_data();
}

void SpreadsheetCommandsTest::cancelInThePreviewChangesNothing()
{
    QFETCH(bool, xlsx);
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kBefore)));
    f.openDatabase(database);
    // Fills the item list, so that the comparison below can notice a refresh that loses the
    // selected room.
    f.clickRoom(0);
    const QByteArray file = f.readFile(database);
    const QStringList items = f.itemLines();
    const QString message = f.panel(0);
    DialogScript::queueFileName(editedFile(f, xlsx));
    queuePreviewButton("CancelButton");
    f.trigger(QLatin1String(xlsx ? "N40" : "N35"));
    // Proves that the preview was reached: the database is unchanged because of Cancel, not
    // because the file was turned down earlier.
    QCOMPARE(DialogScript::shownDialogs(), QStringList(QStringLiteral("ImportPreview")));
    QCOMPARE(databaseDescription(f.database()), ru(kBefore));
    QCOMPARE(f.readFile(database), file);
    QCOMPARE(f.itemLines(), items);
    QCOMPARE(f.panel(0), message);
    // A cancelled import must not leave an empty step for Ctrl+Z either.
    QVERIFY(!f.session().canUndo());
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SpreadsheetCommandsTest::xlsxExportReadsBackAsText_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("done");
    QTest::newRow("Russian") << false << ru("Номер кабинета") << ru("Экспорт в Excel (XLSX)")
                             << ru("Экспорт в Excel выполнен");
    QTest::newRow("English") << true << QStringLiteral("Room number") << QStringLiteral("Export to Excel (XLSX)")
                             << QStringLiteral("Export to Excel is executed");
}

void SpreadsheetCommandsTest::xlsxExportReadsBackAsText()
{
    QFETCH(bool, english);
    QFETCH(QString, firstHeader);
    QFETCH(QString, title);
    QFETCH(QString, done);
    MainWindowFixture f;
    // Room 007 has zeros of its own, has no items and stands last in the file, so one room tests
    // the text cells, the row of an empty room and the order.
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kBefore) + ru("|007,Склад,,"))));
    if (english)
        f.switchToEnglish();
    // Given without an extension; the workbook is read below as list.xlsx, so the export has to
    // add it.
    DialogScript::queueFileName(f.path(QStringLiteral("list")));
    f.trigger(QStringLiteral("N39"));
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    QCOMPARE(shown.objectName, QStringLiteral("SaveDialog5"));
    QCOMPARE(shown.title, title);
    // The name offered is that of the open database, in its folder, with the extension changed.
    QCOMPARE(shown.initialFileName, f.path(QStringLiteral("school.xlsx")));
    QCOMPARE(f.panel(0), done);
    const QJsonArray rows
        = QJsonDocument::fromJson(python(kReadWorkbook, {f.path(QStringLiteral("list.xlsx"))})).array();
    // The header, one row for room 007, which has no items, and one for each of the two items of
    // room 101.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).toArray().at(0).toString(), firstHeader);
    // Every value comes back as the same text, leading zeros included; the open ordered the rooms by number.
    const QStringList expected[] = {
        {"007", ru("Склад"), "", "", "", "", "", ""},
        {"101", ru("Кабинет химии"), "", ru("Петров"), "0101360001", ru("Стол"), ru("дуб"), ru("Иванов")},
        {"101", ru("Кабинет химии"), "", ru("Петров"), "0101360002", ru("Стул"), "", ""},
    };
    // Row 0 is the header, hence r + 1.
    for (int r = 0; r < 3; ++r) {
        QStringList values;
        for (const QJsonValue value : rows.at(r + 1).toArray())
            values << (value.isNull() ? QString() : value.toString(QStringLiteral("<not text>")));
        QCOMPARE(values, expected[r]);
    }
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SpreadsheetCommandsTest::brokenWorkbookIsRefused()
{
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kBefore)));
    f.openDatabase(database);
    const QByteArray file = f.readFile(database);
    // Plain CSV text under the name of a workbook: the extension gets it as far as the XLSX
    // reader, which finds no ZIP archive in it.
    const QString workbook = f.writeFile(QStringLiteral("broken.xlsx"), kCsvHeader);
    DialogScript::queueFileName(workbook);
    DialogScript::queueAnswer(ResultOk);
    f.trigger(QStringLiteral("N40"));
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    // The message opens with the path, and the reason comes after it, so the two are checked
    // apart.
    QVERIFY2(boxes.at(0).startsWith(QString::fromUtf8(russianMessages().xlsxUnreadable).arg(workbook)),
             qPrintable(boxes.at(0)));
    QVERIFY2(boxes.at(0).contains(QString::fromUtf8(russianMessages().xlsxNotZip)), qPrintable(boxes.at(0)));
    // The refusal comes before any preview, so no step was queued for one.
    QVERIFY(DialogScript::shownDialogs().isEmpty());
    QCOMPARE(databaseDescription(f.database()), ru(kBefore));
    QCOMPARE(f.readFile(database), file);
    QVERIFY(!f.session().canUndo());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SpreadsheetCommandsTest::cellsOfBlanksAddNothing()
{
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kBefore)));
    f.openDatabase(database);
    const QByteArray before = f.readFile(database);
    // A room of spaces, and an item whose room number and name are a no-break and an ideographic space.
    DialogScript::queueFileName(f.writeFile(QStringLiteral("blanks.csv"),
                                            QByteArray(kCsvHeader)
                                                + "   ;  ;;;;;;\r\n"
                                                  "\xc2\xa0;\xe3\x80\x80;;;555;Глобус;;\r\n"));
    QString counts;
    // Apply is pressed although the plan holds nothing to add, to see that it then changes
    // nothing.
    queuePreviewButton("ApplyButton", &counts);
    DialogScript::queueAnswer(ResultOk);
    f.trigger(QStringLiteral("N35"));
    // Both rows are rejected. Item 555 in the second is not taken in without a room, and the
    // blanks do not become a room number.
    QCOMPARE(counts, ru("Новые: 0 · Изменённые: 0 · Без изменений: 0 · Тот же элемент?: 0 · Отклонённые: 2"));
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    // Lines are counted from the header as 1, so the two data rows are 2 and 3.
    QVERIFY2(boxes.first().contains(ru("Строка 2")) && boxes.first().contains(ru("Строка 3")),
             qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(ru("нет номера кабинета")), qPrintable(boxes.first()));
    QCOMPARE(f.readFile(database), before);
    QCOMPARE(f.roomLines(), defaultRoomLines(ru(kBefore)));
    // An import without effect has a message of its own, not the one that reports a finished
    // import.
    QCOMPARE(f.panel(0), ru("Импорт не изменил базу данных"));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(SpreadsheetCommandsTest)
#include "spreadsheet_commands_test.moc"
