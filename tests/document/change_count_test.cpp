/*
 * Checks the two answers an automatic save depends on: whether the tree has changed since a given
 * moment, and whether it differs from its file. A fixed table of operations must leave the count
 * still, while random operations on random trees must move it whenever the serialized text
 * differs. Both compare text and count taken just before an operation with those after it, so the
 * text serves as the measure of a change. The last test walks one database through edits, saves,
 * loads and an unload, where each check relies on the state the previous steps left.
 */
#include "document/inventory_database.h"
#include "editing/item_removal.h"
#include "editing/room_removal.h"
#include "move/item_moves.h"
#include "sorting/ordering.h"
#include "support/random_database.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <random>

using namespace vorsel;
using namespace vorsel::test;

namespace {

using Operation = std::function<void(InventoryDatabase&)>;

// An operation with the name its data row gets, so that a failure says which one moved the count.
struct NamedOperation
{
    const char* name;
    Operation run;
};

// Rooms ordered by every key, items of each room ordered by every key: no ordering has anything to move.
const char kOrdered[] = R"(<baza>)"
                        R"(<room1 number="1" name="a" description="a" person="a">)"
                        R"(<object1 number="1" name="a" description="a" person="a"/>)"
                        R"(<object2 number="2" name="b" description="b" person="b"/></room1>)"
                        R"(<room2 number="2" name="b" description="b" person="b"/>)"
                        R"(</baza>)";

// What leaves the tree as it was, and so must leave the count alone.
const NamedOperation kNoChanges[] = {
    {"value set to what it is", [](InventoryDatabase& d) { d.setAttribute(d.room(1), Attribute::Name, "a"); }},
    {"four values copied onto equal ones",
     [](InventoryDatabase& d) { d.copyFourAttributes(d.item(1, 1), d.item(1, 1)); }},
    {"rooms ordered by number", [](InventoryDatabase& d) { orderRooms(d, Attribute::Number); }},
    {"rooms ordered by person", [](InventoryDatabase& d) { orderRooms(d, Attribute::Person); }},
    {"items ordered by name", [](InventoryDatabase& d) { orderItems(d, 1, Attribute::Name); }},
    {"items of an empty room ordered", [](InventoryDatabase& d) { orderItems(d, 2, Attribute::Number); }},
    {"existing elements looked up",
     [](InventoryDatabase& d) {
         // The positions must exist in kOrdered, because a lookup past the end appends and would
         // then count as a change.
         d.item(1, 2);
         d.positionalChildren(d.root(), "room");
         d.positionalChildren(d.room(1), "object");
     }},
    {"missing element searched", [](InventoryDatabase& d) { d.findChild(d.root(), "room9"); }},
    {"missing child removed", [](InventoryDatabase& d) { d.removeChild(d.root(), "room9"); }},
    {"element already in the usual form reduced", [](InventoryDatabase& d) { d.reduceToFourAttributes(d.item(1, 1)); }},
    {"last child moved to its own end", [](InventoryDatabase& d) { d.moveChildToEnd(d.room(1), d.item(1, 2)); }},
    {"all items of a room moved onto itself", [](InventoryDatabase& d) { moveAllItems(d, 1, 1); }},
    {"text built", [](InventoryDatabase& d) { d.serialize(); }},
};

// Random arguments for every command that may change the tree; each keeps to positions that exist, as the
// windows do.
void runRandomOperation(InventoryDatabase& d, int which, std::mt19937& random)
{
    // Gives 0 to bound - 1, so below(4) gives 0 to 3. The bound must be above zero, since a
    // remainder by zero is undefined; hence the checks on items and rooms before the calls.
    const auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    const int rooms = d.roomCount();
    const Attribute key = kAllAttributes[below(4)];
    const std::vector<std::string>& values = randomValues();
    // With no rooms there is no position to choose from, so the step appends one whatever
    // operation was asked for, and later steps on the same tree have a room to work on.
    if (rooms == 0) {
        d.appendRoom(1);
        return;
    }
    const int k = 1 + below(rooms);
    // May be zero, so the cases that need an existing item test it before they draw a position.
    const int items = d.itemCount(k);
    switch (which) {
    case 0:
        orderRooms(d, key);
        break;
    case 1:
        orderItems(d, k, key);
        break;
    case 2:
        // An item is drawn only if the room has one and the coin toss says so; otherwise the value
        // goes to the room itself. It may equal the present value, which is then no change.
        d.setAttribute(items > 0 && below(2) ? d.item(k, 1 + below(items)) : d.room(k), key,
                       values[below(int(values.size()))]);
        break;
    case 3:
        removeRoomAt(d, k);
        break;
    case 4:
        if (items > 0)
            RemoveItemAt(d, k, 1 + below(items));
        break;
    case 5:
        // The target may be the source room itself; the caller judges by the text, so a step
        // without effect does no harm.
        moveAllItems(d, k, 1 + below(rooms));
        break;
    case 6:
        if (items > 0)
            moveItem(d, k, 1 + below(items), 1 + below(rooms));
        break;
    case 7:
        d.appendItem(k, items + 1);
        break;
    case 8:
        if (items > 0)
            d.reduceToFourAttributes(d.item(k, 1 + below(items)));
        break;
    case 9:
        if (items > 0)
            d.copyFourAttributes(d.item(k, 1 + below(items)), d.room(1 + below(rooms)));
        break;
    case 10:
        removeAllItems(d, k);
        break;
    // In a room of 2 items this asks for item 3 or 4.
    case 11:
        // A lookup past the end appends, which is a change like any other.
        d.item(k, items + 1 + below(2));
        break;
    // k % rooms + 1 is the next room, wrapping round: of 3 rooms, 2 leads to 3 and 3 leads to 1.
    // With more than one room it is never k itself.
    case 12:
        // The bare move, which the commands above always combine with other changes.
        if (items > 0 && rooms > 1)
            d.moveChildToEnd(d.room(k % rooms + 1), d.item(k, 1 + below(items)));
        break;
    }
}

// Has to match the cases of the switch, 0 to 12. A case 13 added without raising this would get no
// data row and would not run.
constexpr int kRandomOperations = 13;

} // namespace

class ChangeCountTest : public QObject
{
    Q_OBJECT

private slots:
    void noChange_data();
    void noChange();
    void everyChangeCounts_data();
    void everyChangeCounts();
    void savedState();
};

void ChangeCountTest::noChange_data()
{
    QTest::addColumn<int>("row");
    // The row carries an index into the table, which needs no function type in the test data.
    for (int i = 0; i < int(std::size(kNoChanges)); ++i)
        QTest::newRow(kNoChanges[i].name) << i;
}

void ChangeCountTest::noChange()
{
    QFETCH(int, row);
    InventoryDatabase database;
    database.loadFromBuffer(kOrdered);
    const std::string before = database.serialize();
    // Read after the load, because loading moves the count as well.
    const std::uint64_t count = database.changeCount();

    kNoChanges[row].run(database);

    QCOMPARE(database.serialize(), before);
    QCOMPARE(database.changeCount(), count);
    QVERIFY(!database.hasUnsavedChanges());
}

void ChangeCountTest::everyChangeCounts_data()
{
    QTest::addColumn<int>("operation");
    for (int i = 0; i < kRandomOperations; ++i)
        QTest::addRow("operation %d", i) << i;
}

// A change the count misses is a change an automatic save never writes; over random trees, whenever the text
// differs afterwards the count must have moved.
void ChangeCountTest::everyChangeCounts()
{
    QFETCH(int, operation);
    int changes = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // The operation is below 31, so each pair of seed and operation starts its own sequence:
        // seed 2 with operation 5 gives 67, and no other pair does. A failure therefore repeats on
        // the next run.
        std::mt19937 random(seed * 31 + unsigned(operation));
        InventoryDatabase database;
        database.loadFromBuffer(randomDatabaseText(seed));
        // The four steps share one tree, so later ones meet what earlier ones left, such as
        // emptied rooms.
        for (int step = 0; step < 4; ++step) {
            const std::string before = database.serialize();
            const std::uint64_t count = database.changeCount();
            runRandomOperation(database, operation, random);
            // A step that leaves the text alone is passed over here; that the count then stays
            // still is checked by noChange for its fixed operations.
            if (database.serialize() != before) {
                ++changes;
                QVERIFY2(database.changeCount() > count, qPrintable(QString::fromStdString(before)));
                QVERIFY(database.hasUnsavedChanges());
            }
        }
    }
    // The random trees really exercise the operation.
    QVERIFY(changes > 0);
}

// The order of the steps matters: each edit makes the tree differ from its file again, so that the
// save, load or unload after it has something to clear or to leave standing.
void ChangeCountTest::savedState()
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("base.xml").toStdString();
    const std::string copy = dir.filePath("copy.xml").toStdString();
    InventoryDatabase database;
    // Nothing has been loaded yet, and an empty database must not ask to be saved.
    QVERIFY(!database.hasUnsavedChanges());

    database.loadFromBuffer(kOrdered);
    QVERIFY(!database.hasUnsavedChanges());
    database.setAttribute(database.room(2), Attribute::Name, "changed");
    QVERIFY(database.hasUnsavedChanges());

    // A backup copy leaves the database's own file behind the tree.
    database.saveCopy(copy);
    QVERIFY(database.hasUnsavedChanges());

    // A failed save has written nothing.
    const std::string folder = dir.filePath("folder").toStdString();
    // A directory standing at the target path makes the save fail.
    QVERIFY(QDir().mkdir(QString::fromStdString(folder)));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.save(folder));
    QVERIFY(database.hasUnsavedChanges());

    database.save(file);
    QVERIFY(!database.hasUnsavedChanges());
    database.appendRoom(3);
    QVERIFY(database.hasUnsavedChanges());

    // Loading gives the tree of the file; the count still moves, since the tree is another one.
    std::uint64_t count = database.changeCount();
    // This drops the room appended after the save, so the tree equals the file once more.
    database.load(file);
    QVERIFY(!database.hasUnsavedChanges());
    QVERIFY(database.changeCount() > count);

    database.setAttribute(database.room(1), Attribute::Person, "x");
    // Read again after the edit, so that the comparison below measures the failed load alone.
    count = database.changeCount();
    // The tags do not match, so the load throws. The former tree is gone with its unsaved edit:
    // the database is no longer loaded, has nothing to save, and its count has moved.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.loadFromBuffer("<baza><a></baza>"));
    QVERIFY(!database.isLoaded());
    QVERIFY(!database.hasUnsavedChanges());
    QVERIFY(database.changeCount() > count);

    database.loadFromBuffer(kOrdered);
    count = database.changeCount();
    database.unload();
    QVERIFY(database.changeCount() > count);
    QVERIFY(!database.hasUnsavedChanges());
}

VORSEL_TEST_GUILESS_MAIN(ChangeCountTest)
#include "change_count_test.moc"
