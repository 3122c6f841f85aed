// A double click that opens the move window disables the list's window before the double click's last release
// arrives, so the list never sees that release. The next click on a line must still show that line: its fields,
// and for a room its items.

#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "move/tform3.h"
#include "platform/list_box.h"
#include "search/tform4.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Rooms are separated by "|", a room's items follow its ":" and are separated by ";", and each
// entry holds up to four comma-separated values. Searching for "Стол" finds items 1, 21 and 4 in
// this order, because "Стул" does not match; the hit rows count on these three positions.
const QString kDatabase = ru("101,Класс,big,Ivanov:1,Стол,oak,Ivanov;21,Стол письменный,,|"
                             "102,Склад,,Petrov:3,Стул,,Petrov;4,Стол складной,,Petrov|103,Зал,,");

enum List { RoomList, ItemList, HitList };
enum Closing { CancelButton, TitleBar };

} // namespace

class ClickAfterMoveWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void nextClickShowsItsLine_data();
    void nextClickShowsItsLine();
};

void ClickAfterMoveWindowTest::nextClickShowsItsLine_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("closing");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("itemLines");

    const QStringList noItemLines;
    // Row 1 of the room list is room 102, so the second click must bring up its four fields, the
    // third one empty, and its two items. The rows after it use other line pairs, one of them
    // ending on a room without items.
    QTest::newRow("rooms, Отмена") << int(RoomList) << int(CancelButton) << 0 << 1
                                   << QStringList{"102", ru("Склад"), "", "Petrov"}
                                   << QStringList{ru("3 Стул ()"), ru("4 Стол складной ()")};
    QTest::newRow("rooms, title bar") << int(RoomList) << int(TitleBar) << 1 << 2
                                      << QStringList{"103", ru("Зал"), "", ""} << noItemLines;
    QTest::newRow("items, Отмена") << int(ItemList) << int(CancelButton) << 0 << 1
                                   << QStringList{"21", ru("Стол письменный"), "", ""} << noItemLines;
    QTest::newRow("items, title bar") << int(ItemList) << int(TitleBar) << 1 << 0
                                      << QStringList{"1", ru("Стол"), "oak", "Ivanov"} << noItemLines;
    // A hit shows five fields: the line of its room, then the item's own four values. Hit row 2 is
    // item 4 of room 102.
    QTest::newRow("hits, Отмена") << int(HitList) << int(CancelButton) << 0 << 2
                                  << QStringList{ru("102 Склад"), "4", ru("Стол складной"), "", "Petrov"}
                                  << noItemLines;
    QTest::newRow("hits, title bar") << int(HitList) << int(TitleBar) << 2 << 1
                                     << QStringList{ru("101 Класс"), "21", ru("Стол письменный"), "", ""}
                                     << noItemLines;
}

void ClickAfterMoveWindowTest::nextClickShowsItsLine()
{
    QFETCH(int, list);
    QFETCH(int, closing);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, itemLines);

    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), databaseText(kDatabase)));
    ListBox* lines = f.control<ListBox>("ListBox1");
    // The item list has no lines until a room is selected, so room row 0 is clicked first. In room
    // mode `lines` stays on the main window's ListBox1.
    if (list == ItemList) {
        f.clickRoom(0);
        lines = f.control<ListBox>("ListBox2");
    } else if (list == HitList) {
        openSearch(f, f.control<QAction>("N7"));
        search(*f.window<TForm4>("Form4"), ru("Стол"));
        // The data rows address hits 0 to 2, so a different count would make the clicks below land
        // on other items.
        QCOMPARE(f.control<ListBox>("Form4", "ListBox1")->count(), 3);
        lines = f.control<ListBox>("Form4", "ListBox1");
    }

    doubleClickLine(lines, first);
    TForm3* move = f.window<TForm3>("Form3");
    QVERIFY(move->isVisible());
    // The closing click must not be sent before the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(move));
    if (closing == CancelButton)
        clickThroughWindow(vorsel::test::named<QPushButton>(move, "Button2"));
    else
        closeByTitleBar(move);
    QVERIFY(!move->isVisible());
    // A disabled window takes no mouse input, so without this check a failure of the next click
    // could have two causes.
    QVERIFY(lines->window()->isEnabled());

    clickLineThroughWindow(lines, second);
    // The selected index and the shown fields are checked separately, because a line can become
    // current without its fields being filled in.
    QCOMPARE(lines->itemIndex(), second);
    if (list == RoomList) {
        QCOMPARE(f.roomFields(), fields);
        QCOMPARE(f.itemLines(), itemLines);
    } else if (list == ItemList) {
        QCOMPARE(f.itemFields(), fields);
    } else {
        QCOMPARE(foundFields(*f.window<TForm4>("Form4")), fields);
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(ClickAfterMoveWindowTest)
#include "click_after_move_window_test.moc"
