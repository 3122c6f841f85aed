/*
 * Runs `moveAllItems` and `moveItem` on databases generated from seeds 1 to 60 and compares the
 * resulting text with that of a simple reference move. Every ordered pair of rooms is tried, a
 * room with itself included, and within each pair every item position of the source. One test
 * takes its reference from copying the four values, the other from moving whole XML elements. Each
 * case loads the same XML afresh on both sides, so no move builds on an earlier one. A mismatch
 * ends the test with the seed, the move, the input and both results.
 */
#include "move/item_moves.h"
#include "support/test_main.h"

#include "support/document_text.h"
#include "support/element_walk.h"
#include "support/random_database.h"

#include <QtTest>

#include <string>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The moves written out step by step on the four values: new items appended to the target and given the moved
// item's values, the source closed up by copying each following item's values one position down.
struct CopyingWalk
{
    // Held by reference, so the database must outlive the walk; the tests bind a local one for a
    // single call.
    InventoryDatabase& db;

    void copyFour(Element to, Element from)
    {
        // Nothing but these attributes is carried over, which is why this walk serves as reference
        // for plain content alone.
        for (Attribute a : kAllAttributes)
            db.setAttribute(to, a, InventoryDatabase::attribute(from, a));
    }

    void moveAll(int source, int target)
    {
        // Without this return a room of two items would get copies named 3 and 4 and then lose 1
        // and 2, leaving its names starting at 3.
        if (source == target)
            return;
        // Both counts are taken before the first append, because the target grows with each one.
        // Three items moved into a room of two get positions 3, 4 and 5.
        const int targetCount = db.itemCount(target);
        const int sourceCount = db.itemCount(source);
        for (int i = 1; i <= sourceCount; ++i)
            copyFour(db.appendItem(target, targetCount + i), db.item(source, i));
        for (int i = 1; i <= sourceCount; ++i)
            db.removeChild(db.room(source), itemName(i));
    }

    void moveOne(int source, int position, int target)
    {
        // The item is copied out first, since closing the gap overwrites its position. The count
        // is read after the append, so within one room it includes the copy: a, b, c with position
        // 1 becomes a, b, c, a, then b, c, a, a, and dropping the fourth leaves b, c, a.
        copyFour(db.appendItem(target, db.itemCount(target) + 1), db.item(source, position));
        const int count = db.itemCount(source);
        for (int i = position; i < count; ++i)
            copyFour(db.item(source, i), db.item(source, i + 1));
        db.removeChild(db.room(source), itemName(count));
    }
};

// The same moves of whole elements, straight on pugixml: an element goes to the end of the target under the next
// name there; a single item first travels to the last position of its room by adjacent exchanges.
void wholeMoveAll(ElementWalk& walk, int source, int target)
{
    if (source == target)
        return;
    pugi::xml_node from = ElementWalk::at(walk.root(), "room", source);
    pugi::xml_node to = ElementWalk::at(walk.root(), "room", target);
    const int count = ElementWalk::count(from);
    int next = ElementWalk::count(to);
    // `append_move` relinks the same node inside the document, so `item` stays valid for the
    // renaming and keeps its children and attributes. The source shrinks meanwhile, hence the
    // count taken beforehand.
    for (int i = 1; i <= count; ++i) {
        pugi::xml_node item = ElementWalk::at(from, "object", i);
        to.append_move(item);
        item.set_name(itemName(++next).c_str());
    }
}

void wholeMoveOne(ElementWalk& walk, int source, int position, int target)
{
    pugi::xml_node from = ElementWalk::at(walk.root(), "room", source);
    const int count = ElementWalk::count(from);
    // Exchanging neighbours keeps the order of the items passed: position 1 of a, b, c gives b, a,
    // c and then b, c, a. For the last position the loop does nothing.
    for (int r = position; r < count; ++r)
        ElementWalk::exchange(from, "object", r, r + 1);
    // Within one room the exchanges are already the whole move.
    if (source == target)
        return;
    pugi::xml_node to = ElementWalk::at(walk.root(), "room", target);
    pugi::xml_node item = ElementWalk::at(from, "object", count);
    // Counted before the item arrives, so that it cannot be counted itself.
    const int next = ElementWalk::count(to) + 1;
    to.append_move(item);
    item.set_name(itemName(next).c_str());
}

QString report(unsigned seed, const QString& move, const std::string& xml, const QByteArray& reference,
               const QByteArray& found)
{
    // The four texts go in with one call, so a percent sign followed by a digit inside the XML is
    // not taken for a placeholder.
    return QStringLiteral("seed %1, %2, input %3\nwalk:  %4\nfound: %5")
        .arg(seed)
        .arg(move, QString::fromStdString(xml), QString::fromUtf8(reference), QString::fromUtf8(found));
}

} // namespace

class ItemMovesTest : public QObject
{
    Q_OBJECT

private slots:
    void movesEndAsCopyingTheValuesLeavesThem();
    void movesCarryWholeElements();
};

// Databases as this program writes them come out byte for byte as copying the four values leaves them.
void ItemMovesTest::movesEndAsCopyingTheValuesLeavesThem()
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const std::string xml = randomDatabaseText(seed, 4, 5, RandomContent::Plain);
        // Stays unmodified and supplies the loop bounds, which the moved databases could not, as
        // their item counts change.
        InventoryDatabase probe;
        probe.loadFromBuffer(xml);
        const int rooms = probe.roomCount();
        for (int source = 1; source <= rooms; ++source) {
            // The target also takes the value of the source, which covers moves within one room.
            for (int target = 1; target <= rooms; ++target) {
                InventoryDatabase copied;
                copied.loadFromBuffer(xml);
                CopyingWalk{copied}.moveAll(source, target);
                InventoryDatabase moved;
                moved.loadFromBuffer(xml);
                moveAllItems(moved, source, target);
                const QString all = QString("all items of room %1 to room %2").arg(source).arg(target);
                QVERIFY2(text(moved) == text(copied), qPrintable(report(seed, all, xml, text(copied), text(moved))));

                for (int position = 1; position <= probe.itemCount(source); ++position) {
                    InventoryDatabase copiedOne;
                    copiedOne.loadFromBuffer(xml);
                    CopyingWalk{copiedOne}.moveOne(source, position, target);
                    InventoryDatabase movedOne;
                    movedOne.loadFromBuffer(xml);
                    moveItem(movedOne, source, position, target);
                    const QString one = QString("item %1 of room %2 to room %3").arg(position).arg(source).arg(target);
                    QVERIFY2(text(movedOne) == text(copiedOne),
                             qPrintable(report(seed, one, xml, text(copiedOne), text(movedOne))));
                }
            }
        }
    }
}

// Items that hold more than the four values, fewer, or in another order, or stand in another document order, move
// whole with everything they hold.
void ItemMovesTest::movesCarryWholeElements()
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const std::string xml = randomDatabaseText(seed, 4, 5);
        InventoryDatabase probe;
        probe.loadFromBuffer(xml);
        const int rooms = probe.roomCount();
        for (int source = 1; source <= rooms; ++source) {
            for (int target = 1; target <= rooms; ++target) {
                // The reference works on its own tree parsed from the same text, so both sides
                // start from equal input.
                ElementWalk walked(xml);
                wholeMoveAll(walked, source, target);
                InventoryDatabase moved;
                moved.loadFromBuffer(xml);
                moveAllItems(moved, source, target);
                const QString all = QString("all items of room %1 to room %2").arg(source).arg(target);
                QVERIFY2(text(moved) == walked.text(), qPrintable(report(seed, all, xml, walked.text(), text(moved))));

                for (int position = 1; position <= probe.itemCount(source); ++position) {
                    ElementWalk walkedOne(xml);
                    wholeMoveOne(walkedOne, source, position, target);
                    InventoryDatabase movedOne;
                    movedOne.loadFromBuffer(xml);
                    moveItem(movedOne, source, position, target);
                    const QString one = QString("item %1 of room %2 to room %3").arg(position).arg(source).arg(target);
                    QVERIFY2(text(movedOne) == walkedOne.text(),
                             qPrintable(report(seed, one, xml, walkedOne.text(), text(movedOne))));
                }
            }
        }
    }
}

VORSEL_TEST_GUILESS_MAIN(ItemMovesTest)
#include "item_moves_test.moc"
