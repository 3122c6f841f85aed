/*
 * Checks that removing one item, or all items, of a room leaves exactly the expected XML tree.
 * Fixed rows give the input, the room, the position and the result as XML text; the test body
 * loads the input into an InventoryDatabase, runs the removal and compares the database's text
 * with the normalised expectation. Generated databases add further inputs, and there the
 * expectation comes from doing the same removal on an ElementWalk over the same XML. Rooms and
 * items count from 1, both in the calls and in element names such as room2 and object3.
 */
#include "editing/item_removal.h"
#include "support/test_main.h"

#include "support/document_text.h"
#include "support/element_walk.h"
#include "support/random_database.h"

#include <QtTest>

using namespace vorsel;
using namespace vorsel::test;

// Qt Test runs a slot once for each row of the slot named like it plus _data.
// removeItemAtMovesWholeElements has no such partner, so it runs once and loops over its own
// inputs.
class ItemRemovalTest : public QObject
{
    Q_OBJECT

private slots:
    void removeItemAt_data();
    void removeItemAt();
    void removeItemAtMovesWholeElements();
    void removeAllItems_data();
    void removeAllItems();
};

void ItemRemovalTest::removeItemAt_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("expected");

    // Items c and d keep their attributes but move from object3 and object4 to object2 and
    // object3, so the element names stay a run without gaps.
    QTest::newRow("item 2 of 4")
        << QByteArray(R"(<baza><room1 number="1"><object1 number="a" name="A" description="" person="p"/>)"
                      R"(<object2 number="b" name="B" description="db" person="p"/>)"
                      R"(<object3 number="c" name="C" description="dc" person="q"/>)"
                      R"(<object4 number="d" name="D" description="" person="r"/></room1></baza>)")
        << 1 << 2
        << QByteArray(R"(<baza><room1 number="1"><object1 number="a" name="A" description="" person="p"/>)"
                      R"(<object2 number="c" name="C" description="dc" person="q"/>)"
                      R"(<object3 number="d" name="D" description="" person="r"/></room1></baza>)");
    // Nothing follows object3, so no element is renamed and object1 keeps its additional
    // attribute.
    QTest::newRow("last item goes alone")
        << QByteArray(R"(<baza><room1><object1 number="a" extra="x"/><object2 number="b"/>)"
                      R"(<object3 number="c" name="C"/></room1></baza>)")
        << 1 << 3 << QByteArray(R"(<baza><room1><object1 number="a" extra="x"/><object2 number="b"/></room1></baza>)");
    // A room that loses its only item stays in the tree as an empty element with its own
    // attributes.
    QTest::newRow("only item") << QByteArray(
        R"(<baza><room1 number="1"/><room2 number="2"><object1 number="a" name="A"/></room2></baza>)")
                               << 2 << 1 << QByteArray(R"(<baza><room1 number="1"/><room2 number="2"/></baza>)");
    // Room 1 has an object1 and an object2 of its own, so a removal or a shift in the wrong room
    // would show.
    QTest::newRow("other rooms untouched")
        << QByteArray(R"(<baza><room1><object1 number="x"/><object2 number="y"/></room1>)"
                      R"(<room2><object1 number="a" name="A" description="" person=""/>)"
                      R"(<object2 number="b" name="B" description="" person=""/></room2></baza>)")
        << 2 << 1
        << QByteArray(R"(<baza><room1><object1 number="x"/><object2 number="y"/></room1>)"
                      R"(<room2><object1 number="b" name="B" description="" person=""/></room2></baza>)");
}

void ItemRemovalTest::removeItemAt()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, room);
    QFETCH(int, position);
    QFETCH(QByteArray, expected);

    InventoryDatabase db;
    db.loadFromBuffer(xml.toStdString());
    RemoveItemAt(db, room, position);
    QCOMPARE(text(db), normalised(expected));
}

// Items that hold more than the four values, fewer, or in another order, keep what they hold: the following items
// move down whole, as adjacent exchanges of whole elements would move them.
void ItemRemovalTest::removeItemAtMovesWholeElements()
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const std::string xml = randomDatabaseText(seed, 3, 8);
        // The probe only supplies the counts for the loops. Each removal works on a freshly loaded
        // copy, because a removal shifts the positions behind it.
        InventoryDatabase probe;
        probe.loadFromBuffer(xml);
        for (int k = 1; k <= probe.roomCount(); ++k) {
            for (int position = 1; position <= probe.itemCount(k); ++position) {
                ElementWalk walked(xml);
                ElementWalk::removeAt(ElementWalk::at(walked.root(), "room", k), "object", position);
                InventoryDatabase removed;
                removed.loadFromBuffer(xml);
                RemoveItemAt(removed, k, position);
                QVERIFY2(text(removed) == walked.text(),
                         qPrintable(QStringLiteral("seed %1, room %2, item %3, input %4\nwalk:  %5\nfound: %6")
                                        .arg(seed)
                                        .arg(k)
                                        .arg(position)
                                        .arg(QString::fromStdString(xml), QString::fromUtf8(walked.text()),
                                             QString::fromUtf8(text(removed)))));
            }
        }
    }
}

void ItemRemovalTest::removeAllItems_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("room");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("three items, the other room kept")
        << QByteArray(R"(<baza><room1 number="1"><object1/><object2 number="2"/><object3/></room1>)"
                      R"(<room2><object1 number="k"/></room2></baza>)")
        << 1 << QByteArray(R"(<baza><room1 number="1"/><room2><object1 number="k"/></room2></baza>)");
    // Clearing a room that has no items must leave the tree as it was.
    QTest::newRow("room without items") << QByteArray(R"(<baza><room1 number="1"/></baza>)") << 1
                                        << QByteArray(R"(<baza><room1 number="1"/></baza>)");
}

void ItemRemovalTest::removeAllItems()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, room);
    QFETCH(QByteArray, expected);

    InventoryDatabase db;
    db.loadFromBuffer(xml.toStdString());
    // The qualifier is needed: inside this slot the plain name finds the slot itself, which takes
    // no arguments.
    vorsel::removeAllItems(db, room);
    QCOMPARE(db.itemCount(room), 0);
    QCOMPARE(text(db), normalised(expected));
}

// The class uses Q_OBJECT in a source file rather than a header, so the moc output has to be
// included below, after the class definition.
VORSEL_TEST_GUILESS_MAIN(ItemRemovalTest)
#include "item_removal_test.moc"
