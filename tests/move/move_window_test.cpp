// The move window in its three modes, opened and driven as a user does: what each "Ок" leaves in the tree, the saved
// file and the windows, the moves that must not happen, closing, real input while the opener is disabled, and a
// failed save.

#include "support/command_checks.h"
#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "move/tform3.h"
#include "platform/accessibility.h"
#include "platform/list_box.h"
#include "search/tform4.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kDatabaseName = QStringLiteral("move.xml");

// The values index the button array in `okOf`, so the order here and there must agree.
enum Mode { RoomMode, ItemMode, FoundItemMode };

// Rooms and items in number order, as opening and room clicks leave them.
const QString kThreeRooms = QStringLiteral("1,A,,Ivanov:1,a,,;2,b,,;3,c,,|2,B,,:4,d,,;5,e,,|3,C,,");
// Room 2 is long enough to show that an arriving item goes behind several others, and room 3 holds
// a single item whose move leaves it empty.
const QString kFourItems = QStringLiteral("1,A,,:1,a,,;2,b,,;3,c,,|2,B,,:4,d,,;5,e,,;6,f,,;7,g,,|3,C,,:8,h,,");
const QString kFound = ru("1,A,,:1,Стол,,;2,Стул,,|2,B,,:3,Стол,,|3,C,,");

// Opens the database file `file` and the move window in `mode`: for room mode a double-click on room `row`, for item
// mode a click on room `row` and a double-click on item `item`, for found-item mode a search by name for `query` (in
// room `row` alone when `oneRoom`), after a click on room 1 of the main window, and a double-click on hit `item`.
struct Opening
{
    Mode mode;
    // Rows and items count from 0 as in the lists, while hit positions such as "1.1" count from 1.
    int row;
    int item = 0;
    QString query = {};
    bool oneRoom = false;
};

// A failed check in here leaves this function but not the test that called it, so callers have to
// ask `QTest::currentTestFailed()` before going on.
void openMove(MainWindowFixture& fixture, const QString& file, const Opening& opening)
{
    fixture.openDatabase(file);
    TForm3& move = *fixture.window<TForm3>("Form3");
    switch (opening.mode) {
    case RoomMode:
        doubleClickLine(fixture.control<ListBox>("ListBox1"), opening.row);
        break;
    case ItemMode:
        fixture.clickRoom(opening.row);
        doubleClickLine(fixture.control<ListBox>("ListBox2"), opening.item);
        break;
    case FoundItemMode: {
        // Gives the main window a shown room with items, so that tests can later check whether it
        // follows a move started from the search window.
        fixture.clickRoom(0);
        openSearch(fixture, fixture.control<QAction>("N7"));
        if (QTest::currentTestFailed())
            return;
        TForm4& window = *fixture.window<TForm4>("Form4");
        // The restriction to one room has to be set up before the search runs. Entry `row` of the
        // box stands for the room in that row, so 0 searches room 1.
        if (opening.oneRoom) {
            QTest::mouseClick(vorsel::test::named<QCheckBox>(&window, "CheckBox1"), Qt::LeftButton);
            vorsel::test::named<QComboBox>(&window, "ComboBox1")->setCurrentIndex(opening.row);
        }
        search(window, opening.query);
        doubleClickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), opening.item);
        break;
    }
    }
    QVERIFY(move.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&move));
    // Drops the box texts collected so far, so that later checks see those of the step under test.
    fixture.takeBoxTexts();
}

void openMoveOn(MainWindowFixture& fixture, const QString& database, const Opening& opening)
{
    openMove(fixture, fixture.writeFile(kDatabaseName, databaseText(database)), opening);
}

// Room and item mode are opened from the main window, found-item mode from the search window. This
// is the window that must be disabled while the move window is shown.
QWidget* openerOf(MainWindowFixture& fixture, Mode mode)
{
    return mode == FoundItemMode ? static_cast<QWidget*>(fixture.window<TForm4>("Form4")) : &fixture.form();
}

// Each mode has its own "Ок" button. Button2 is missing from the array because it is "Отмена",
// which the modes share.
QPushButton* okOf(TForm3& move, Mode mode)
{
    QPushButton* const buttons[]
        = {vorsel::test::named<QPushButton>(&move, "Button1"), vorsel::test::named<QPushButton>(&move, "Button3"),
           vorsel::test::named<QPushButton>(&move, "Button4")};
    return buttons[mode];
}

// A point in the empty area below the lines of a list.
QPoint belowTheLines(ListBox* list)
{
    // Five pixels above the lower edge of the viewport, which is empty as long as the lines do not
    // fill the list. The point is given in window coordinates because the click is sent to the
    // window and not to the list.
    return list->viewport()->mapTo(list->window(), QPoint(10, list->viewport()->height() - 5));
}

} // namespace

// Lets an `Opening` be a column of the data tables. The macro has to stand at global scope and
// before the first `addColumn<Opening>`.
Q_DECLARE_METATYPE(Opening)

class MoveWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithTheModesButtonAndTheRooms_data();
    void opensWithTheModesButtonAndTheRooms();
    void roomMode_data();
    void roomMode();
    void itemMode_data();
    void itemMode();
    void foundItemMode_data();
    void foundItemMode();
    void moveWithoutTargetChangesNothing_data();
    void moveWithoutTargetChangesNothing();
    void doesNotOpenWithoutSource_data();
    void doesNotOpenWithoutSource();
    void everyCloseGivesTheOpenerBack();
    void takesRealInputWhileTheOpenerIsDisabled();
    void failedSaveKeepsTheWindowsInStep_data();
    void failedSaveKeepsTheWindowsInStep();
};

void MoveWindowTest::opensWithTheModesButtonAndTheRooms_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("openerWindow");
    // The button column holds the digits of the "Ок" buttons expected to be visible, and the last
    // column tells the opener: 1 for the main window, 4 for the search window.
    QTest::newRow("room mode") << Opening{RoomMode, 1} << "1" << 1;
    QTest::newRow("item mode") << Opening{ItemMode, 0, 2} << "3" << 1;
    // In kThreeRooms the name "a" belongs to one item, so the search has a single hit, at row 0.
    QTest::newRow("found-item mode") << Opening{FoundItemMode, 0, 0, QStringLiteral("a")} << "4" << 4;
}

void MoveWindowTest::opensWithTheModesButtonAndTheRooms()
{
    QFETCH(Opening, opening);
    QFETCH(QString, button);
    QFETCH(int, openerWindow);
    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    openMoveOn(f, kThreeRooms, opening);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(move.windowTitle(), ru("Перемещение элементов"));
    QCOMPARE(move.size(), QSize(320, 373));
    QCOMPARE(vorsel::test::named<ListBox>(&move, "ListBox1")->geometry(), QRect(14, 16, 289, 300));
    QCOMPARE(okOf(move, opening.mode)->geometry(), QRect(30, 328, 97, 33));
    QCOMPARE(withoutMnemonic(okOf(move, opening.mode)->text()), ru("Ок"));
    QCOMPARE(vorsel::test::named<QPushButton>(&move, "Button2")->geometry(), QRect(189, 328, 97, 33));
    QCOMPARE(withoutMnemonic(vorsel::test::named<QPushButton>(&move, "Button2")->text()), ru("Отмена"));
    QVERIFY(vorsel::test::named<QPushButton>(&move, "Button2")->font().bold());
    // The exact text is compared, so a button left visible from another mode would fail here as
    // well as a missing one.
    QCOMPARE(visibleOkButtons(move), button);
    QCOMPARE(moveLines(move), defaultRoomLines(kThreeRooms));
    // No target is preselected, so pressing "Ок" at once is a move without a target.
    QCOMPARE(vorsel::test::named<ListBox>(&move, "ListBox1")->itemIndex(), -1);
    QCOMPARE(openerOf(f, opening.mode), openerWindow == 1 ? static_cast<QWidget*>(&f.form()) : f.window("Form4"));
    // The opener is disabled while the move window itself must stay usable.
    QVERIFY(!openerOf(f, opening.mode)->isEnabled());
    QVERIFY(move.isEnabled());
    QCOMPARE(f->roomCount(), 3);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::roomMode_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    // Items 1, 2 and 3 keep their order and go behind 4 and 5; room 1 stays in the list without
    // items.
    QTest::newRow("three items into a room of two")
        << 0 << 1 << false << "1,A,,Ivanov|2,B,,:4,d,,;5,e,,;1,a,,;2,b,,;3,c,,|3,C,," << ru("Перемещение выполнено");
    QTest::newRow("into a room without items, English")
        << 1 << 2 << true << "1,A,,Ivanov:1,a,,;2,b,,;3,c,,|2,B,,|3,C,,:4,d,,;5,e,,"
        << "Transfer is executed";
    // Moving nothing still counts as a completed move: the tree stays as it was, yet the window
    // closes and the message appears.
    QTest::newRow("from a room without items") << 2 << 0 << false << kThreeRooms << ru("Перемещение выполнено");
}

void MoveWindowTest::roomMode()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    // The language is switched before the move, since the message is expected in the language in
    // force when the move is done.
    if (english)
        f.switchToEnglish();
    openMoveOn(f, kThreeRooms, {RoomMode, source});
    if (QTest::currentTestFailed())
        return;
    // Taken before the move, because moving items must change neither the lines of the room list
    // nor the fields of the selected room.
    const QStringList roomLines = f.roomLines();
    const QStringList roomFields = f.roomFields();
    clickLine(vorsel::test::named<ListBox>(&move, "ListBox1"), target);

    checkSavedCommand(f, vorsel::test::named<QPushButton>(&move, "Button1"), kDatabaseName, {}, {}, expected);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!move.isVisible());
    // Closing has to hide the "Ок" button again; otherwise the next opening in another mode would
    // show two.
    QCOMPARE(visibleOkButtons(move), QString());
    QVERIFY(f->isEnabled());
    QCOMPARE(f.panel(0), message);
    QCOMPARE(f.roomLines(), roomLines);
    // The source stays selected, and as it has just been emptied, the item list and the item count
    // must be empty too.
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), source);
    QCOMPARE(f.roomFields(), roomFields);
    QCOMPARE(f.itemLines(), QStringList());
    QCOMPARE(f->itemCount(), 0);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::itemMode_data()
{
    QTest::addColumn<int>("order"); // entry of ComboBox2
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expected");
    // List row 1 is item 2, which leaves 1 and 3 behind and lands after item 7 in room 2.
    QTest::newRow("item 2 of 3 into a room of 4")
        << 0 << 0 << 1 << 1 << "1,A,,:1,a,,;3,c,,|2,B,,:4,d,,;5,e,,;6,f,,;7,g,,;2,b,,|3,C,,:8,h,,";
    // Ordered by the empty persons, the room keeps the order the move gives it.
    QTest::newRow("into its own room it becomes the last")
        << 3 << 0 << 0 << 0 << "1,A,,:2,b,,;3,c,,;1,a,,|2,B,,:4,d,,;5,e,,;6,f,,;7,g,,|3,C,,:8,h,,";
    QTest::newRow("the only item leaves its room empty")
        << 0 << 2 << 0 << 0 << "1,A,,:1,a,,;2,b,,;3,c,,;8,h,,|2,B,,:4,d,,;5,e,,;6,f,,;7,g,,|3,C,,";
}

void MoveWindowTest::itemMode()
{
    QFETCH(int, order);
    QFETCH(int, room);
    QFETCH(int, item);
    QFETCH(int, target);
    QFETCH(QString, expected);

    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    // Chosen before the database is opened, so the room is listed in this order from the first
    // click on. The move within one room depends on it: entry 3 lets 2, 3, 1 stand in the tree.
    f.control<QComboBox>("ComboBox2")->setCurrentIndex(order);
    openMoveOn(f, kFourItems, {ItemMode, room, item});
    if (QTest::currentTestFailed())
        return;
    clickLine(vorsel::test::named<ListBox>(&move, "ListBox1"), target);

    checkSavedCommand(f, vorsel::test::named<QPushButton>(&move, "Button3"), kDatabaseName, {}, {}, expected);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString());
    QVERIFY(f->isEnabled());
    QCOMPARE(f.panel(0), ru("Перемещение выполнено"));
    // The main window shows its room again.
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), room);
    // The list row counts from 0 and the room number from 1, hence `room + 1`. When the only item
    // has left, the expected lines are empty and the count is 0.
    QCOMPARE(f.itemLines(), defaultItemLines(expected, room + 1));
    QCOMPARE(f->itemCount(), int(defaultItemLines(expected, room + 1).size()));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::foundItemMode_data()
{
    QTest::addColumn<bool>("oneRoom");
    // Each position is "room.item", counted from 1. The moved item goes from 1.1 to 2.2, behind
    // the "Стол" that room 2 already had.
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("lines");
    // Room 1's first Стол goes to room 2.
    QTest::newRow("all rooms searched: listed again in its new room")
        << false << QStringList{"2.1", "2.2"} << QStringList{ru("3 Стол ()"), ru("1 Стол ()")};
    // Room 1 keeps just its "Стул", so searching it again finds nothing.
    QTest::newRow("one room searched: no longer listed") << true << QStringList() << QStringList();
}

void MoveWindowTest::foundItemMode()
{
    QFETCH(bool, oneRoom);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, lines);

    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    TForm4& window = *f.window<TForm4>("Form4");
    openMoveOn(f, kFound, {FoundItemMode, 0, 0, ru("Стол"), oneRoom});
    if (QTest::currentTestFailed())
        return;
    // Pins down which item the double click has chosen, before the move changes the positions.
    QCOMPARE(hitPositions(window).constFirst(), QStringLiteral("1.1"));
    clickLine(vorsel::test::named<ListBox>(&move, "ListBox1"), 1);

    // The same for both data rows: how widely the search looked affects the list of hits, not the
    // move.
    const QString expected = ru("1,A,,:2,Стул,,|2,B,,:3,Стол,,;1,Стол,,|3,C,,");
    checkSavedCommand(f, vorsel::test::named<QPushButton>(&move, "Button4"), kDatabaseName, {}, {}, expected);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString());
    QVERIFY(window.isEnabled());
    // The search window is still open over the main window, so finishing the move must give back
    // the search window alone.
    QVERIFY(!f->isEnabled());
    QCOMPARE(hitPositions(window), positions);
    QCOMPARE(hitLines(window), lines);
    // The hits are listed anew, so no line is selected and the five fields, the room line and the
    // item's four values, are empty.
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->itemIndex(), -1);
    QCOMPARE(foundFields(window), QStringList(5));
    // The main window shows its room 1 as it now stands.
    QCOMPARE(f.itemLines(), QStringList{ru("2 Стул ()")});
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::moveWithoutTargetChangesNothing_data()
{
    QTest::addColumn<Opening>("opening");
    // The row clicked in the move window, or -1 for no click.
    QTest::addColumn<int>("target");
    QTest::newRow("room mode, no room chosen") << Opening{RoomMode, 0} << -1;
    // Refused for a whole room, whereas a single item may go to its own room, where it becomes the
    // last. That is why item mode has no such row here.
    QTest::newRow("room mode, its own room") << Opening{RoomMode, 1} << 1;
    QTest::newRow("item mode, no room chosen") << Opening{ItemMode, 0, 1} << -1;
    QTest::newRow("found-item mode, no room chosen") << Opening{FoundItemMode, 0, 0, QStringLiteral("a")} << -1;
}

void MoveWindowTest::moveWithoutTargetChangesNothing()
{
    QFETCH(Opening, opening);
    QFETCH(int, target);
    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    openMoveOn(f, kThreeRooms, opening);
    if (QTest::currentTestFailed())
        return;
    if (target >= 0)
        clickLine(vorsel::test::named<ListBox>(&move, "ListBox1"), target);
    // Read before the button is pressed, to show that a refused move leaves the hits alone.
    const QStringList hits = hitPositions(*f.window<TForm4>("Form4"));

    checkRefusal(f, okOf(move, opening.mode), kDatabaseName, {}, {}, {});
    if (QTest::currentTestFailed())
        return;
    // After a refusal the window stays open with its opener still disabled, so a room can be
    // chosen and the button pressed again.
    QVERIFY(move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString::number(int(opening.mode) == 0 ? 1 : int(opening.mode) == 1 ? 3 : 4));
    QVERIFY(!openerOf(f, opening.mode)->isEnabled());
    QCOMPARE(hitPositions(*f.window<TForm4>("Form4")), hits);
}

void MoveWindowTest::doesNotOpenWithoutSource_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("room"); // clicked first, -1 for none
    QTest::addColumn<bool>("itemList"); // double-click below the lines of the item list, else of the room list
    QTest::newRow("room list, no database") << false << -1 << false;
    QTest::newRow("item list, no database") << false << -1 << true;
    QTest::newRow("room list, no room selected") << true << -1 << false;
    QTest::newRow("item list, no room selected") << true << -1 << true;
    // The clicked room has three items, but the double click lands below them and selects none.
    QTest::newRow("item list, no item selected") << true << 0 << true;
}

void MoveWindowTest::doesNotOpenWithoutSource()
{
    QFETCH(bool, open);
    QFETCH(int, room);
    QFETCH(bool, itemList);
    MainWindowFixture f;
    if (open)
        f.openDatabase(f.writeFile(kDatabaseName, databaseText(kThreeRooms)));
    if (room >= 0)
        f.clickRoom(room);
    f.takeBoxTexts();
    // The snapshot comes after the opening and the room click, so the comparison covers the double
    // click alone.
    const WindowState before = WindowState::of(f);

    ListBox* list = itemList ? f.control<ListBox>("ListBox2") : f.control<ListBox>("ListBox1");
    // Sent to the native window, so Qt finds the list under the point by itself, as with a user's
    // click.
    QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, belowTheLines(list));
    QVERIFY(!f.window<TForm3>("Form3")->isVisible());
    QVERIFY(f->isEnabled());
    compareWindowStates(WindowState::of(f), before);
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::everyCloseGivesTheOpenerBack()
{
    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    openMoveOn(f, kFound, {RoomMode, 0});
    if (QTest::currentTestFailed())
        return;
    closeByTitleBar(&move);
    QVERIFY(!move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString());
    QVERIFY(f->isEnabled());

    // Room 1 is still selected from the first opening, so its items can be double-clicked without
    // another click on the room. The same window now opens in item mode and must show Button3
    // instead of Button1.
    doubleClickLine(f.control<ListBox>("ListBox2"), 1);
    QVERIFY(move.isVisible());
    QCOMPARE(visibleOkButtons(move), QStringLiteral("3"));
    QTest::mouseClick(vorsel::test::named<QPushButton>(&move, "Button2"), Qt::LeftButton);
    QVERIFY(!move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString());
    QVERIFY(f->isEnabled());

    openSearch(f, f.control<QAction>("N7"));
    TForm4& window = *f.window<TForm4>("Form4");
    search(window, ru("Стол"));
    // Hit row 1 is the "Стол" of room 2.
    doubleClickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 1);
    QVERIFY(move.isVisible());
    QCOMPARE(visibleOkButtons(move), QStringLiteral("4"));
    // The disabled search window stays open while the move window is shown.
    closeByTitleBar(&window);
    QVERIFY(window.isVisible());
    closeByTitleBar(&move);
    QVERIFY(!move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString());
    // Closing gives back one level: the search window is enabled, and the main window stays
    // disabled beneath it.
    QVERIFY(window.isEnabled());
    QVERIFY(!f->isEnabled());
    // None of the three closings may have moved anything.
    QCOMPARE(databaseDescription(f.database()), kFound);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::takesRealInputWhileTheOpenerIsDisabled()
{
    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    TForm4& window = *f.window<TForm4>("Form4");
    openMoveOn(f, kFound, {RoomMode, 0});
    if (QTest::currentTestFailed())
        return;

    // The disabled main window takes no click: "Добавить" would ask for the item's number and name.
    clickThroughWindow(f.control<QPushButton>("Button5"));
    QCOMPARE(f.takeBoxTexts(), QStringList());
    // The move window does.
    const QRect line = vorsel::test::named<ListBox>(&move, "ListBox1")
                           ->visualItemRect(vorsel::test::named<ListBox>(&move, "ListBox1")->item(2));
    // The centre of the line is translated from the viewport to the move window, since the event
    // goes to that window's handle.
    QTest::mouseClick(move.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      vorsel::test::named<ListBox>(&move, "ListBox1")->viewport()->mapTo(&move, line.center()));
    QCOMPARE(vorsel::test::named<ListBox>(&move, "ListBox1")->itemIndex(), 2);
    clickThroughWindow(vorsel::test::named<QPushButton>(&move, "Button1"));
    QVERIFY(!move.isVisible());
    QVERIFY(f->isEnabled());
    // Row 2 was chosen, so both items of room 1 now stand in room 3. The search below therefore
    // finds one hit in room 2 and one in room 3.
    QCOMPARE(databaseDescription(f.database()), ru("1,A,,|2,B,,:3,Стол,,|3,C,,:1,Стол,,;2,Стул,,"));

    // Opened from the search window, that window is the one that takes no click: its search would warn.
    openSearch(f, f.control<QAction>("N7"));
    search(window, ru("Стол"));
    doubleClickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 0);
    QVERIFY(move.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&move));
    // With the field empty, a search that did start would raise a warning, which makes a click
    // that gets through visible.
    typeText(vorsel::test::named<QLineEdit>(&window, "Edit1"), QString());
    clickThroughWindow(vorsel::test::named<QPushButton>(&window, "Button1"));
    QCOMPARE(f.takeBoxTexts(), QStringList());
    clickThroughWindow(vorsel::test::named<QPushButton>(&move, "Button2"));
    QVERIFY(!move.isVisible());
    QVERIFY(window.isEnabled());
    // The answer has to be waiting before the click that raises the box. This click repeats the
    // earlier one on the enabled window; the warning shows that the silence before came from the
    // window being disabled.
    DialogScript::queueAnswer(ResultOk);
    clickThroughWindow(vorsel::test::named<QPushButton>(&window, "Button1"));
    QCOMPARE(f.takeBoxTexts(), QStringList{ru("Заполните поле для поиска")});
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void MoveWindowTest::failedSaveKeepsTheWindowsInStep_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("hits");
    QTest::newRow("room mode") << Opening{RoomMode, 0} << 2 << ru("1,A,,|2,B,,:3,Стол,,|3,C,,:1,Стол,,;2,Стул,,")
                               << QStringList();
    QTest::newRow("item mode") << Opening{ItemMode, 0, 1} << 1 << ru("1,A,,:1,Стол,,|2,B,,:3,Стол,,;2,Стул,,|3,C,,")
                               << QStringList();
    // Hit row 0 is item 1 of room 1, which goes to room 3. The hits are then the untouched "Стол"
    // at 2.1 and the moved one at 3.1.
    QTest::newRow("found-item mode") << Opening{FoundItemMode, 0, 0, ru("Стол")} << 2
                                     << ru("1,A,,:2,Стул,,|2,B,,:3,Стол,,|3,C,,:1,Стол,,") << QStringList{"2.1", "3.1"};
}

void MoveWindowTest::failedSaveKeepsTheWindowsInStep()
{
    QFETCH(Opening, opening);
    QFETCH(int, target);
    QFETCH(QString, expected);
    QFETCH(QStringList, hits);

    MainWindowFixture f;
    TForm3& move = *f.window<TForm3>("Form3");
    // The database gets a folder of its own inside the fixture's folder, because saving is broken
    // below by way of that folder.
    QVERIFY(QDir(f.folder()).mkdir(QStringLiteral("data")));
    const QString file = f.writeFile(QStringLiteral("data/") + kDatabaseName, databaseText(kFound));
    openMove(f, file, opening);
    if (QTest::currentTestFailed())
        return;
    clickLine(vorsel::test::named<ListBox>(&move, "ListBox1"), target);
    // Kept for comparison: after a failed save the panel must still show this text and not report
    // a completed move.
    const QString messageBefore = f.panel(0);
    f.takeBoxTexts();
    // Saving is broken after the database is loaded and the target chosen, so that nothing but the
    // save in the move itself can fail.
    breakSaving(f, file, QStringLiteral("folder removed"));
    if (QTest::currentTestFailed())
        return;

    // `expected` is the tree after the move: the items stay in their new room in memory although
    // the file could not be written.
    checkFailedSave(f, okOf(move, opening.mode), file, {}, expected);
    if (QTest::currentTestFailed())
        return;
    // The move window is gone and its opener usable; every list shows the tree as it now stands.
    QVERIFY(!move.isVisible());
    QCOMPARE(visibleOkButtons(move), QString());
    QVERIFY(openerOf(f, opening.mode)->isEnabled());
    // All three data rows start with room 1 selected, and that selection must survive the failure.
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    // The room has lost all its items in room mode. Otherwise one is left: "Стол" in item mode,
    // "Стул" in found-item mode.
    QCOMPARE(f.itemLines(), opening.mode == RoomMode ? QStringList() : defaultItemLines(expected, 1));
    QCOMPARE(f->itemCount(), int(f.itemLines().size()));
    QCOMPARE(f.itemFields(), QStringList(4));
    QCOMPARE(f.panel(0), messageBefore);
    if (opening.mode == FoundItemMode) {
        QCOMPARE(hitPositions(*f.window<TForm4>("Form4")), hits);
        // The number of visible lines is checked besides the positions, so the list cannot keep a
        // line that has no hit behind it.
        QCOMPARE(f.control<ListBox>("Form4", "ListBox1")->count(), int(hits.size()));
        QCOMPARE(foundFields(*f.window<TForm4>("Form4")), QStringList(5));
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(MoveWindowTest)
#include "move_window_test.moc"
