// A file whose rooms and items do not stand as this program writes them is refused at open, naming the first such
// element and its line; any other file loads, keeps its comments and instructions where they stand, and comes back
// from the reads every list refill makes and a save without an element added.

#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorsel;

namespace {

// Opened without text mode, so the \r\n pairs and the non-UTF-8 bytes of the rows reach the file
// as written on each platform.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Counts the elements below top at any depth, not top itself; comments, instructions and text are
// passed over. For a root with one room of two items it gives 1 + 2 = 3.
int elementCount(Element top)
{
    int count = 0;
    for (Element node = top.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            count += 1 + elementCount(node);
    }
    return count;
}

} // namespace

// Rows with an element name expect a refusal and the others a load; one test body handles both.
class StructureCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedOrKept_data();
    void refusedOrKept();
};

void StructureCheckTest::refusedOrKept_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("element"); // the element named in the refusal; empty when the file loads
    QTest::addColumn<bool>("holdsText"); // refused for text rather than for its name
    QTest::addColumn<int>("line");

    // Takes the expected element from the first word of the row's name, so "room1 a second time"
    // expects room1. A row added here must begin with the element's name.
    const auto refusedName = [](const char* name, const char* xml, int line) {
        QTest::newRow(name) << QByteArray(xml) << QString(name).section(' ', 0, 0) << false << line;
    };
    refusedName("room0", "<baza>\n<room1/>\n<room0/>\n</baza>", 3);
    refusedName("room-1", "<baza><room1/><room-1/></baza>", 1);
    refusedName("room01", "<baza>\n\n<room01/></baza>", 3);
    refusedName("room1 a second time", "<baza>\r\n<room1/>\r\n<room1/>\r\n</baza>", 3);
    refusedName("room2 without room1", "<baza><!-- first -->\n<room2/></baza>", 2);
    // Two rooms allow the numbers 1 and 2, so 3 is out of range though nothing is repeated.
    refusedName("room3 among two rooms", "<baza><room1/>\n<room3/>\n</baza>", 2);
    refusedName("Room1 in capitals", "<baza><Room1/></baza>", 1);
    refusedName("room1.0", "<baza><room1.0/></baza>", 1);
    refusedName("object1 outside a room", "<baza><room1/>\n<object1/></baza>", 2);
    refusedName("room1 inside a room", "<baza><room1>\n<room1/></room1></baza>", 2);
    refusedName("object0", "<baza><room1>\n<object1/>\n<object0/></room1></baza>", 3);
    refusedName("object2 alone", "<baza><room1><?pi?>\n<object2/></room1></baza>", 2);
    refusedName("object1 a second time", "<baza><room1><object1/>\n<object1/></room1></baza>", 2);
    // Nine items stand here with object9 left out, so the number 10 exceeds the count; the refusal
    // names the second line.
    refusedName("object10 among nine",
                "<baza><room1><object1/><object2/><object3/><object4/><object5/><object6/>"
                "<object7/><object8/>\n<object10/></room1></baza>",
                2);
    refusedName("object3 in a room of one item, before a faultless room",
                "<baza><room1>\n<object3/></room1><room2><object1/></room2></baza>", 2);

    // These row names are free text, so the element is passed separately.
    const auto refusedText = [](const char* name, const char* element, const char* xml, int line) {
        QTest::newRow(name) << QByteArray(xml) << QString(element) << true << line;
    };
    refusedText("text in a room", "room1", "<baza>\n<room1>text</room1></baza>", 2);
    refusedText("text in the root", "baza", "<baza>\n<room1/>\ntext</baza>", 1);
    refusedText("text in an item", "object2", "<baza><room1><object1/>\n<object2 name='x'>a</object2></room1></baza>",
                2);
    // A single space in CDATA counts as text, while plain whitespace between elements is accepted
    // in a row further down.
    refusedText("CDATA in an item", "object1", "<baza><room1>\n\n<object1><![CDATA[ ]]></object1></room1></baza>", 3);
    refusedText("a character reference in a room", "room1", "<baza><room1>&#65;</room1></baza>", 1);
    refusedText("text from an entity", "room1",
                "<!DOCTYPE baza [<!ENTITY e 'Иванов'>]>\n<baza>\n<room1>&e;</room1></baza>", 3);
    // Three faults stand here: text in room1, object5 as its only item, and room0. The first to be
    // met is the one reported.
    refusedText("the first fault in document order", "room1", "<baza>\n<room1>text<object5/></room1>\n<room0/></baza>",
                2);
    QTest::newRow("an element from an entity is named at the reference")
        << QByteArray("<!DOCTYPE baza [<!ENTITY lab '<room7/>'>]>\n<baza><room1/>\n&lab;</baza>") << "room7" << false
        << 3;
    // The four lines are declaration, root, room1 and room5; the two bytes above 0x7F in the
    // root's attribute must not shift that count.
    QTest::newRow("line counted in the file's own encoding") << QByteArray(
        "<?xml version='1.0' encoding='windows-1251'?>\n<baza name='\xCA\xE0'>\n<room1/>\n<room5/></baza>")
                                                             << "room5" << false << 4;

    const auto kept
        = [](const char* name, const char* xml) { QTest::newRow(name) << QByteArray(xml) << QString() << false << 0; };
    kept("the empty database", "<baza/>\r\n");
    kept("comments and instructions among rooms and items",
         "<!-- a --><baza><!-- rooms --><room1><?pi x?><object1 number='1'/><!-- b --></room1><?end?></baza>");
    // Numbers need not follow document order; they have to be 1 to the count, each once.
    kept("rooms and items in another order",
         "<baza><room2><object2/><object1/></room2><room1/><room3><object1/></room3></baza>");
    kept("whitespace between elements", "<baza>\r\n  <room1>\r\n    <object1/>\r\n  </room1>\r\n</baza>\r\n");
    kept("root of another name", "<inventory><room1 number='1'/></inventory>");
    kept("elements and text below an item",
         "<baza><room1><object1><note>text<![CDATA[x]]><deeper>y</deeper></note></object1></room1></baza>");
    kept("room10 after room9",
         "<baza><room1/><room2/><room3/><room4/><room5/><room6/><room7/><room8/><room9/><room10/></baza>");
}

void StructureCheckTest::refusedOrKept()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, element);
    QFETCH(bool, holdsText);
    QFETCH(int, line);

    QTemporaryDir folder;
    const QString file = folder.filePath("db.xml");
    writeBytes(file, xml);
    InventoryDatabase database;

    // The same bytes go through both ways of loading, and the buffer gets the file's path so that
    // the error can be held to the same path and line.
    for (const bool fromFile : {true, false}) {
        try {
            if (fromFile)
                database.load(file.toStdString());
            else
                database.loadFromBuffer(xml.toStdString(), file.toStdString());
            // Reached when nothing was thrown, which is right just for rows without an element.
            QVERIFY2(element.isEmpty(), "the file loaded");
        } catch (const DatabaseError& error) {
            QVERIFY2(!element.isEmpty(), error.what());
            QVERIFY(!database.isLoaded());
            QCOMPARE(error.operation(), DatabaseError::Operation::Load);
            QCOMPARE(QString::fromStdString(error.path()), file);
            QCOMPARE(error.cause(),
                     holdsText ? DatabaseError::Cause::ElementHoldsText : DatabaseError::Cause::MisplacedElement);
            QCOMPARE(QString::fromStdString(error.subject()), element);
            QVERIFY2(QString::fromStdString(error.reason()).contains("<" + element + ">"), error.what());
            QCOMPARE(error.line(), long(line));
        }
    }
    if (!element.isEmpty())
        return;

    // What every refill and ordering reads, then a save: nothing is added, nothing moves.
    const std::string loaded = database.serialize();
    // Counted before the lookups below, so an element inserted by one of them would raise the
    // second count.
    const int elements = elementCount(database.root());
    const int rooms = database.roomCount();
    for (int k = 1; k <= rooms; ++k) {
        QVERIFY(database.room(k));
        const int items = database.itemCount(k);
        for (int j = 1; j <= items; ++j)
            QVERIFY(database.item(k, j));
        QCOMPARE(int(database.positionalChildren(database.room(k), "object").size()), items);
    }
    QCOMPARE(int(database.positionalChildren(database.root(), "room").size()), rooms);
    QCOMPARE(elementCount(database.root()), elements);
    // Catches a reordering too, which leaves the counts equal.
    QCOMPARE(database.serialize(), loaded);

    database.save(file.toStdString());
    // A fresh object, so the text can come only from the saved file, which passes the same checks
    // at load.
    InventoryDatabase reloaded;
    reloaded.load(file.toStdString());
    QCOMPARE(reloaded.serialize(), loaded);
}

VORSEL_TEST_GUILESS_MAIN(StructureCheckTest)
#include "structure_check_test.moc"
