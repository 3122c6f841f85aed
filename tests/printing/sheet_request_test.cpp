/*
 * Checks the choices behind a printed sheet without printing anything: who can be picked as a
 * person, how rooms are captioned, and which items a request gathers. Each test loads a small
 * database from text and compares the returned lists with numbers and names written out by hand.
 * The last one also compares the serialized database before and after, since gathering must only
 * read.
 */
#include "printing/sheet_request.h"
#include "support/pdf_pages.h"
#include "support/test_main.h"

#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList numbersOf(const std::vector<Element>& elements)
{
    QStringList numbers;
    for (Element element : elements)
        numbers << QString::fromUtf8(element.attribute("number").value());
    return numbers;
}

} // namespace

class SheetRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void personsAreEveryoneNamedOnce();
    void roomCaptionsFollowTheFile();
    void personListsKeepTheRoomOfEachItem();
};

void SheetRequestTest::personsAreEveryoneNamedOnce()
{
    InventoryDatabase database;
    database.loadFromBuffer(
        sheetDatabase({{"1", "A", "", ru("Петров"), {{"1", "x", "", ru("Иванов")}, {"2", "y", "", ""}}},
                       {"2", "B", "", "", {{"3", "z", "", ru("Аксёнова")}, {"4", "w", "", ru("Иванов")}}},
                       {"3", "C", "", ru("Яковлев"), {}}})
            .toStdString());
    // Иванов is named by two items but listed once. Петров and Яковлев are named by rooms alone,
    // the latter by an empty one, and still count. The result is in alphabetical order, not the
    // file's.
    QCOMPARE(responsiblePersons(database), (QStringList{ru("Аксёнова"), ru("Иванов"), ru("Петров"), ru("Яковлев")}));
}

void SheetRequestTest::roomCaptionsFollowTheFile()
{
    InventoryDatabase database;
    database.loadFromBuffer(sheetDatabase({{"20", ru("Химия"), "", "", {}}, {"10", "", "", "", {}}}).toStdString());
    // Room 20 stays ahead of 10 because captions aren't sorted, and an empty name leaves the
    // separator standing: "10: ".
    QCOMPARE(roomCaptions(database), (QStringList{ru("20: Химия"), QStringLiteral("10: ")}));
}

void SheetRequestTest::personListsKeepTheRoomOfEachItem()
{
    InventoryDatabase database;
    database.loadFromBuffer(
        sheetDatabase({{"1", "A", "", ru("Петров"), {{"a", "", "", ""}, {"b", "", "", ru("Иванов")}}},
                       {"2", "B", "", ru("Иванов"), {{"c", "", "", ""}, {"d", "", "", ru("Петров")}}}})
            .toStdString());
    SheetRequest request;
    request.scope = SheetScope::Person;
    request.person = ru("Петров");
    const std::vector<SheetList> lists = sheetLists(database, request);
    QCOMPARE(lists.size(), std::size_t(1));
    // A person's list spans rooms, so it belongs to none; itemRooms runs parallel to items and
    // tells the room of each. Here a comes through the person of room 1, and d by its own entry in
    // room 2.
    QVERIFY(!lists[0].room);
    QCOMPARE(numbersOf(lists[0].items), (QStringList{"a", "d"}));
    QCOMPARE(numbersOf(lists[0].itemRooms), (QStringList{"1", "2"}));
    // A database that is being read only gains no element by being printed.
    const std::string before = database.serialize();
    request.scope = SheetScope::ChosenRooms;
    // Positions 5 and -1 don't exist and are skipped without a list. Position 1 is the second
    // room, whose items are taken whatever person they name.
    request.rooms = {5, -1, 1};
    const std::vector<SheetList> rooms = sheetLists(database, request);
    QCOMPARE(rooms.size(), std::size_t(1));
    QCOMPARE(numbersOf(rooms[0].items), (QStringList{"c", "d"}));
    QCOMPARE(database.serialize(), before);
}

VORSEL_TEST_MAIN(SheetRequestTest)
#include "sheet_request_test.moc"
