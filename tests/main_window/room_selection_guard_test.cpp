// Every place of the main window that turns the room list's selection into a room position: without a selected room
// none of them may look up position 0, which would create an element "room0" and, with automatic saving, save it.

#include "support/command_checks.h"
#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "move/tform3.h"
#include "platform/list_box.h"

#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kDatabaseName = QStringLiteral("rooms.xml");
const QString kRooms = QStringLiteral("1,A,,:1,a,,;2,b,,|2,B,,");

// Opens the database, clicks room 1 and its item 2, then drops the room selection from code: the state a stray
// call would meet.
void loseRoomSelection(MainWindowFixture& fixture)
{
    fixture.openDatabase(fixture.writeFile(kDatabaseName, databaseText(kRooms)));
    fixture.clickRoom(0);
    fixture.clickItem(1);
    fixture.control<ListBox>("ListBox1")->setItemIndex(-1);
    QCOMPARE(fixture.control<ListBox>("ListBox2")->itemIndex(), 1);
    fixture.takeBoxTexts();
}

} // namespace

class RoomSelectionGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void itemListRefillWithoutRoom();
    void itemClickWithoutRoom();
    void itemCommandWithoutRoom_data();
    void itemCommandWithoutRoom();
    void itemCommandAfterTheRoomsItemsMoved();
};

void RoomSelectionGuardTest::itemListRefillWithoutRoom()
{
    MainWindowFixture f;
    loseRoomSelection(f);
    f->RefillItemList();
    QCOMPARE(f.itemLines(), QStringList());
    QCOMPARE(f->itemCount(), 0);
    QCOMPARE(databaseDescription(f.database()), kRooms);
}

void RoomSelectionGuardTest::itemClickWithoutRoom()
{
    MainWindowFixture f;
    loseRoomSelection(f);
    QCOMPARE(f.itemFields(), QStringList({"2", "b", "", ""}));
    f->ListBox2Click();
    QCOMPARE(f.itemFields(), QStringList(4));
    QCOMPARE(databaseDescription(f.database()), kRooms);
}

void RoomSelectionGuardTest::itemCommandWithoutRoom_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("warning");
    QTest::newRow("apply") << false << ru("Выберете редактируемый элемент");
    QTest::newRow("delete") << true << ru("Выберете удаляемый элемент");
}

void RoomSelectionGuardTest::itemCommandWithoutRoom()
{
    QFETCH(bool, remove);
    QFETCH(QString, warning);
    MainWindowFixture f;
    loseRoomSelection(f);
    checkRefusal(f, remove ? f.control<QPushButton>("Button6") : f.control<QPushButton>("Button2"), kDatabaseName,
                 {ResultOk}, {int(BoxButtons::Ok)}, {warning});
}

void RoomSelectionGuardTest::itemCommandAfterTheRoomsItemsMoved()
{
    // Moving all items of a room empties the item list but keeps the room selected; the item commands then find no
    // item to work on.
    MainWindowFixture f;
    f.openDatabase(f.writeFile(kDatabaseName, databaseText(kRooms)));
    doubleClickLine(f.control<ListBox>("ListBox1"), 0);
    QVERIFY(f.window<TForm3>("Form3")->isVisible());
    clickLine(f.control<ListBox>("Form3", "ListBox1"), 1);
    QTest::mouseClick(f.control<QPushButton>("Form3", "Button1"), Qt::LeftButton);
    QCOMPARE(f.itemLines(), QStringList());
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    f->ListBox2Click();
    checkRefusal(f, f.control<QPushButton>("Button2"), kDatabaseName, {ResultOk}, {int(BoxButtons::Ok)},
                 {ru("Выберете редактируемый элемент")});
    QCOMPARE(databaseDescription(f.database()), QStringLiteral("1,A,,|2,B,,:1,a,,;2,b,,"));
}

VORSEL_TEST_MAIN(RoomSelectionGuardTest)
#include "room_selection_guard_test.moc"
