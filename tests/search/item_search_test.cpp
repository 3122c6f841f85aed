// The search over the document alone: which occurrences count, in which order hits come, which rooms are scanned,
// and that a search never changes the tree.

#include "search/item_search.h"
#include "support/test_main.h"

#include "support/document_text.h"
#include "support/main_window_fixture.h"

#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

// Lets the enum be a table column and be read back by QFETCH. The macro has to stand outside any
// namespace, hence the qualified name.
Q_DECLARE_METATYPE(vorsel::Attribute)

namespace {

// Each hit as "room.item".
QStringList hitList(const std::vector<SearchHit>& hits)
{
    QStringList list;
    for (const SearchHit& hit : hits)
        list << QStringLiteral("%1.%2").arg(hit.room).arg(hit.item);
    return list;
}

} // namespace

// Tests work on databases loaded from text or on plain strings, with no window involved. Rooms and
// items are addressed by their numbers, counted from 1.
class ItemSearchTest : public QObject
{
    Q_OBJECT
private slots:
    void countsEveryStartPosition_data();
    void countsEveryStartPosition();
    void hitsComeInDocumentOrder_data();
    void hitsComeInDocumentOrder();
    void neverChangesTheTree_data();
    void neverChangesTheTree();
    void ignoredCaseFoldsLatinAndCyrillic_data();
    void ignoredCaseFoldsLatinAndCyrillic();
};

// The rule under test is that each position where the query begins counts, even inside a previous
// match: "11" begins at positions 0 and 1 of "111", and "aa" begins at three places in "aaaa",
// where a search that jumps past each match would find two.
void ItemSearchTest::countsEveryStartPosition_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("count");
    QTest::newRow("1 in 101") << "101"
                              << "1" << 2;
    QTest::newRow("11 in 111 overlaps") << "111"
                                        << "11" << 2;
    QTest::newRow("aa in aaaa") << "aaaa"
                                << "aa" << 3;
    QTest::newRow("whole value") << "Стол"
                                 << "Стол" << 1;
    QTest::newRow("capital does not find small") << ru("стол письменный") << ru("Стол") << 0;
    QTest::newRow("small does not find capital") << ru("Стол") << ru("стол") << 0;
    QTest::newRow("Cyrillic inside a word") << ru("Ёлка ёлка") << ru("лка") << 2;
    // Letters are compared as they are, so ё isn't reduced to its base letter.
    QTest::newRow("ё is not е") << ru("ёж") << ru("еж") << 0;
    QTest::newRow("longer query") << "12"
                                  << "123" << 0;
    QTest::newRow("empty value") << ""
                                 << "1" << 0;
    // The blanks at both ends of the value count, and the query is a blank itself, so neither side
    // may be trimmed.
    QTest::newRow("blank counts") << " 7 "
                                  << " " << 2;
}

void ItemSearchTest::countsEveryStartPosition()
{
    QFETCH(QString, value);
    QFETCH(QString, query);
    QFETCH(int, count);
    QCOMPARE(occurrences(value.toStdString(), query.toStdString()), count);
}

void ItemSearchTest::hitsComeInDocumentOrder_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Attribute>("field");
    QTest::addColumn<int>("room");
    QTest::addColumn<QStringList>("hits");

    // In this shorthand a bar separates rooms, a colon ends the room's own fields and a semicolon
    // separates items; fields run number, name, description, person.
    const QString three = databaseText(ru("1,A,,:101,Стол,,Иванов;7,Стул,,;11,Шкаф,,Иванова"
                                          "|2,B,,"
                                          "|3,C,,:1,Лампа,,;111,стол,,Иванов"));
    // An item appears once for each occurrence: 101 gives two hits, 11 two, 1 one and 111 three,
    // eight in all. The rooms' own numbers, 1 and 3, add none. Room 0 asks for all rooms.
    QTest::newRow("all rooms, by number") << three << "1" << Attribute::Number << 0
                                          << QStringList{"1.1", "1.1", "1.3", "1.3", "3.1", "3.2", "3.2", "3.2"};
    // A room other than 0 limits the search to that one, and hits keep the room's number.
    QTest::newRow("one room") << three << "1" << Attribute::Number << 3 << QStringList{"3.1", "3.2", "3.2", "3.2"};
    QTest::newRow("room without items") << three << "1" << Attribute::Number << 2 << QStringList();
    QTest::newRow("by name, case-sensitive") << three << ru("Стол") << Attribute::Name << 0 << QStringList{"1.1"};
    // Item 1.3 names Иванова and is found as well, since the query may be any part of the value.
    QTest::newRow("by person") << three << ru("Иванов") << Attribute::Person << 0 << QStringList{"1.1", "1.3", "3.2"};
    QTest::newRow("by description, all empty") << three << "a" << Attribute::Description << 0 << QStringList();
    // Position order counts, not where an element stands in the file.
    QTest::newRow("elements out of document order")
        << "<baza><room2><object2 number='5'/><object1 number='15'/></room2><room1><object1 "
           "number='55'/></room1></baza>"
        << "5" << Attribute::Number << 0 << QStringList{"1.1", "1.1", "2.1", "2.2"};
    // The first item has no number at all; it gives no hit and doesn't stop the search from
    // reaching the second.
    QTest::newRow("missing attribute reads as empty")
        << "<baza><room1><object1 name='x'/><object2 number='9'/></room1></baza>"
        << "9" << Attribute::Number << 0 << QStringList{"1.2"};
}

void ItemSearchTest::hitsComeInDocumentOrder()
{
    QFETCH(QString, xml);
    QFETCH(QString, query);
    QFETCH(Attribute, field);
    QFETCH(int, room);
    QFETCH(QStringList, hits);

    InventoryDatabase database;
    database.loadFromBuffer(xml.toStdString());
    const std::vector<SearchHit> found = findItems(database, query.toStdString(), field, room);
    // Comparing the full list checks number, order and repeats of the hits together.
    QCOMPARE(hitList(found), hits);
    // Each hit carries the element it stands for.
    for (const SearchHit& hit : found)
        QCOMPARE(hit.element,
                 database.findChild(database.findChild(database.root(), roomName(hit.room)), itemName(hit.item)));
}

void ItemSearchTest::neverChangesTheTree_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("gaps"); // room2 and room1's object2 are taken away after loading
    QTest::addColumn<int>("room");
    // Asks for room 5 where there is one room: looking it up must not create it.
    QTest::newRow("room beyond the last") << QString::fromLatin1(databaseText("1,A,,:1,x,,")) << false << 5;
    // No file opens with gaps in the names; a tree in memory may still have them, though the counts name them.
    const QString threeRooms
        = "<baza><room1><object1 number='1'/><object2/><object3 number='1'/></room1><room2/><room3/></baza>";
    QTest::newRow("gaps in the names, all rooms") << threeRooms << true << 0;
    QTest::newRow("gaps in the names, missing room") << threeRooms << true << 2;
}

void ItemSearchTest::neverChangesTheTree()
{
    QFETCH(QString, xml);
    QFETCH(bool, gaps);
    QFETCH(int, room);
    InventoryDatabase database;
    database.loadFromBuffer(xml.toStdString());
    // The gaps are made after loading, because a file with them wouldn't open. What remains is
    // room1 with object1 and object3, and room3.
    if (gaps) {
        database.removeChild(database.root(), "room2");
        database.removeChild(database.room(1), "object2");
    }
    // Taken after the removals, so that a difference can come from the search alone. The hits
    // themselves are of no interest here.
    const std::string before = database.serialize();
    findItems(database, "1", Attribute::Number, room);
    QCOMPARE(database.serialize(), before);
}

// Each row gives two counts for the same value and query, with case respected and with case
// ignored, so it also shows that the folding stays out of the exact search.
void ItemSearchTest::ignoredCaseFoldsLatinAndCyrillic_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("exact");
    QTest::addColumn<int>("ignored");
    QTest::newRow("small finds capital") << ru("Стол") << ru("стол") << 0 << 1;
    QTest::newRow("capitals find small") << ru("стол письменный") << ru("СТОЛ") << 0 << 1;
    // The mixed-case query equals neither word exactly, hence 0, but both once case is ignored,
    // hence 2.
    QTest::newRow("Ё and ё") << ru("ЁЛКА и ёлка") << ru("Ёлка") << 0 << 2;
    QTest::newRow("ё is still not е") << ru("Ёлка") << ru("елка") << 0 << 0;
    // These capitals lie outside the run А to Я, so folding that covers the Russian alphabet alone
    // would miss them. The whole text is one occurrence.
    QTest::newRow("other Cyrillic capitals") << ru("ЇЖАК, ЄНОТ, ЎЗЕЛ, ЃЕ") << ru("їжак, єнот, ўзел, ѓе") << 0 << 1;
    QTest::newRow("Latin") << ru("Oak DESK, desk") << ru("Desk") << 0 << 2;
    // A fixed distance between capital and small letter wouldn't do: É and é are 32 code points
    // apart, Ł and ł one, and Ÿ comes after ÿ.
    QTest::newRow("accented Latin") << ru("ÉCOLE Ÿ Ł Ž") << ru("école ÿ ł ž") << 0 << 1;
    // Overlaps count here too: "Аа" at position 0 and "аА" at position 1.
    QTest::newRow("overlapping") << ru("АаА") << ru("аа") << 0 << 2;
    QTest::newRow("digits and signs as they are") << ru("Каб. 1-А") << ru("1-а") << 0 << 1;
    QTest::newRow("the same case still found") << ru("стол") << ru("стол") << 1 << 1;
    QTest::newRow("longer query") << ru("Ст") << ru("ст1") << 0 << 0;
}

void ItemSearchTest::ignoredCaseFoldsLatinAndCyrillic()
{
    QFETCH(QString, value);
    QFETCH(QString, query);
    QFETCH(int, exact);
    QFETCH(int, ignored);
    // Items in order, and out of it, which the search walks otherwise.
    const QString inOrder = QStringLiteral("<baza><room1><object1 name='%1'/></room1></baza>").arg(value);
    // The extra item's name, x, occurs in none of the queries, so both documents must give the
    // same counts and any difference comes from the order of the elements.
    const QString outOfOrder
        = QStringLiteral("<baza><room1><object2 name='x'/><object1 name='%1'/></room1></baza>").arg(value);
    for (const QString& xml : {inOrder, outOfOrder}) {
        InventoryDatabase database;
        database.loadFromBuffer(xml.toStdString());
        const std::string searched = query.toStdString();
        // Called without the last argument the search respects case; the counts of 0 in the table
        // rely on that default.
        QCOMPARE(int(findItems(database, searched, Attribute::Name, 0).size()), exact);
        QCOMPARE(int(findItems(database, searched, Attribute::Name, 0, LetterCase::Ignored).size()), ignored);
    }
}

VORSEL_TEST_MAIN(ItemSearchTest)
#include "item_search_test.moc"
