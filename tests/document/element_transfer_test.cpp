/*
 * Checks that children are found by the right names while nodes are renamed, copied and removed,
 * and that the change count stands still when an edit changes nothing. The tests of renaming,
 * copying and removal look the names up before the edit and again after it, so that an answer
 * remembered from before would show as a wrong one. Where the shape of the tree matters, the whole
 * document is compared as text.
 */
#include "document/inventory_database.h"
#include "support/document_text.h"
#include "support/test_main.h"

#include <QtTest>

using namespace vorsel;
using vorsel::test::text;

namespace {

// The comment between the two objects is a node without an element name, there to be stepped over
// by lookups and removed by one of the tests.
const char kTwoRooms[] = R"(<baza><room1 number="1"><object1 number="a"/><!--c--><object2 number="b"/></room1>)"
                         R"(<room2 number="2"/></baza>)";

// Gives the "number" of each numbered child in turn, with a dash for one that is not found: "a b
// -" for object1 to object3 of the first room. It asks findChild instead of walking the tree,
// because the lookups are what is tested.
QString names(InventoryDatabase& database, Element parent, const char* prefix, int upTo)
{
    QStringList found;
    for (int k = 1; k <= upTo; ++k) {
        const Element element = database.findChild(parent, prefix + std::to_string(k));
        found << (element ? QString::fromUtf8(element.attribute("number").value()) : QStringLiteral("-"));
    }
    return found.join(QLatin1Char(' '));
}

} // namespace

class ElementTransferTest : public QObject
{
    Q_OBJECT

private slots:
    void renamedElementIsFoundByItsNewName();
    void renamingOntoATakenNameFindsTheFirst();
    void copyComesWithEverythingUnderIt();
    void removedNodesLeaveTheLookups();
    void attributesOfAnyName();
};

void ElementTransferTest::renamedElementIsFoundByItsNewName()
{
    InventoryDatabase database;
    database.loadFromBuffer(kTwoRooms);
    const Element room = database.room(1);
    QCOMPARE(names(database, room, "object", 3), QStringLiteral("a b -")); // the lookups are indexed now
    const std::uint64_t before = database.changeCount();

    database.renameElement(database.item(1, 1), "object3");

    QCOMPARE(names(database, room, "object", 3), QStringLiteral("- b a"));
    QVERIFY(database.changeCount() > before);
    QVERIFY(database.hasUnsavedChanges());
    const std::uint64_t renamed = database.changeCount();
    // item(1, 3) finds the element renamed above; giving it the name it already has must not count
    // as a change.
    database.renameElement(database.item(1, 3), "object3");
    QCOMPARE(database.changeCount(), renamed);
}

void ElementTransferTest::renamingOntoATakenNameFindsTheFirst()
{
    InventoryDatabase database;
    database.loadFromBuffer(kTwoRooms);
    const Element room = database.room(1);
    QCOMPARE(names(database, room, "object", 2), QStringLiteral("a b"));

    // object1 stands before object2 in the file, so a lookup of object2 must now find it.
    database.renameElement(database.item(1, 1), "object2");

    QCOMPARE(names(database, room, "object", 2), QStringLiteral("- a"));
    // Two elements are called object2 at this point. Only the first, "a", may go, and the lookup
    // must then fall back to "b"; forgetting the name altogether would give "- -".
    database.removeChild(room, "object2");
    QCOMPARE(names(database, room, "object", 2), QStringLiteral("- b"));
}

void ElementTransferTest::copyComesWithEverythingUnderIt()
{
    InventoryDatabase source;
    source.loadFromBuffer(R"(<baza><room1 number="1"><object1 number="x" serial="s"><note>n</note></object1>)"
                          R"(</room1></baza>)");
    InventoryDatabase database;
    database.loadFromBuffer(kTwoRooms);
    const Element target = database.room(2);
    // The miss is asked for on purpose: an absence remembered here must not hide the copy added
    // below.
    QCOMPARE(names(database, target, "object", 1), QStringLiteral("-"));

    // The source element belongs to another database, so the copy has to take its attributes and
    // its nested note along into this tree.
    const Element copy = database.appendCopy(target, source.item(1, 1), "object1");

    QCOMPARE(names(database, target, "object", 1), QStringLiteral("x"));
    // The returned element is the new one in the target tree, which can be edited further, as the
    // note appended below shows.
    QCOMPARE(database.findChild(target, "object1"), copy);
    QCOMPARE(text(database),
             QByteArray(R"(<baza><room1 number="1"><object1 number="a"/><!--c--><object2 number="b"/>)"
                        R"(</room1><room2 number="2"><object1 number="x" serial="s"><note>n</note>)"
                        R"(</object1></room2></baza>)"));
    // The source keeps its own.
    QCOMPARE(source.item(1, 1).child("note").text().get(), "n");
    // Without a name given, a copy keeps its own.
    const Element note = database.appendCopy(copy, source.item(1, 1).first_child());
    QCOMPARE(QByteArray(note.name()), QByteArray("note"));
    // One note came with the copied object, the other was appended just now.
    QCOMPARE(InventoryDatabase::childCount(copy), 2);
}

void ElementTransferTest::removedNodesLeaveTheLookups()
{
    InventoryDatabase database;
    database.loadFromBuffer(kTwoRooms);
    const Element room = database.room(1);
    QCOMPARE(names(database, room, "object", 2), QStringLiteral("a b"));

    // The comment is reached through object1, so it has to be removed while object1 still stands.
    database.removeNode(database.item(1, 1).next_sibling()); // the comment
    database.removeNode(database.item(1, 1));

    QCOMPARE(names(database, room, "object", 2), QStringLiteral("- b"));
    // The count drops to object2 alone, so neither removed node is still counted.
    QCOMPARE(InventoryDatabase::childCount(room), 1);
    QCOMPARE(text(database),
             QByteArray(R"(<baza><room1 number="1"><object2 number="b"/></room1><room2 number="2"/></baza>)"));
}

void ElementTransferTest::attributesOfAnyName()
{
    InventoryDatabase database;
    database.loadFromBuffer(kTwoRooms);
    const Element item = database.item(1, 1);

    database.setNamedAttribute(item, "serial", "s1");
    database.setNamedAttribute(item, "name", "Стол");
    // Taken after both attributes are set, so that only the repeated value below could move it.
    const std::uint64_t set = database.changeCount();
    database.setNamedAttribute(item, "serial", "s1");
    QCOMPARE(database.changeCount(), set);
    // New attributes follow the existing one in the order they were set.
    QVERIFY(text(database).contains("<object1 number=\"a\" serial=\"s1\" name=\"Стол\"/>"));

    // XML 1.0 has no way to hold the character 0x01, and an attribute needs a name. Both calls
    // must throw, and the check after them shows that the refused value did not replace "s1".
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.setNamedAttribute(item, "serial", "a\x01"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, database.setNamedAttribute(item, "", "a"));
    QCOMPARE(QByteArray(item.attribute("serial").value()), QByteArray("s1"));

    database.removeNamedAttribute(item, "serial");
    QVERIFY(database.changeCount() > set);
    const std::uint64_t removed = database.changeCount();
    // Removing an attribute that is already gone is no error and no change.
    database.removeNamedAttribute(item, "serial");
    QCOMPARE(database.changeCount(), removed);
    QVERIFY(!item.attribute("serial"));
}

VORSEL_TEST_GUILESS_MAIN(ElementTransferTest)
#include "element_transfer_test.moc"
