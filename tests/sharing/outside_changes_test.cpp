/*
 * Changes the database file behind an open main window and checks what the window makes of it.
 * Each test opens a file through the fixture, lets replaceByRename, writeInPlace or plain file
 * calls play the other program, then compares the window's lists, fields, panel text or boxes, and
 * in several tests the file itself. Where a reaction is expected the test polls with a deadline;
 * where none is expected it waits out the full time in settle(). Answers to expected boxes are
 * queued before the step that brings the boxes up.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/clock.h"
#include "platform/list_box.h"
#include "search/tform4.h"
#include "sharing/file_watch.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QtTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The watch reports a change a moment after it settles; the reload must come well within a second of it.
constexpr int kWithinASecond = 1000 + FileWatch::kSettleMs;

// Rooms are parted by "|", a room's items follow its ":" and are parted by ";", and commas part
// the four fields of either. Here room 101 holds items 7 and 8, and room 202 holds item 9.
const QString kLoaded = QStringLiteral("101,Class,big,Ivanov:7,Desk,oak,Smith;8,Chair,red,Jones|"
                                       "202,Hall,long,Petrov:9,Piano,black,Gray");
// Differs from kLoaded in two places: chair 8 turns from red to blue, and room 202 gains the red
// stool 10. So a selected chair must show a new description, and a search for "red" must move to
// another room.
const QString kTheirs = QStringLiteral("101,Class,big,Ivanov:7,Desk,oak,Smith;8,Chair,blue,Jones|"
                                       "202,Hall,long,Petrov:9,Piano,black,Gray;10,Stool,red,Black");

// The path ends up naming a new file: QSaveFile writes a temporary file beside the old one and
// commit() renames it into place, so no reader sees half of the contents. A failed check here
// returns from this helper only; the calling test goes on, marked as failed.
void replaceByRename(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    QVERIFY(file.commit());
}

// Keeps the same file and passes through an empty state, which the watch may catch before the new
// bytes arrive. ReadWrite does not truncate, hence the resize; with empty contents the file simply
// stays empty. The destructor flushes and closes it.
void writeInPlace(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(contents), contents.size());
}

// Lets the watch and the window see whatever may have happened.
void settle()
{
    // qWait runs the event loop for the whole time, so a late reload or box would turn up before
    // the caller's next check.
    QTest::qWait(kWithinASecond);
}

} // namespace

class OutsideChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void replacedFileIsReloadedKeepingTheSelection_data();
    // Runs once for each row of the _data slot above it.
    void replacedFileIsReloadedKeepingTheSelection();
    void selectionThatIsGoneIsCleared();
    void searchHitsFollowTheReload();
    void ownSavesAndTouchesAreNoChange();
    void brokenFileIsReportedOnceAndNothingIsWritten();
    void removedFileIsWrittenAgain();
    void unsavedChangesAreNotReloadedOver();
    void changeIsShownWhileTheFolderChurns();
    void linkInPlaceOfTheFileAsksFirst_data();
    void linkInPlaceOfTheFileAsksFirst();
};

void OutsideChangesTest::replacedFileIsReloadedKeepingTheSelection_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("english");
    QTest::newRow("replaced by rename") << false << false;
    QTest::newRow("written in place") << true << false;
    QTest::newRow("in English") << false << true;
}

void OutsideChangesTest::replacedFileIsReloadedKeepingTheSelection()
{
    QFETCH(bool, inPlace);
    QFETCH(bool, english);
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    if (english)
        fixture.switchToEnglish();
    fixture.clickRoom(0);
    // Rows count from 0, so this is item 8 of room 101, the one that differs in kTheirs.
    fixture.clickItem(1);
    QCOMPARE(fixture.itemFields(), (QStringList{"8", "Chair", "red", "Jones"}));

    if (inPlace)
        writeInPlace(path, databaseText(kTheirs));
    else
        replaceByRename(path, databaseText(kTheirs));

    // Only the panel text is waited for. The checks below it do not wait, so the tree, lists and
    // fields must already be renewed when the text appears.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.panel(0),
                              english ? QStringLiteral("The file was changed by another program and has been reloaded")
                                      : ru("Файл изменён другой программой и загружен заново"),
                              kWithinASecond);
    QCOMPARE(databaseDescription(fixture.database()), kTheirs);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kTheirs));
    QCOMPARE(fixture.control<ListBox>("ListBox1")->itemIndex(), 0);
    QCOMPARE(fixture.itemLines(), defaultItemLines(kTheirs, 1));
    QCOMPARE(fixture.control<ListBox>("ListBox2")->itemIndex(), 1);
    QCOMPARE(fixture.roomFields(), (QStringList{"101", "Class", "big", "Ivanov"}));
    // The fields follow the reloaded item although the selected row is still 1: the description
    // was "red" before.
    QCOMPARE(fixture.itemFields(), (QStringList{"8", "Chair", "blue", "Jones"}));
    // Reloading writes nothing: the other program's file stays as it wrote it.
    QCOMPARE(fixture.readFile(path), databaseText(kTheirs));
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void OutsideChangesTest::selectionThatIsGoneIsCleared()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.clickRoom(1);
    fixture.clickItem(0);
    // Text being typed into the fields of an unchanged room stays.
    fixture.typeRoomFields({QStringLiteral("303"), QStringLiteral("typed")});
    // Room 202 stays but loses its only item, so the room selection has something to return to and
    // the item selection has not.
    const QString smaller = QStringLiteral("101,Class,big,Ivanov|202,Hall,long,Petrov");

    replaceByRename(path, databaseText(smaller));

    QTRY_COMPARE_WITH_TIMEOUT(fixture.panel(0), ru("Файл изменён другой программой и загружен заново"), kWithinASecond);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(smaller));
    QCOMPARE(fixture.control<ListBox>("ListBox1")->itemIndex(), 1);
    // The typed number and name survive the reload; the two fields that were given no text stay
    // empty.
    QCOMPARE(fixture.roomFields(), (QStringList{"303", "typed", "", ""}));
    QCOMPARE(fixture.itemLines(), QStringList());
    // With item 9 gone nothing is selected, and its values must leave the item fields too.
    QCOMPARE(fixture.control<ListBox>("ListBox2")->itemIndex(), -1);
    QCOMPARE(fixture.itemFields(), (QStringList{"", "", "", ""}));
}

void OutsideChangesTest::searchHitsFollowTheReload()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.control<QAction>("N15")->trigger(); // search by description
    TForm4& search = *fixture.window<TForm4>("Form4");
    typeText(vorsel::test::named<QLineEdit>(&search, "Edit1"), QStringLiteral("red"));
    clickThroughWindow(vorsel::test::named<QPushButton>(&search, "Button1"));
    // Chair 8 is the only red thing in kLoaded.
    QCOMPARE(vorsel::test::named<ListBox>(&search, "ListBox1")->count(), 1);

    replaceByRename(path, databaseText(kTheirs));

    QTRY_COMPARE_WITH_TIMEOUT(vorsel::test::named<ListBox>(&search, "ListBox1")->count(), 1, kWithinASecond);
    // The hit count is 1 both before and after the reload, so it cannot show that the search was
    // renewed; the hit's room can. Positions count from 1: stool 10 is the second item of the
    // second room.
    QTRY_COMPARE_WITH_TIMEOUT(search.resultRooms(), (std::vector<int>{2}), kWithinASecond);
    QCOMPARE(search.resultItems(), (std::vector<int>{2}));
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kTheirs));
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
}

void OutsideChangesTest::ownSavesAndTouchesAreNoChange()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.typeRoomFields({QStringLiteral("303"), QStringLiteral("Lab")});
    // Automatic saving is still on here, so adding the room also writes the file, and the watch
    // sees the program's own save.
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    const QString created = fixture.panel(0);
    settle();
    QCOMPARE(fixture.panel(0), created);

    // Written again with the same bytes, or only touched: the same version, nothing to reload or ask about.
    const QByteArray same = fixture.readFile(path);
    // The rename puts a different file at the path with equal bytes, so a check that went by file
    // identity or time alone would take it for a new version.
    replaceByRename(path, same);
    settle();
    QCOMPARE(fixture.panel(0), created);
    fixture.typeRoomFields({QStringLiteral("404"), QStringLiteral("Gym")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    // The save of room 404 meets the replaced file and must not ask about it.
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    // Two loaded rooms plus 303 and 404.
    QCOMPARE(fixture.roomLines().size(), 4);
}

void OutsideChangesTest::brokenFileIsReportedOnceAndNothingIsWritten()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    const QString tree = databaseDescription(fixture.database());
    // Exactly one answer is queued, for the one box the broken file may bring up.
    DialogScript::queueAnswer(ResultOk);

    writeInPlace(path, QByteArray()); // truncated in place

    // The count drops to 0 when the box has been shown and answered, which makes it the signal to
    // wait for.
    QTRY_COMPARE_WITH_TIMEOUT(DialogScript::pendingAnswers(), 0, kWithinASecond);
    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(path), qPrintable(boxes.first()));
    // The tree from before the damage stays in memory, and the rows in the window with it.
    QCOMPARE(databaseDescription(fixture.database()), tree);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kLoaded));

    // More activity in the folder, the broken file unchanged: not told again.
    fixture.writeFile(QStringLiteral("unrelated.txt"), "x");
    settle();
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    // Still empty: the program has not put its own copy over the broken file.
    QCOMPARE(fixture.readFile(path), QByteArray());

    // Mended in place, it is loaded.
    writeInPlace(path, databaseText(kTheirs));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.roomLines(), defaultRoomLines(kTheirs), kWithinASecond);
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void OutsideChangesTest::removedFileIsWrittenAgain()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    const QString panel = fixture.panel(0);
    QVERIFY(QFile::remove(path));
    // A missing file is no reason to reload, clear the window or show a message.
    settle();
    QCOMPARE(fixture.panel(0), panel);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kLoaded));

    fixture.typeRoomFields({QStringLiteral("303"), QStringLiteral("Lab")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    // Adding the room saves, and the save makes the file anew with the whole tree, the rooms
    // loaded earlier included.
    QCOMPARE(databaseDescription(fixture.readFile(path)), databaseDescription(fixture.database()));

    // Watched again once it is back.
    replaceByRename(path, databaseText(kTheirs));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.roomLines(), defaultRoomLines(kTheirs), kWithinASecond);
}

void OutsideChangesTest::unsavedChangesAreNotReloadedOver()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    // With automatic saving off the added room exists only in memory, where a reload would lose
    // it.
    fixture.control<QAction>("N9")->trigger(); // automatic saving off
    fixture.typeRoomFields({QStringLiteral("303"), QStringLiteral("Lab")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    const QStringList ours = fixture.roomLines();
    const QString panel = fixture.panel(0);

    replaceByRename(path, databaseText(kTheirs));
    // Nothing is expected to happen, so there is no state to poll for and the full time has to
    // pass.
    settle();

    QCOMPARE(fixture.roomLines(), ours);
    QCOMPARE(fixture.panel(0), panel);
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
}

void OutsideChangesTest::changeIsShownWhileTheFolderChurns()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    // Another program keeps making and removing a file beside the database, every 100 ms, all through the test.
    QTimer churn;
    const QString neighbour = fixture.path(QStringLiteral("neighbour.tmp"));
    // Each tick undoes the one before, making the file and then removing it, so the folder's
    // listing changes every time. The lambda holds the path by reference, which is fine while both
    // live in this function.
    QObject::connect(&churn, &QTimer::timeout, [&neighbour] {
        if (QFile::exists(neighbour)) {
            QFile::remove(neighbour);
        } else {
            QFile file(neighbour);
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    });
    churn.start(100);
    // About six ticks go by first, so the change arrives in a folder that is already busy. A watch
    // that began its wait afresh at every folder event might never get to report it.
    QTest::qWait(600);

    replaceByRename(path, databaseText(kTheirs));
    QTRY_COMPARE_WITH_TIMEOUT(databaseDescription(fixture.database()), kTheirs, 2000);
    // The timer must still be running, or the reload could have come during a quiet spell.
    QVERIFY(churn.isActive());
    QCOMPARE(fixture.panel(0), ru("Файл изменён другой программой и загружен заново"));
}

void OutsideChangesTest::linkInPlaceOfTheFileAsksFirst_data()
{
    // The answer to the question about the link; writtenThrough tells whether the target is to be
    // overwritten after it.
    QTest::addColumn<int>("linkAnswer");
    QTest::addColumn<bool>("writtenThrough");
    QTest::newRow("Cancel writes nothing") << int(ResultCancel) << false;
    QTest::newRow("closing the box writes nothing") << int(ResultNo) << false;
    QTest::newRow("Yes writes through, keeping what the target held") << int(ResultYes) << true;
}

void OutsideChangesTest::linkInPlaceOfTheFileAsksFirst()
{
    QFETCH(int, linkAnswer);
    QFETCH(bool, writtenThrough);
    MainWindowFixture fixture;
    // The backup's name is made from the clock, so a fixed time makes it predictable: 5 March
    // 2011, 9:07:02 gives "05-03-2011 09-07-02".
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    const QString target = fixture.writeFile(QStringLiteral("profile"), "export PATH=/bin\n");
    fixture.openDatabase(path);
    // Emptied so that the boxes taken below come only from what follows.
    fixture.takeBoxTexts();
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(target, path));

    // Answers are used in the order they are queued, so this one goes to the link question.
    DialogScript::queueAnswer(linkAnswer);
    // The link's target is another version, which cannot be merged: the question about it follows.
    if (writtenThrough) {
        DialogScript::queueAnswer(ResultYes);
        DialogScript::queueAnswer(ResultOk); // the box that says where the other version went
    }
    fixture.typeRoomFields({QStringLiteral("303"), QStringLiteral("Lab")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    QCoreApplication::processEvents();

    const QStringList boxes = fixture.takeBoxTexts();
    QVERIFY(!boxes.isEmpty());
    // U+2068 and U+2069 are Unicode's isolate marks: they keep the writing direction of the
    // target's name from upsetting the sentence around it.
    QCOMPARE(boxes.first(),
             ru("На месте файла базы данных «%1» теперь ссылка на «%2». Записать базу данных в файл, "
                "на который она указывает?")
                 .arg(QDir::toNativeSeparators(path), QChar(0x2068) + target + QChar(0x2069)));
    // The boxes just taken are the last ones shown, so the first of them stands that many places
    // from the end: with 3 taken of 5 shown, at index 2.
    const DialogScript::ShownBox& question
        = DialogScript::shownBoxes().at(DialogScript::shownBoxes().size() - boxes.size());
    // Cancel is the default, so accepting the box without choosing writes nothing.
    QCOMPARE(question.defaultAnswer, int(ResultCancel));
    // The link stays a link for every answer; even Yes changes the target and not the path.
    QVERIFY(QFileInfo(path).isSymLink());
    if (writtenThrough) {
        // The link question, the question about the other version, and the box saying where that
        // version went.
        QVERIFY2(boxes.size() == 3, qPrintable(boxes.join(QLatin1Char('\n'))));
        QCOMPARE(databaseDescription(fixture.readFile(target)), databaseDescription(fixture.database()));
        // The target's former bytes are kept under the database's name, in the backup folder
        // beside the database and not beside the target's own name.
        QCOMPARE(fixture.readFile(fixture.path(QStringLiteral("backup/db 05-03-2011 09-07-02.xml"))),
                 QByteArray("export PATH=/bin\n"));
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(fixture.readFile(target), QByteArray("export PATH=/bin\n"));
    }
}

VORSEL_TEST_MAIN(OutsideChangesTest)
#include "outside_changes_test.moc"
