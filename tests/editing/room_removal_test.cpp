/*
 * Checks room removal against three kinds of expectation: XML written by hand, a slow shift done
 * through single database calls, and a walk over whole elements. Both randomised tests load the
 * same generated text into separate documents, let each side remove the same room, and compare the
 * resulting texts. The shift carries only a fixed list of values per element, so it serves for
 * plain content; the walk moves elements complete and covers the rest. Every case loads its own
 * documents, so no case depends on another.
 */
#include "editing/room_removal.h"
#include "support/test_main.h"

#include "support/document_text.h"
#include "support/element_walk.h"
#include "support/random_database.h"

#include <QtTest>

#include <string>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The shift written out step by step: every following room takes over its successor's values and items one pass
// at a time, items re-created one by one by name, and finally the last room element goes.
void referenceRemoveRoom(InventoryDatabase& db, int k)
{
    // The room is looked up by its present name on each call, so no element handle is kept across
    // the removals and insertions below.
    const auto room = [&db](int r) { return db.child(db.root(), roomName(r)); };
    const auto copyFour = [&db](Element to, Element from) {
        // Only the values in kAllAttributes travel. Whatever else an element holds is not copied,
        // which limits this reference to documents with plain content.
        for (Attribute a : kAllAttributes)
            db.setAttribute(to, a, InventoryDatabase::attribute(from, a));
    };
    // The count can be read once, because no room element comes or goes inside the loop. With four
    // rooms and k = 2 the passes are r = 2 and r = 3; with k = 4 there is no pass and only the
    // final removal happens.
    const int n = db.roomCount();
    for (int r = k; r <= n - 1; ++r) {
        copyFour(room(r), room(r + 1));
        // The count is taken before the first removal, since it shrinks with each one. Asking
        // again in the loop condition would stop halfway: of four items, two would stay.
        const int c = InventoryDatabase::childCount(room(r));
        for (int i = 1; i <= c; ++i)
            db.removeChild(room(r), itemName(i));
        // The room's own items are gone by now, so the names given to the re-created items cannot
        // clash with old ones.
        const int m = InventoryDatabase::childCount(room(r + 1));
        for (int i = 1; i <= m; ++i) {
            Element item = db.appendChild(room(r), itemName(i));
            copyFour(item, db.child(room(r + 1), itemName(i)));
            // Emptying the successor here means that the next pass, where it is the room being
            // filled, finds no items left to clear.
            db.removeChild(room(r + 1), itemName(i));
        }
    }
    // By now the last room's values and items stand one position lower, unless it was itself the
    // room to remove.
    db.removeChild(db.root(), roomName(db.roomCount()));
}

} // namespace

// Qt Test runs each slot by name. A slot ending in _data fills a table first, and its partner then
// runs once for each row.
class RoomRemovalTest : public QObject
{
    Q_OBJECT

private slots:
    void removeRoomAt_data();
    void removeRoomAt();
    void removeRoomAtEndsAsTheShiftLeavesIt();
    void removeRoomAtMovesWholeElements();
    void removeAllRooms_data();
    void removeAllRooms();
};

// Room numbers in the table count from 1, as the element names do.
void RoomRemovalTest::removeRoomAt_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("room");
    QTest::addColumn<QByteArray>("expected");

    // Element names are positions and the number attribute is content: the third room becomes
    // room2 but keeps number="3". Two rooms follow the removed one, so a shift that stopped after
    // one step would show.
    QTest::newRow("room 2 of 4, the following rooms with items")
        << QByteArray(R"(<baza><room1 number="1" name="a" description="" person="p1">)"
                      R"(<object1 number="11" name="i11" description="" person="q"/></room1>)"
                      R"(<room2 number="2" name="b" description="d2" person="p2">)"
                      R"(<object1 number="21" name="i21" description="" person="q"/>)"
                      R"(<object2 number="22" name="i22" description="" person="q"/></room2>)"
                      R"(<room3 number="3" name="c" description="d3" person="p3">)"
                      R"(<object1 number="31" name="i31" description="x" person="q"/>)"
                      R"(<object2 number="32" name="i32" description="" person="r"/></room3>)"
                      R"(<room4 number="4" name="d" description="" person="p4">)"
                      R"(<object1 number="41" name="i41" description="" person=""/></room4></baza>)")
        << 2
        << QByteArray(R"(<baza><room1 number="1" name="a" description="" person="p1">)"
                      R"(<object1 number="11" name="i11" description="" person="q"/></room1>)"
                      R"(<room2 number="3" name="c" description="d3" person="p3">)"
                      R"(<object1 number="31" name="i31" description="x" person="q"/>)"
                      R"(<object2 number="32" name="i32" description="" person="r"/></room2>)"
                      R"(<room3 number="4" name="d" description="" person="p4">)"
                      R"(<object1 number="41" name="i41" description="" person=""/></room3></baza>)");
    // The removed room has an item and its successor has none. The old object1 must not survive
    // under the values of room "b".
    QTest::newRow("successor without items leaves the position empty")
        << QByteArray(R"(<baza><room1 number="1" name="a" description="" person="">)"
                      R"(<object1 number="11" name="i" description="" person=""/></room1>)"
                      R"(<room2 number="2" name="b" description="" person=""/>)"
                      R"(<room3 number="3" name="c" description="" person="">)"
                      R"(<object1 number="31" name="k" description="" person=""/></room3></baza>)")
        << 1
        << QByteArray(R"(<baza><room1 number="2" name="b" description="" person=""/>)"
                      R"(<room2 number="3" name="c" description="" person="">)"
                      R"(<object1 number="31" name="k" description="" person=""/></room2></baza>)");
    // The rooms in front carry unknown attributes and lack some usual ones. Rewriting them on the
    // way would change the text, so this row shows that they are not touched.
    QTest::newRow("last room goes alone, the others untouched")
        << QByteArray(R"(<baza><room1 extra="e" number="1"><object1 odd="1"/></room1>)"
                      R"(<room2 number="2"/><room3 number="3" name="c"><object1 number="31"/></room3></baza>)")
        << 3 << QByteArray(R"(<baza><room1 extra="e" number="1"><object1 odd="1"/></room1><room2 number="2"/></baza>)");
    // The root element stays when its last room goes.
    QTest::newRow("only room") << QByteArray(
        R"(<baza><room1 number="1" name="a"><object1 number="11"/><object2 number="12"/></room1></baza>)")
                               << 1 << QByteArray("<baza/>");
}

void RoomRemovalTest::removeRoomAt()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, room);
    QFETCH(QByteArray, expected);

    InventoryDatabase db;
    db.loadFromBuffer(xml.toStdString());
    vorsel::removeRoomAt(db, room);
    // The whole document is compared, so the rooms in front of the removed one are checked as
    // well.
    QCOMPARE(text(db), normalised(expected));
}

void RoomRemovalTest::removeRoomAtEndsAsTheShiftLeavesIt()
{
    // The seed, the room and the input go into the failure message, so a failing case can be run
    // again by itself.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const std::string xml = randomDatabaseText(seed, 8, 5, RandomContent::Plain);
        InventoryDatabase probe;
        probe.loadFromBuffer(xml);
        // The probe only supplies the room count and is never changed. The loop covers the first,
        // the middle and the last room; a document without rooms adds no case.
        for (int k = 1; k <= probe.roomCount(); ++k) {
            InventoryDatabase shifted;
            shifted.loadFromBuffer(xml);
            referenceRemoveRoom(shifted, k);
            // A second document is loaded from the text because the reference has already changed
            // the first one.
            InventoryDatabase removed;
            removed.loadFromBuffer(xml);
            vorsel::removeRoomAt(removed, k);
            QVERIFY2(text(removed) == text(shifted),
                     qPrintable(QStringLiteral("seed %1, room %2, input %3\nshift: %4\nfound: %5")
                                    .arg(seed)
                                    .arg(k)
                                    .arg(QString::fromStdString(xml), QString::fromUtf8(text(shifted)),
                                         QString::fromUtf8(text(removed)))));
        }
    }
}

// Rooms and items that hold more than the four values, fewer, or in another order, keep what they hold: the
// following rooms move down whole, as adjacent exchanges of whole elements would move them.
void RoomRemovalTest::removeRoomAtMovesWholeElements()
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        // No content kind is passed here, unlike in the shift test, so the elements may hold
        // things the four-value copy would lose.
        const std::string xml = randomDatabaseText(seed, 8, 5);
        InventoryDatabase probe;
        probe.loadFromBuffer(xml);
        for (int k = 1; k <= probe.roomCount(); ++k) {
            // The walk starts from the same text, and its removal names the child kind "room" and
            // the same one-based position.
            ElementWalk walked(xml);
            ElementWalk::removeAt(walked.root(), "room", k);
            InventoryDatabase removed;
            removed.loadFromBuffer(xml);
            vorsel::removeRoomAt(removed, k);
            QVERIFY2(text(removed) == walked.text(),
                     qPrintable(QStringLiteral("seed %1, room %2, input %3\nwalk:  %4\nfound: %5")
                                    .arg(seed)
                                    .arg(k)
                                    .arg(QString::fromStdString(xml), QString::fromUtf8(walked.text()),
                                         QString::fromUtf8(text(removed)))));
        }
    }
}

void RoomRemovalTest::removeAllRooms_data()
{
    QTest::addColumn<QByteArray>("xml");

    // Removing all rooms from a document that has none must leave it as it is.
    QTest::newRow("no rooms") << QByteArray("<baza/>");
    QTest::newRow("three rooms with items") << QByteArray(R"(<baza><room1 number="1"><object1/></room1><room2/>)"
                                                          R"(<room3><object1/><object2/></room3></baza>)");
}

void RoomRemovalTest::removeAllRooms()
{
    QFETCH(QByteArray, xml);

    InventoryDatabase db;
    db.loadFromBuffer(xml.toStdString());
    vorsel::removeAllRooms(db);
    // The count alone would not notice other remains under the root, so the text is compared too.
    QCOMPARE(db.roomCount(), 0);
    QCOMPARE(text(db), normalised("<baza/>"));
}

VORSEL_TEST_GUILESS_MAIN(RoomRemovalTest)
#include "room_removal_test.moc"
