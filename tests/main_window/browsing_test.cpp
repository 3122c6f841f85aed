/*
 * Checks how the main window of an inventory program goes from a room to its items and their
 * fields when the lists are clicked, stepped through by keyboard or refilled by code. Each test
 * writes a small XML database through its own MainWindowFixture, opens it, acts on the list boxes
 * and compares lines, fields, counts, status text or the file itself. A click on a room also
 * orders its items and saves them, so item rows count in the new order.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/list_box.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// In the description a vertical bar parts the rooms, a colon starts a room's items and a semicolon
// parts them; each entry reads number, name, description, person. Room 101 gets items 7, 3 and 5,
// room 102 none, room 103 one.
QByteArray fixture()
{
    return databaseText(ru("101,Кабинет,первый,Иванов:7,Стол,дуб,Смирнов;3,Стул,,;5,Шкаф,,Орлова"
                           "|102,Склад,,Петров|103,Зал,большой,:1,Проектор,новый,"));
}

} // namespace

class BrowsingTest : public QObject
{
    Q_OBJECT
private slots:
    void roomClickShowsFieldsAndOrderedItems();
    void itemClickShowsItsFields();
    void roomWithoutItemsGivesEmptyList();
    void keyboardSelectionCountsAsClick();
    void refillsFireNoClick();
    void roomClickWritesTheItemOrder();
    void refillOfEmptyDatabase();
    void missingAttributesReadAsEmpty();
};

void BrowsingTest::roomClickShowsFieldsAndOrderedItems()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    QCOMPARE(f.roomLines(), QStringList({ru("101 Кабинет (первый)"), ru("102 Склад ()"), ru("103 Зал (большой)")}));
    f.clickRoom(0);
    QCOMPARE(f.roomFields(), QStringList({ru("101"), ru("Кабинет"), ru("первый"), ru("Иванов")}));
    QCOMPARE(f.itemFields(), QStringList(4));
    // The click orders the items by the chosen key, here by number.
    QCOMPARE(f.itemLines(), QStringList({ru("3 Стул ()"), ru("5 Шкаф ()"), ru("7 Стол (дуб)")}));
    QCOMPARE(f->itemCount(), 3);
    QCOMPARE(f.control<ListBox>("ListBox2")->itemIndex(), -1);
    QCOMPARE(f.panel(0), ru("Упорядочивание элементов по номеру выполнено"));
}

void BrowsingTest::itemClickShowsItsFields()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    f.clickRoom(0);
    // Rows count in the ordered list: 7, 3, 5 has become 3, 5, 7, so row 2 is item 7 and row 0 is
    // item 3.
    f.clickItem(2);
    QCOMPARE(f.itemFields(), QStringList({ru("7"), ru("Стол"), ru("дуб"), ru("Смирнов")}));
    QCOMPARE(f.roomFields().first(), ru("101"));
    f.clickItem(0);
    QCOMPARE(f.itemFields(), QStringList({ru("3"), ru("Стул"), QString(), QString()}));
    // Choosing another room empties the item fields until an item is clicked.
    f.clickRoom(2);
    QCOMPARE(f.itemFields(), QStringList(4));
    QCOMPARE(f.roomFields(), QStringList({ru("103"), ru("Зал"), ru("большой"), QString()}));
    QCOMPARE(f.itemLines(), QStringList(ru("1 Проектор (новый)")));
}

void BrowsingTest::roomWithoutItemsGivesEmptyList()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    f.clickRoom(0);
    f.clickRoom(1);
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f->itemCount(), 0);
    QCOMPARE(f.roomFields(), QStringList({ru("102"), ru("Склад"), QString(), ru("Петров")}));
}

void BrowsingTest::keyboardSelectionCountsAsClick()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    f.clickRoom(0);
    f.control<ListBox>("ListBox1")->setFocus();
    QTest::keyClick(f.control<ListBox>("ListBox1"), Qt::Key_Down);
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 1);
    QCOMPARE(f.roomFields().first(), ru("102"));
    QTest::keyClick(f.control<ListBox>("ListBox1"), Qt::Key_Down);
    QCOMPARE(f.itemLines(), QStringList(ru("1 Проектор (новый)")));
    f.control<ListBox>("ListBox2")->setFocus();
    // Nothing is selected in the newly filled item list, so Down lands on its first row, item 1 of
    // room 103.
    QTest::keyClick(f.control<ListBox>("ListBox2"), Qt::Key_Down);
    QCOMPARE(f.itemFields().first(), ru("1"));
}

void BrowsingTest::refillsFireNoClick()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    QSignalSpy rooms(f.control<ListBox>("ListBox1"), &ListBox::userClicked);
    QSignalSpy items(f.control<ListBox>("ListBox2"), &ListBox::userClicked);
    // A selection made from code must not emit userClicked. The room refill further down must also
    // drop the selection, the item lines and the four room fields.
    f.control<ListBox>("ListBox1")->setItemIndex(0);
    f->RefillItemList();
    f.control<ListBox>("ListBox2")->setItemIndex(1);
    f->RefillRoomList();
    QCOMPARE(rooms.count(), 0);
    QCOMPARE(items.count(), 0);
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), -1);
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f.roomFields(), QStringList(4));
}

void BrowsingTest::roomClickWritesTheItemOrder()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), fixture());
    f.openDatabase(path);
    // Opening leaves the items in file order, so item 7 is still object1. The tags follow
    // position: after the click 3, 5, 7 stand as object1, object2, object3.
    QVERIFY(f.readFile(path).contains(ru("<object1 number=\"7\"").toUtf8()));
    f.clickRoom(0);
    const QByteArray saved = f.readFile(path);
    QVERIFY(saved.contains(ru("<object1 number=\"3\" name=\"Стул\"").toUtf8()));
    QVERIFY(saved.contains(ru("<object3 number=\"7\" name=\"Стол\"").toUtf8()));
}

void BrowsingTest::refillOfEmptyDatabase()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), QByteArray("<baza/>\r\n")));
    QVERIFY(f.roomLines().isEmpty());
    QCOMPARE(f->roomCount(), 0);
    QCOMPARE(f.panel(0), ru("Упорядочивание кабинетов по номеру выполнено"));
    // Nothing to order, so nothing written.
    QCOMPARE(f.readFile(f.path(QStringLiteral("db.xml"))), QByteArray("<baza/>\r\n"));
}

void BrowsingTest::missingAttributesReadAsEmpty()
{
    MainWindowFixture f;
    f.openDatabase(
        f.writeFile(QStringLiteral("db.xml"),
                    QByteArray("<inventory><room1 name=\"Hall\"><object1 number=\"9\"/></room1></inventory>")));
    // Without a number the line starts right at the name, with no leading space, while an empty
    // description keeps its brackets. The root element is named inventory here instead of baza,
    // and the room is still listed.
    QCOMPARE(f.roomLines(), QStringList(QStringLiteral("Hall ()")));
    f.clickRoom(0);
    QCOMPARE(f.roomFields(), QStringList({QString(), QStringLiteral("Hall"), QString(), QString()}));
    f.clickItem(0);
    QCOMPARE(f.itemFields(), QStringList({QStringLiteral("9"), QString(), QString(), QString()}));
}

VORSEL_TEST_MAIN(BrowsingTest)
#include "browsing_test.moc"
