/*
 * Checks that a ChangeRecord can take a tree back to its exact former text and forward again. A
 * record is attached to the database, collects the changes made until it is detached, and is then
 * passed to undo, redo or release. Records build on one another, so they are undone newest first
 * and redone oldest first, and the serialized text saved between them is what each result is
 * compared with. The tests go from single steps, through several records released at different
 * times, to long random sequences.
 */
#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QtTest>

#include <functional>
#include <random>

using namespace vorsel;

namespace {

using Step = std::function<void(InventoryDatabase&)>;

// Rooms and items as every file this program writes holds them, with a comment among the rooms and, on item 2 of
// room 1, an attribute and a child element the program does not know.
const char* const kStart = "<baza><room1 number=\"101\" name=\"Class\" description=\"\" person=\"Ivanov\">"
                           "<object1 number=\"7\" name=\"Desk\" description=\"oak\" person=\"Smith\"/>"
                           "<object2 number=\"8\" name=\"Chair\" description=\"\" person=\"\" serial=\"S-1\">"
                           "<note>keep me</note></object2></room1><!-- the hall -->"
                           "<room2 number=\"202\" name=\"Hall\" description=\"long\" person=\"Petrov\"/>"
                           "<room3 number=\"150\" name=\"Lab\" description=\"\" person=\"\">"
                           "<object1 number=\"9\" name=\"Flask\" description=\"glass\" person=\"\"/></room3></baza>";

Element roomAt(InventoryDatabase& database, int k)
{
    return database.room(k);
}

} // namespace

// The first test takes one step per data row, the second keeps several records over one tree, and
// the third mixes changes at random.
class ChangeRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoGiveTheExactTrees_data();
    void undoAndRedoGiveTheExactTrees();
    void recordsStackAndReleaseInAnyOrder();
    void randomChangesComeBackExactly();
};

void ChangeRecordTest::undoAndRedoGiveTheExactTrees_data()
{
    QTest::addColumn<Step>("step");

    // Each lambda is wrapped in Step because the data stream takes the type from its argument, and
    // a bare lambda would not match the column.
    QTest::newRow("value changed") << Step(
        [](InventoryDatabase& d) { d.setAttribute(d.item(1, 1), Attribute::Name, "Table"); });
    QTest::newRow("attribute added") << Step([](InventoryDatabase& d) {
        d.removeChild(d.root(), "room2");
        Element room = d.appendRoom(3);
        d.setAttribute(room, Attribute::Person, "Sidorova");
        // The person of this item is empty already, so this call sets a value to what it is in the
        // middle of a recorded step.
        d.setAttribute(d.item(1, 2), Attribute::Person, "");
    });
    QTest::newRow("room appended with items") << Step([](InventoryDatabase& d) {
        Element room = d.appendRoom(4);
        for (Attribute a : kAllAttributes)
            d.setAttribute(room, a, "new");
        d.setAttribute(d.appendItem(4, 1), Attribute::Number, "10");
    });
    QTest::newRow("room removed, followers renamed") << Step([](InventoryDatabase& d) {
        // The order keeps names apart: with room1 gone, room2 can take its name, which frees room2
        // for room3. Renaming room3 first would leave two elements called room2.
        d.removeElement(roomAt(d, 1));
        d.renameElement(d.findChild(d.root(), "room2"), "room1");
        d.renameElement(d.findChild(d.root(), "room3"), "room2");
    });
    QTest::newRow("item moved to another room") << Step([](InventoryDatabase& d) {
        // The element is kept in a variable because, once it has moved, its old position no longer
        // leads to it.
        Element item = d.item(1, 1);
        d.moveChildToEnd(roomAt(d, 3), item);
        // Room 3 already has an object1, so the newcomer becomes object2, and the item left behind
        // in room 1 closes the gap as object1.
        d.renameElement(item, "object2");
        d.renameElement(d.item(1, 2), "object1");
    });
    QTest::newRow("rooms arranged") << Step([](InventoryDatabase& d) {
        d.arrangeChildren(d.root(), {roomAt(d, 3), roomAt(d, 1), roomAt(d, 2)}, "room");
    });
    QTest::newRow("items arranged") << Step([](InventoryDatabase& d) {
        d.arrangeChildren(roomAt(d, 1), {d.item(1, 2), d.item(1, 1)}, "object");
    });
    QTest::newRow("rooms put at positions") << Step([](InventoryDatabase& d) {
        d.placeAtPositions(d.root(), "room", {roomAt(d, 2), roomAt(d, 3), roomAt(d, 1)});
    });
    QTest::newRow("item put at the last position, then removed") << Step([](InventoryDatabase& d) {
        // Held before the placing, so that the removal hits this same element wherever it then
        // stands.
        Element first = d.item(1, 1);
        d.placeAtPositions(roomAt(d, 1), "object", {d.item(1, 2), first});
        d.removeElement(first);
    });
    QTest::newRow("reduced to four attributes")
        << Step([](InventoryDatabase& d) { d.reduceToFourAttributes(d.item(1, 2)); });
    // The item is created, moved between rooms, changed and removed inside one record. Undo has to
    // pass back through all of it and leave no trace, with only the room's name restored.
    QTest::newRow("added, changed and removed within the step") << Step([](InventoryDatabase& d) {
        Element item = d.appendItem(2, 1);
        d.setAttribute(item, Attribute::Number, "11");
        d.moveChildToEnd(roomAt(d, 1), item);
        d.setAttribute(item, Attribute::Name, "Lamp");
        d.removeElement(item);
        d.setAttribute(roomAt(d, 2), Attribute::Name, "Big hall");
    });
    QTest::newRow("attributes of any name") << Step([](InventoryDatabase& d) {
        // Covers an attribute outside the usual four that is changed, one that is added, and a
        // usual one that is removed.
        d.setNamedAttribute(d.item(1, 2), "serial", "S-2");
        d.setNamedAttribute(d.item(1, 1), "colour", "red");
        d.removeNamedAttribute(d.item(1, 2), "number");
    });
    QTest::newRow("copies and other nodes") << Step([](InventoryDatabase& d) {
        // This second database is destroyed when the step returns, while undo and redo run later,
        // so the copies must not depend on it.
        InventoryDatabase other;
        other.loadFromBuffer("<baza><room1 number=\"9\" name=\"Gym\" description=\"\" person=\"\" color=\"red\">"
                             "<object1 number=\"90\" name=\"Ball\" description=\"\" person=\"\"/></room1></baza>");
        d.appendCopy(d.root(), other.room(1), "room4");
        d.appendCopy(d.room(2), other.item(1, 1));
        // In the starting text the node after room 1 is the comment, so this removes something
        // that is not an element.
        d.removeNode(d.room(1).next_sibling());
    });
    QTest::newRow("all rooms removed") << Step([](InventoryDatabase& d) {
        // Goes from the last room down, 3, 2, 1, so no removal leaves a gap before the rooms still
        // to go. The count is read once, before the first removal.
        for (int k = d.roomCount(); k >= 1; --k)
            d.removeChild(d.root(), "room" + std::to_string(k));
    });
}

void ChangeRecordTest::undoAndRedoGiveTheExactTrees()
{
    QFETCH(Step, step);
    InventoryDatabase database;
    database.loadFromBuffer(kStart);
    const std::string before = database.serialize();

    ChangeRecord record;
    // Only what happens between this call and the one with nullptr goes into the record.
    database.record(&record);
    step(database);
    database.record(nullptr);
    const std::string after = database.serialize();
    // A step without effect would make the comparisons below pass without proving anything.
    QVERIFY(after != before);
    QVERIFY(!record.empty());

    // The second round starts from a tree that redo built, not the step itself, so it shows that a
    // record can be used again.
    for (int round = 0; round < 2; ++round) {
        database.undo(record);
        QCOMPARE(database.serialize(), before);
        QCOMPARE(database.roomCount(), 3);
        // Lookups by name find the elements as they stand again.
        QCOMPARE(InventoryDatabase::attribute(database.findChild(database.root(), "room2"), Attribute::Number),
                 std::string("202"));
        database.redo(record);
        QCOMPARE(database.serialize(), after);
    }
    const std::uint64_t count = database.changeCount();
    // The last round ended with redo, so the step is applied here and undo has something to take
    // back. Going back is a change of the tree too, and must move the count.
    database.undo(record);
    QVERIFY(database.changeCount() > count);
    // The flag says how the record stands: false for taken back, true for applied. Letting go
    // empties the record and must not touch the tree.
    database.release(record, false);
    QCOMPARE(database.serialize(), before);
    QVERIFY(record.empty());
}

void ChangeRecordTest::recordsStackAndReleaseInAnyOrder()
{
    InventoryDatabase database;
    database.loadFromBuffer(kStart);
    // states[i] is the text before record i and states[i + 1] the text after it, so undoing record
    // i must give states[i].
    std::vector<std::string> states{database.serialize()};
    std::vector<ChangeRecord> records(4);
    const std::vector<Step> steps = {
        [](InventoryDatabase& d) {
            // The third room is still found under its own name after the second is removed, and
            // then takes the name that became free.
            d.removeElement(d.room(2));
            d.renameElement(d.room(3), "room2");
        },
        [](InventoryDatabase& d) { d.setAttribute(d.appendItem(2, 2), Attribute::Number, "12"); },
        [](InventoryDatabase& d) { d.removeElement(d.room(2)); },
        [](InventoryDatabase& d) { d.setAttribute(d.appendRoom(2), Attribute::Name, "Gym"); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        database.record(&records[i]);
        steps[i](database);
        database.record(nullptr);
        states.push_back(database.serialize());
    }
    // The oldest record is let go as applied, the newest two as taken back: the rest still works exactly.
    database.release(records[0], true);
    // Record 3 goes first because it was made on the tree record 2 left. Together they lead back
    // to states[2], the tree after record 1.
    database.undo(records[3]);
    database.undo(records[2]);
    QCOMPARE(database.serialize(), states[2]);
    database.release(records[2], false);
    database.release(records[3], false);
    // Record 0 has been let go, so states[1], the tree after its step, is as far back as this
    // database can go.
    database.undo(records[1]);
    QCOMPARE(database.serialize(), states[1]);
    database.redo(records[1]);
    QCOMPARE(database.serialize(), states[2]);
    // New elements may reuse the memory of released ones; the remaining record must still be right.
    ChangeRecord later;
    database.record(&later);
    // Two rooms stand at this point, so the new ones take positions 3 to 52.
    for (int i = 0; i < 50; ++i)
        database.setAttribute(database.appendRoom(3 + i), Attribute::Number, std::to_string(i));
    database.record(nullptr);
    // The later record lies on top of record 1 and has to be undone before it.
    database.undo(later);
    database.undo(records[1]);
    QCOMPARE(database.serialize(), states[1]);
}

// Makes 30 records of up to 6 changes each, then undoes the whole stack and redoes it, comparing
// the text after every record.
void ChangeRecordTest::randomChangesComeBackExactly()
{
    // A failure names its seed; VORSEL_CHANGE_RECORD_SEED repeats it.
    const unsigned seed = qEnvironmentVariableIsSet("VORSEL_CHANGE_RECORD_SEED")
        ? qEnvironmentVariableIntValue("VORSEL_CHANGE_RECORD_SEED")
        : std::random_device()();
    std::mt19937 random(seed);
    InventoryDatabase database;
    database.loadFromBuffer(kStart);
    std::vector<std::string> states{database.serialize()};
    std::vector<ChangeRecord> records(30);
    for (ChangeRecord& record : records) {
        database.record(&record);
        for (int change = 0; change < 6; ++change) {
            const int rooms = database.roomCount();
            // A position from 1 to rooms, or 0 when there are none: with 3 rooms a draw of 7 gives
            // 7 % 3 + 1 = 2. The cases that use k test it for 0 first.
            const int k = rooms > 0 ? int(random() % rooms) + 1 : 0;
            const unsigned kind = random() % 8;
            // The distance from the first element is the index of the record, the same number a
            // failing undo or redo reports.
            if (qEnvironmentVariableIsSet("VORSEL_CHANGE_RECORD_TRACE"))
                qDebug() << "record" << (&record - records.data()) << "change" << kind << "room" << k;
            switch (kind) {
            case 0:
                database.setAttribute(database.appendRoom(rooms + 1), Attribute::Number, std::to_string(random() % 9));
                break;
            case 1:
                if (k > 0)
                    database.setAttribute(database.appendItem(k, database.itemCount(k) + 1), Attribute::Name, "x");
                break;
            case 2:
                if (k > 0)
                    database.setAttribute(database.room(k), Attribute::Name, std::to_string(random()));
                break;
            case 3:
                // Taking the last item leaves no gap in the positions, so nothing has to be
                // renamed after it.
                if (k > 0 && database.itemCount(k) > 0)
                    database.removeElement(database.item(k, database.itemCount(k)));
                break;
            case 4:
                if (rooms > 1) {
                    // The list holds the present rooms, and the shuffle only reorders them; it may
                    // also give back the same order.
                    std::vector<Element> order = database.positionalChildren(database.root(), "room");
                    std::shuffle(order.begin(), order.end(), random);
                    database.arrangeChildren(database.root(), order, "room");
                }
                break;
            case 5:
                if (k > 0 && rooms > 1 && database.itemCount(k) > 0) {
                    // The next room, wrapping round from the last to the first, so the item does
                    // not land in the room it came from.
                    const int target = k % rooms + 1;
                    Element item = database.item(k, database.itemCount(k));
                    database.moveChildToEnd(database.room(target), item);
                    // The target's count is read after the move, so the two calls cannot change
                    // places without changing the name.
                    database.renameElement(item, "object" + std::to_string(database.itemCount(target)));
                }
                break;
            case 6:
                // Removes a room only when the draw hit the last one, as no later room then needs
                // a new name. With 3 rooms that is k = 3.
                if (k == rooms && k > 0)
                    database.removeElement(database.room(k));
                break;
            case 7:
                if (k > 0 && database.itemCount(k) > 1) {
                    std::vector<Element> order = database.positionalChildren(database.room(k), "object");
                    std::shuffle(order.begin(), order.end(), random);
                    database.placeAtPositions(database.room(k), "object", order);
                }
                break;
            }
        }
        database.record(nullptr);
        states.push_back(database.serialize());
    }
    // Newest first, since each record expects the tree it left behind. The index is signed so that
    // the loop can end below zero.
    for (int i = int(records.size()) - 1; i >= 0; --i) {
        database.undo(records[i]);
        // Prints both texts in full before the check ends the test, as its own message carries
        // only the seed and the record.
        if (database.serialize() != states[i])
            qDebug() << "got" << database.serialize().c_str() << "\nwanted" << states[i].c_str();
        QVERIFY2(database.serialize() == states[i], qPrintable(QString("seed %1, record %2").arg(seed).arg(i)));
    }
    // Forward again from the starting tree, oldest first; record i must give the text saved after
    // it, states[i + 1].
    for (std::size_t i = 0; i < records.size(); ++i) {
        database.redo(records[i]);
        QVERIFY2(database.serialize() == states[i + 1], qPrintable(QString("seed %1, redo %2").arg(seed).arg(i)));
    }
}

VORSEL_TEST_GUILESS_MAIN(ChangeRecordTest)
#include "change_record_test.moc"
