/*
 * Drives the file commands of the main window (create, open, reopen, save, save as, close) and
 * checks what each leaves in the file, the lists, the fields and the status panel. Dialogs are
 * answered by script: a test queues a file name, a cancel or a button in DialogScript before it
 * starts the command, then reads back which boxes and file dialogs were shown. Opening orders the
 * rooms by number, so room(1) and row 0 mean room 10 of the sample data. N9Click turns automatic
 * saving off and N20Click turns backup copies on; tests that need either call it before opening.
 */
#include "support/command_checks.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/background_work.h"
#include "platform/clock.h"
#include "platform/file_dialog.h"
#include "platform/list_box.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Compared with the whole file byte for byte, so the line end after the root element counts too.
const QByteArray kEmptyDatabase("<baza/>\r\n");

// Two rooms out of number order, the second holding two items out of order.
QByteArray twoRooms()
{
    // Room 20 comes first and has no items; room 10 comes second with items 5 and 3. Opening swaps
    // the rooms, and the tests that edit room(1) rely on that: they change the library, number 10.
    return databaseText(ru("20,Кабинет химии,второй этаж,Петров|10,Библиотека,,Сидорова:"
                           "5,Стол,дуб,Иванов;3,Стул,,"));
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Each run builds
// its own MainWindowFixture, so no test relies on a database another one opened.
class FileCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void createWritesTheEmptyDatabase();
    void createCancelledChangesNothing();
    void openListsOrderedRoomsAndSavesAtOnce();
    void openWithBackupLeavesOneCopy();
    void backupCopyReplacesAPlantedLink();
    void openWithoutBackupLeavesNone();
    void reopenDiscardsEdits();
    void saveWritesTheTree();
    void saveAsSwitchesTheFile();
    void saveAsCancelledChangesNothing();
    void closeWithAutosaveAsksNothing();
    void closeWithoutAutosave_data();
    void closeWithoutAutosave();
    void commandsNeedAnOpenDatabase_data();
    void commandsNeedAnOpenDatabase();
    void failedOrStoppedOpenKeepsWhatIsShown_data();
    void failedOrStoppedOpenKeepsWhatIsShown();
    void failedSaveKeepsTreeAndMessage();
    void shortcutsReachTheCommands();
};

void FileCommandsTest::createWritesTheEmptyDatabase()
{
    MainWindowFixture f;
    // A filled database with a room selected gives the create command something to clear; from an
    // empty window the checks for empty lists and fields would prove nothing.
    f.openDatabase(f.writeFile(QStringLiteral("old.xml"), twoRooms()));
    f.clickRoom(0);
    // The queued name has no suffix, and the file is expected as new.xml, so the command has to
    // add the suffix itself.
    const QString path = f.path(QStringLiteral("new"));
    DialogScript::queueFileName(path);
    f.control<QAction>("N2")->trigger();
    const QString created = path + QStringLiteral(".xml");
    QCOMPARE(f.readFile(created), kEmptyDatabase);
    QCOMPARE(f->CurrentFileName(), created);
    // The dialog forgets the name it gave: the next one starts empty.
    DialogScript::queueFileCancel();
    // This second create is cancelled. The checks below therefore also show that a cancel leaves
    // the new database and its status message alone.
    f.control<QAction>("N2")->trigger();
    QCOMPARE(DialogScript::shownFileDialogs().last().initialFileName, QString());
    QVERIFY(f.roomLines().isEmpty());
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f.roomFields(), QStringList(4));
    QCOMPARE(f.itemFields(), QStringList(4));
    QCOMPARE(f->roomCount(), 0);
    QCOMPARE(f.panel(0), ru("Новая база данных создана"));
    QCOMPARE(DialogScript::shownFileDialogs().last().title, ru("Создание новой базы данных xml"));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void FileCommandsTest::createCancelledChangesNothing()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    const QString before = f.panel(0);
    DialogScript::queueFileCancel();
    f->N2Click();
    QCOMPARE(f->CurrentFileName(), path);
    QCOMPARE(f.roomLines().size(), 2);
    QCOMPARE(f.panel(0), before);
}

void FileCommandsTest::openListsOrderedRoomsAndSavesAtOnce()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    QCOMPARE(f->CurrentFileName(), path);
    QCOMPARE(f.roomLines(), QStringList({ru("10 Библиотека ()"), ru("20 Кабинет химии (второй этаж)")}));
    QCOMPARE(f.panel(0), ru("Упорядочивание кабинетов по номеру выполнено"));
    QCOMPARE(f->roomCount(), 2);
    // Automatic saving wrote the new order at once, the library's items travelling with it.
    const QByteArray saved = f.readFile(path);
    // Room tags are numbered by position, from one: room 10 was second in the file and is now
    // room1. The check for room0 below guards that count, and the one for object1 shows that item
    // 5 moved along with its room, its items still unordered.
    QVERIFY(saved.startsWith(ru("<baza><room1 number=\"10\"").toUtf8()));
    QVERIFY(saved.contains(ru("<room1 number=\"10\" name=\"Библиотека\" description=\"\" person=\"Сидорова\">"
                              "<object1 number=\"5\"")
                               .toUtf8()));
    QVERIFY(!saved.contains("room0"));
    // The open dialog starts from the current file.
    DialogScript::queueFileCancel();
    f->N3Click();
    QCOMPARE(DialogScript::shownFileDialogs().last().initialFileName, path);
    QCOMPARE(DialogScript::shownFileDialogs().last().title, ru("Открытие базы данных xml"));
    QCOMPARE(f->CurrentFileName(), path);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void FileCommandsTest::openWithBackupLeavesOneCopy()
{
    MainWindowFixture f;
    f->N20Click();
    // Copies are named after the clock, day first: 5 March 2011, 09:07:02 gives 05-03-2011
    // 09-07-02.xml. With the time fixed the test can name the file exactly.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    const QDir backups(f.path(QStringLiteral("backup")));
    QCOMPARE(backups.entryList(QDir::Files), QStringList(QStringLiteral("05-03-2011 09-07-02.xml")));
    // The copy is the tree as loaded, before the ordering.
    const QByteArray copy = f.readFile(backups.filePath(QStringLiteral("05-03-2011 09-07-02.xml")));
    QVERIFY(copy.startsWith(ru("<baza><room1 number=\"20\"").toUtf8()));
    QCOMPARE(f.panel(0), ru("Упорядочивание кабинетов по номеру выполнено"));

    // A second open in the same second replaces the copy; a later one adds another.
    f.openDatabase(path);
    QCOMPARE(backups.entryList(QDir::Files).size(), 1);
    // Only a new time gives a new name, so this open adds a second copy. The names are listed in
    // sorted order, which puts 09-07-02 before 23-59-59.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(23, 59, 59)));
    f.openDatabase(path);
    QCOMPARE(backups.entryList(QDir::Files),
             QStringList({QStringLiteral("05-03-2011 09-07-02.xml"), QStringLiteral("05-03-2011 23-59-59.xml")}));
}

void FileCommandsTest::backupCopyReplacesAPlantedLink()
{
    // The names of backup copies are known in advance; a link planted at one must not carry the copy elsewhere.
    MainWindowFixture f;
    f->N20Click();
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    const QString victim = f.writeFile(QStringLiteral("victim.txt"), "victim\n");
    // The folder is made by hand because the link must already be in place when the open writes
    // its copy.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("backup"))));
    const QString copy = f.path(QStringLiteral("backup/05-03-2011 09-07-02.xml"));
    QVERIFY(QFile::link(victim, copy));

    f.openDatabase(path);

    QCOMPARE(f.takeBoxTexts(), QStringList());
    // Had the copy been written through the link, the victim would now hold the database. The link
    // itself must be gone, with a plain file holding the copy under its name.
    QCOMPARE(f.readFile(victim), QByteArray("victim\n"));
    QVERIFY(!QFileInfo(copy).isSymLink());
    QVERIFY(f.readFile(copy).startsWith(ru("<baza><room1 number=\"20\"").toUtf8()));
}

void FileCommandsTest::openWithoutBackupLeavesNone()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    QVERIFY(!QDir(f.path(QStringLiteral("backup"))).exists());
}

void FileCommandsTest::reopenDiscardsEdits()
{
    MainWindowFixture f;
    f->N9Click(); // manual saving, so the edit stays in memory only
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    // The edit touches only the tree in memory, so the list shows it only after the explicit
    // refill. Reopening must then read the file again and bring the old name back.
    f.database().setAttribute(f.database().room(1), Attribute::Name, "changed");
    f->RefillRoomList();
    QVERIFY(f.roomLines().first().contains(QStringLiteral("changed")));
    f.clickRoom(0);
    f.control<QAction>("N4")->trigger();
    QCOMPARE(f.roomLines(), QStringList({ru("10 Библиотека ()"), ru("20 Кабинет химии (второй этаж)")}));
    QCOMPARE(f.roomFields(), QStringList(4));
    QCOMPARE(f.panel(0), ru("База данных открыта заново"));
}

void FileCommandsTest::saveWritesTheTree()
{
    MainWindowFixture f;
    f->N9Click();
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    // The name holds characters that XML must escape. The check stops before the closing bracket,
    // which XML allows to stand unescaped in an attribute value, so either way of writing it
    // passes.
    f.database().setAttribute(f.database().room(1), Attribute::Name, "A & <B>");
    // Shows that the edit had not reached the file yet, so finding it afterwards is the work of
    // the save command.
    QVERIFY(!f.readFile(path).contains("A &amp; &lt;B"));
    f.control<QAction>("N10")->trigger();
    QVERIFY(f.readFile(path).contains("A &amp; &lt;B"));
    QCOMPARE(f.panel(0), ru("База данных была успешно сохранена"));
}

void FileCommandsTest::saveAsSwitchesTheFile()
{
    MainWindowFixture f;
    f->N9Click();
    const QString oldPath = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(oldPath);
    // Read after opening, so whatever the open itself may write is already in it; from here on the
    // old file must not change by a single byte.
    const QByteArray oldContents = f.readFile(oldPath);
    // Row 1 is room 20, while the edit below goes to room(1), number 10. The fields shown belong
    // to a room the edit does not touch and must stay the same after the save.
    f.clickRoom(1);
    const QStringList fields = f.roomFields();
    f.database().setAttribute(f.database().room(1), Attribute::Name, "renamed");
    const QString newPath = f.path(QStringLiteral("copy.xml"));
    DialogScript::queueFileName(newPath);
    f.control<QAction>("N16")->trigger();
    QCOMPARE(DialogScript::shownFileDialogs().last().title, ru("Сохранение базы данных xml"));
    QCOMPARE(f->CurrentFileName(), newPath);
    // The dialog forgets the name it gave: the next one starts empty.
    DialogScript::queueFileCancel();
    f.control<QAction>("N16")->trigger();
    QCOMPARE(DialogScript::shownFileDialogs().last().initialFileName, QString());
    QVERIFY(f.readFile(newPath).contains("renamed"));
    QCOMPARE(f.readFile(oldPath), oldContents);
    QCOMPARE(f.panel(0), ru("База данных была успешно сохранена"));
    // Lists and fields are left as they were.
    QCOMPARE(f.roomLines().size(), 2);
    QCOMPARE(f.roomFields(), fields);
    QVERIFY(f.database().isLoaded());
    // From now on saving goes to the new file.
    f.database().setAttribute(f.database().room(2), Attribute::Name, "later");
    // The cancelled dialog above must not have changed the current file: this save has to land in
    // copy.xml and leave db.xml as it was.
    f->N10Click();
    QVERIFY(f.readFile(newPath).contains("later"));
    QCOMPARE(f.readFile(oldPath), oldContents);
}

void FileCommandsTest::saveAsCancelledChangesNothing()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    const QString before = f.panel(0);
    DialogScript::queueFileCancel();
    f->N16Click();
    QCOMPARE(f->CurrentFileName(), path);
    QCOMPARE(f.panel(0), before);
    // Beside the database only the program's settings, which name it among the recent files.
    QCOMPARE(QDir(f.folder()).entryList(QDir::Files), (QStringList{"db.xml", "settings.ini"}));
}

void FileCommandsTest::closeWithAutosaveAsksNothing()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    f.clickRoom(0);
    const int rooms = f->roomCount();
    // Takes away the boxes shown so far, so the check after the close sees only boxes that the
    // close itself brings up.
    f.takeBoxTexts();
    f.control<QAction>("N17")->trigger();
    QVERIFY(f.takeBoxTexts().isEmpty());
    QVERIFY(f->CurrentFileName().isEmpty());
    QVERIFY(!f.database().isLoaded());
    QVERIFY(f.roomLines().isEmpty());
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f.roomFields(), QStringList(4));
    // Closing empties the lists but leaves the room counter alone: it still reads 2 here, so it
    // cannot serve as a sign that a database is open.
    QCOMPARE(f->roomCount(), rooms);
    QCOMPARE(f.panel(0), ru("База данных была успешно закрыта"));
    // With nothing open, saving only warns.
    DialogScript::queueAnswer(ResultOk);
    f->N10Click();
    QCOMPARE(f.takeBoxTexts(), QStringList(ru("Сначала откройте фаил")));
}

void FileCommandsTest::closeWithoutAutosave_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closes");
    const QString russian = ru("Автосохранение отключено! Вы действительно хотите закрыть базу данных");
    const QString english = QStringLiteral("Autosave is turned off! Do you really want to close the data base?");
    QTest::newRow("yes") << false << int(ResultYes) << russian << true;
    QTest::newRow("no") << false << int(ResultNo) << russian << false;
    QTest::newRow("english yes") << true << int(ResultYes) << english << true;
}

void FileCommandsTest::closeWithoutAutosave()
{
    QFETCH(bool, english);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, closes);
    MainWindowFixture f;
    if (english)
        f.switchToEnglish();
    f->N9Click();
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), twoRooms()));
    const QStringList lines = f.roomLines();
    const QString before = f.panel(0);
    f.takeBoxTexts();
    DialogScript::queueAnswer(answer);
    f->N17Click();
    QCOMPARE(f.takeBoxTexts(), QStringList(question));
    // The window keeps the button code of the last question, for No as well as for Yes.
    QCOMPARE(f->dialogAnswer(), answer);
    QCOMPARE(f->CurrentFileName().isEmpty(), closes);
    QCOMPARE(f.roomLines(), closes ? QStringList() : lines);
    // After No the panel must keep its earlier text; after Yes it reports the close in the
    // interface language chosen at the start.
    QCOMPARE(f.panel(0),
             closes ? (english ? QStringLiteral("Data base was successfully closed")
                               : ru("База данных была успешно закрыта"))
                    : before);
}

void FileCommandsTest::commandsNeedAnOpenDatabase_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("english");
    // Each command gets two rows, such as "N4" and "N4 english", so the four names make eight
    // runs.
    for (const char* item : {"N4", "N10", "N16", "N17"}) {
        QTest::newRow(item) << QString::fromLatin1(item) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 english").arg(QLatin1String(item))))
            << QString::fromLatin1(item) << true;
    }
}

void FileCommandsTest::commandsNeedAnOpenDatabase()
{
    QFETCH(QString, item);
    QFETCH(bool, english);
    MainWindowFixture f;
    checkNeedsOpenDatabase(f, item, english);
}

void FileCommandsTest::failedOrStoppedOpenKeepsWhatIsShown_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("stop"); // the person presses Cancel on the progress window
    QTest::addColumn<QString>("reason");
    QTest::newRow("malformed") << QByteArray("<baza>\n<room1 number=\"1\">\n</baza>") << false << ru("Строка: 3");
    // A tree could be built from this; only the strict check refuses it.
    QTest::newRow("duplicate attribute") << QByteArray("<baza>\n<room1 name='a' name='b'/></baza>") << false
                                         << QStringLiteral("duplicate attribute");
    // Empty contents mean that no file is written at all: the test then opens absent.xml, and the
    // box must name it. An existing but empty file cannot be expressed as a row here.
    QTest::newRow("missing file") << QByteArray() << false << QStringLiteral("absent.xml");
    // This database is well formed, so only the press on Cancel keeps it from replacing the open
    // one.
    QTest::newRow("stopped") << databaseText(ru("30,Спортзал,,:9,Мяч,,")) << true << QString();
}

void FileCommandsTest::failedOrStoppedOpenKeepsWhatIsShown()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, stop);
    QFETCH(QString, reason);
    MainWindowFixture f;
    f->N20Click();
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString good = f.writeFile(QStringLiteral("good.xml"), twoRooms());
    f.openDatabase(good);
    f.clickRoom(0);
    f.clickItem(1);
    // Text typed and not applied is part of what the person sees.
    typeText(f.control<QLineEdit>("Edit7"), ru("набрано"));
    // The clock moves on before the second open. At the old time a wrongly made copy would have
    // the first one's name and replace it unnoticed; now it would show up as a second file.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 8, 0)));
    const QString other = contents.isEmpty() ? f.path(QStringLiteral("absent.xml"))
                                             : f.writeFile(QStringLiteral("other.xml"), contents);
    // The snapshots are taken after the typing, so the text not yet applied is compared as well.
    const QStringList rooms = f.roomLines();
    const QStringList items = f.itemLines();
    const QStringList roomFields = f.roomFields();
    const QStringList itemFields = f.itemFields();
    const QString panel = f.panel(0);
    f.takeBoxTexts();
    if (stop) {
        // Queued before the open, because the step has to be waiting when the progress window
        // appears. A stopped open ends without a box, while each failing one must show exactly
        // one.
        DialogScript::queueDialogStep(QString::fromLatin1(kProgressWindowName), [](QDialog& progress) {
            QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
        });
    } else {
        DialogScript::queueAnswer(ResultOk);
    }
    f.openDatabase(other);
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), stop ? 0 : 1);
    if (!stop) {
        QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
        QVERIFY2(boxes.first().contains(reason, Qt::CaseInsensitive), qPrintable(boxes.first()));
    }
    QCOMPARE(f->CurrentFileName(), good);
    QCOMPARE(f.roomLines(), rooms);
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    QCOMPARE(f.itemLines(), items);
    QCOMPARE(f.control<ListBox>("ListBox2")->itemIndex(), 1);
    QCOMPARE(f.roomFields(), roomFields);
    QCOMPARE(f.itemFields(), itemFields);
    QCOMPARE(f.panel(0), panel);
    // The good file's copy is the only one: nothing is copied after a failure.
    QCOMPARE(QDir(f.path(QStringLiteral("backup"))).entryList(QDir::Files),
             QStringList(QStringLiteral("05-03-2011 09-07-02.xml")));
    // The open dialog starts from the file still open, and the database goes on: the typed text can be applied.
    DialogScript::queueFileCancel();
    f.control<QAction>("N3")->trigger();
    QCOMPARE(DialogScript::shownFileDialogs().last().initialFileName, good);
    // Automatic saving is still on, so applying the typed text must write it straight into
    // good.xml. That shows the earlier tree, its selection and its file still work together after
    // the failure.
    QTest::mouseClick(f.control("Button2"), Qt::LeftButton);
    QVERIFY(f.readFile(good).contains(ru("description=\"набрано\"").toUtf8()));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void FileCommandsTest::failedSaveKeepsTreeAndMessage()
{
    MainWindowFixture f;
    f->N9Click();
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    f.openDatabase(path);
    const QByteArray onDisk = f.readFile(path);
    // The file's place is taken by a folder, so nothing can be written there.
    QVERIFY(QFile::remove(path));
    // The file has to go first, since a folder cannot be made under a name already in use.
    QVERIFY(QDir().mkdir(path));
    // A known text in the panel makes a wrongly shown success message visible, and the tree is
    // serialized before the attempt so that the two states can be compared byte for byte.
    f.control<QLabel>("StatusPanel0")->setText(QStringLiteral("before"));
    const QByteArray tree = QByteArray::fromStdString(f.database().serialize());
    DialogScript::queueAnswer(ResultOk);
    f.control<QAction>("N10")->trigger();
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Error);
    QVERIFY2(boxes.last().contains(path), qPrintable(boxes.last()));
    QCOMPARE(f.panel(0), QStringLiteral("before"));
    QCOMPARE(QByteArray::fromStdString(f.database().serialize()), tree);
    QVERIFY(!onDisk.isEmpty());
}

void FileCommandsTest::shortcutsReachTheCommands()
{
    MainWindowFixture f;
    QCOMPARE(f.control<QAction>("N2")->shortcut(), QKeySequence(QKeySequence::New));
    QCOMPARE(f.control<QAction>("N3")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(f.control<QAction>("N10")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(f.control<QAction>("N16")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    f->activateWindow();
    // Key shortcuts reach the actions only while the window is active, so the test waits for that
    // before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    DialogScript::queueAnswer(ResultOk);
    // With nothing open, the warning box is the proof that Ctrl+S reached the save command. Its
    // answer is queued first because the box waits for one before the key click returns.
    QTest::keyClick(&f.form(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.takeBoxTexts(), QStringList(ru("Сначала откройте фаил")));
    const QString path = f.writeFile(QStringLiteral("db.xml"), twoRooms());
    DialogScript::queueFileName(path);
    QTest::keyClick(&f.form(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f->CurrentFileName(), path);
}

VORSEL_TEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
