/*
 * Drives CSV export and import through the main window's menu actions, N34 and N35, with the
 * dialogs answered by DialogScript. Answers are queued before an action is triggered, because the
 * action runs through its dialogs before it returns. Each test then compares several views of the
 * result: the files on disk, the tree in memory, the lists and fields on screen, the status panel
 * and the boxes shown. No dialog may appear that the script did not expect.
 */
#include "platform/file_dialog.h"
#include "support/csv_texts.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Room 20 comes before room 10, so the ordering done on opening is visible in later comparisons.
// Room 20 has one item and room 10 has none, which covers both kinds of exported row.
QByteArray twoRooms()
{
    return databaseText(ru("20,Кабинет химии,второй этаж,Петров:5,Колба,стекло,Иванов|10,Библиотека,,Сидорова"));
}

} // namespace

class CsvMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void exportWritesTheDatabase_data();
    void exportWritesTheDatabase();
    void importAddsSavesAndReports_data();
    void importAddsSavesAndReports();
    void unreadableFileLeavesTheDatabase_data();
    void unreadableFileLeavesTheDatabase();
};

void CsvMenuTest::exportWritesTheDatabase_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("Russian") << false << kRussianHeader;
    QTest::newRow("English") << true
                             << QByteArray("Room number;Room name;Room description;Room responsible;Inventory "
                                           "number;Name;Description;Responsible\r\n");
}

// The language is switched after the database is open, so the header has to follow the setting in
// force when the export runs.
void CsvMenuTest::exportWritesTheDatabase()
{
    QFETCH(bool, english);
    QFETCH(QByteArray, header);
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), twoRooms()));
    if (english)
        f.control<QAction>("English1")->trigger();
    // The name is given without an extension, and the export is expected in "list.csv".
    DialogScript::queueFileName(f.path(QStringLiteral("list")));
    f.control<QAction>("N34")->trigger();
    const DialogScript::ShownFileDialog shown = DialogScript::shownFileDialogs().last();
    // The proposed name is the database's own path with the extension replaced: school.xml gives
    // school.csv.
    QCOMPARE(shown.initialFileName, f.path(QStringLiteral("school.csv")));
    QCOMPARE(DialogScript::shownFileDialogs().last().filter, QStringLiteral("CSV|*.csv"));
    // Rooms as the open's ordering by number left them.
    QCOMPARE(f.readFile(f.path(QStringLiteral("list.csv"))),
             kBom + header
                 + "10;Библиотека;;Сидорова;;;;\r\n20;Кабинет химии;второй этаж;Петров;5;Колба;стекло;Иванов\r\n");
    QCOMPARE(f.panel(0), english ? QStringLiteral("Export to CSV is executed") : ru("Экспорт в CSV выполнен"));
    QVERIFY(f.takeBoxTexts().isEmpty());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void CsvMenuTest::importAddsSavesAndReports_data()
{
    QTest::addColumn<bool>("autosave");
    QTest::newRow("automatic saving on") << true;
    QTest::newRow("automatic saving off") << false;
}

void CsvMenuTest::importAddsSavesAndReports()
{
    QFETCH(bool, autosave);
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), twoRooms());
    f.openDatabase(database);
    // Automatic saving is on when the window starts, so one trigger of its action switches it off.
    if (!autosave)
        f.control<QAction>("N9")->trigger();
    // Read after opening, because the open may itself have saved the ordered rooms; this is the
    // state the file must keep when automatic saving is off.
    const QByteArray saved = f.readFile(database);
    // A room is selected so that the empty item list and fields checked at the end prove the
    // selection was cleared.
    f.clickRoom(1);
    // The rows cover four cases: a new room with a new item, a new item in existing room 10, a
    // changed name for item 5, and item 9, refused because its room name is empty. The preview
    // must count them as 2 new, 1 changed and 1 rejected.
    const QString csv = f.writeFile(QStringLiteral("in.csv"),
                                    kRussianHeader
                                        + "30;Спортзал;;Козлов;7;Мяч;;\r\n"
                                          "10;Библиотека;;Сидорова;8;Книга;;\r\n"
                                          "20;Кабинет химии;второй этаж;Петров;5;Ещё колба;стекло;Иванов\r\n"
                                          "20;;;;9;Пробирка;;\r\n");
    DialogScript::queueFileName(csv);
    QString counts;
    // The step runs inside the trigger call below, so counts, captured by reference, is filled by
    // the time it is compared.
    DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [&](QDialog& preview) {
        counts = preview.findChild<QLabel*>(QStringLiteral("ImportCounts"))->text();
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    });
    // This answers the report box that follows once the preview has been applied.
    DialogScript::queueAnswer(ResultOk);
    f.control<QAction>("N35")->trigger();
    QCOMPARE(counts, ru("Новые: 2 · Изменённые: 1 · Без изменений: 0 · Тот же элемент?: 0 · Отклонённые: 1"));
    QCOMPARE(DialogScript::shownFileDialogs().last().objectName, QStringLiteral("OpenDialog2"));
    QCOMPARE(DialogScript::shownFileDialogs().last().filter, QStringLiteral("CSV|*.csv"));
    QCOMPARE(f.takeBoxTexts(),
             QStringList(ru("Добавлено кабинетов: 1, элементов: 2. Изменено кабинетов: 0, элементов: 1. "
                            "Перемещено элементов: 0.\nПропущено строк: 1.\n"
                            "Строка 5, инвентарный номер «9»: нет названия кабинета")));
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Warning);
    // Room 30 was first in the file but is expected last, after 10 and 20: the import leaves the
    // rooms ordered by number.
    const QString expected = ru("10,Библиотека,,Сидорова:8,Книга,,|20,Кабинет химии,второй этаж,Петров:5,Ещё колба,"
                                "стекло,Иванов|30,Спортзал,,Козлов:7,Мяч,,");
    QCOMPARE(databaseDescription(f.database()), expected);
    QCOMPARE(databaseDescription(f.readFile(database)), autosave ? expected : databaseDescription(saved));
    // The lists are rebuilt from the tree: the new room is listed, no room is selected, the fields are empty.
    QCOMPARE(f.roomLines(), defaultRoomLines(expected));
    QVERIFY(f.itemLines().isEmpty());
    // Four empty strings, one for each field of the room.
    QCOMPARE(f.roomFields(), QStringList(4));
    QCOMPARE(f->roomCount(), 3);
    QCOMPARE(f.panel(0), ru("Импорт из CSV выполнен"));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// "%1" stands for the path of the CSV file, known only once the fixture has made its directory.
// Empty contents mean that no file is written, and an empty box text that only the start of the
// message is checked.
void CsvMenuTest::unreadableFileLeavesTheDatabase_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("box");
    QTest::newRow("unterminated quote")
        << kRussianHeader + "30;Спортзал;;;7;Мяч;;\r\n30;\"Спортзал;;;8;Сетка;;\r\n"
        << ru("Файл «%1» не читается как CSV; база данных не изменена.\nПричина: кавычка не закрыта до конца "
              "файла\nСтрока: 3");
    QTest::newRow("missing file") << QByteArray() << QString();
}

void CsvMenuTest::unreadableFileLeavesTheDatabase()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, box);
    MainWindowFixture f;
    const QString database = f.writeFile(QStringLiteral("school.xml"), twoRooms());
    f.openDatabase(database);
    f.clickRoom(1);
    // These copies are taken after the open and the click, so that any later difference comes from
    // the failed import. The panel text is included because a failure must not announce a finished
    // import.
    const QByteArray file = f.readFile(database);
    const QString tree = databaseDescription(f.database());
    const QStringList rooms = f.roomLines();
    const QStringList items = f.itemLines();
    const QString message = f.panel(0);
    const QString csv = contents.isEmpty() ? f.path(QStringLiteral("absent.csv"))
                                           : f.writeFile(QStringLiteral("broken.csv"), contents);
    DialogScript::queueFileName(csv);
    DialogScript::queueAnswer(ResultOk);
    f.control<QAction>("N35")->trigger();
    const QStringList boxes = f.takeBoxTexts();
    // One box in total: the failure is reported once, and no import report follows it.
    QCOMPARE(boxes.size(), 1);
    if (box.isEmpty())
        QVERIFY2(boxes.at(0).startsWith(ru("Файл «%1» не читается как CSV").arg(csv)), qPrintable(boxes.at(0)));
    else
        QCOMPARE(boxes.at(0), box.arg(csv));
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Warning);
    // Nothing is previewed of a file that cannot be read.
    QVERIFY(DialogScript::shownDialogs().isEmpty());
    QCOMPARE(databaseDescription(f.database()), tree);
    QCOMPARE(f.readFile(database), file);
    QCOMPARE(f.roomLines(), rooms);
    QCOMPARE(f.itemLines(), items);
    QCOMPARE(f.panel(0), message);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(CsvMenuTest)
#include "csv_menu_test.moc"
