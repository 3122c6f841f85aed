// Rooms and items may hold more than the four values: attributes and child elements the program does not know,
// comments and instructions between them. Every command that orders, removes or moves rooms and items must keep all
// of it, each on its own element.

#include "document/inventory_database.h"
#include "editing/item_removal.h"
#include "editing/room_removal.h"
#include "move/item_moves.h"
#include "sorting/ordering.h"
#include "support/document_text.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The database is an argument of run and not part of the capture, so one command can be carried
// out on two databases: the one with the extra content and the one with the four values alone. The
// name goes into the failure messages.
struct Command
{
    QString name;
    std::function<void(InventoryDatabase&)> run;
};

// Every ordering, removal and move the windows can ask for on a database of this shape.
std::vector<Command> commandsFor(InventoryDatabase& database)
{
    std::vector<Command> commands;
    // The counts are read here once, and the lambdas keep only numbers and keys by value, never
    // this database. A command therefore fits any fresh database with the same rooms and items.
    // The loops below number both from 1.
    const int rooms = database.roomCount();
    for (Attribute key : kAllAttributes) {
        const QString by = attributeName(key);
        commands.push_back({"order rooms by " + by, [key](InventoryDatabase& d) { orderRooms(d, key); }});
        for (int k = 1; k <= rooms; ++k) {
            commands.push_back({QString("order the items of room %1 by %2").arg(k).arg(by),
                                [k, key](InventoryDatabase& d) { orderItems(d, k, key); }});
        }
    }
    // With 3 rooms holding 3, 0 and 2 items, as in the first fixture, this loop yields 17 + 5 + 13
    // = 35 commands. The first room gives 2 + 3 for removals and 3 * (1 + 3) for moves.
    for (int k = 1; k <= rooms; ++k) {
        commands.push_back({QString("remove room %1").arg(k), [k](InventoryDatabase& d) { removeRoomAt(d, k); }});
        commands.push_back(
            {QString("remove all items of room %1").arg(k), [k](InventoryDatabase& d) { removeAllItems(d, k); }});
        const int items = database.itemCount(k);
        for (int p = 1; p <= items; ++p) {
            commands.push_back({QString("remove item %1 of room %2").arg(p).arg(k),
                                [k, p](InventoryDatabase& d) { RemoveItemAt(d, k, p); }});
        }
        // The target t also takes the value k, so moving items into the room they are already in
        // is covered, and so is moving all items out of an empty room.
        for (int t = 1; t <= rooms; ++t) {
            commands.push_back({QString("move all items of room %1 to room %2").arg(k).arg(t),
                                [k, t](InventoryDatabase& d) { moveAllItems(d, k, t); }});
            for (int p = 1; p <= items; ++p) {
                commands.push_back({QString("move item %1 of room %2 to room %3").arg(p).arg(k).arg(t),
                                    [k, p, t](InventoryDatabase& d) { moveItem(d, k, p, t); }});
            }
        }
    }
    // Its place at the end has no effect on the others, since the test loads a new database for
    // each command.
    commands.push_back({"remove all rooms", [](InventoryDatabase& d) { removeAllRooms(d); }});
    return commands;
}

// Raw format adds no indentation or line breaks, so two nodes give the same text wherever they
// stand in the tree.
QString nodeText(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Values are joined in the order of kAllAttributes, whatever order the element has them in. Since
// plainVersion writes a missing attribute as an empty one, the comparison needs both to read as
// the same text here.
QString fourValues(Element element)
{
    QStringList values;
    for (Attribute a : kAllAttributes)
        values << QString::fromStdString(InventoryDatabase::attribute(element, a));
    return values.join('|');
}

// Rooms and items by name and four values, and the comments and instructions between them, in document order:
// what a command does to the four values, whatever else the elements hold.
QStringList fourValueListing(Element root)
{
    QStringList lines;
    for (Element room : root.children()) {
        if (room.type() != pugi::node_element) {
            lines << nodeText(room);
            continue;
        }
        // Element names are part of the line, so a wrong renaming shows up too: "room1 12|Кабинет
        // физики|3 этаж|Иванов". Passing both texts to one arg call keeps a percent sign in a
        // value from being taken for a placeholder.
        lines << QString("%1 %2").arg(room.name(), fourValues(room));
        for (Element item : room.children())
            lines << (item.type() == pugi::node_element ? QString("  %1 %2").arg(item.name(), fourValues(item))
                                                        : "  " + nodeText(item));
    }
    return lines;
}

// Everything an element holds but its name and, for a room, its items: its attributes as they stand, and an item's
// children.
QString content(Element element, bool isItem)
{
    QString text;
    // Attributes are taken in document order, and a missing one leaves no trace while an empty one
    // does. Reordering attributes or filling in a missing one therefore counts as a change.
    for (pugi::xml_attribute attribute : element.attributes())
        text += QString(" %1=\"%2\"").arg(attribute.name(), QString::fromUtf8(attribute.value()));
    if (isItem) {
        for (pugi::xml_node child : element.children())
            text += nodeText(child);
    }
    return text;
}

// The content of every room and item, by its number, which the fixtures keep apart.
std::map<QString, QString> contents(Element root)
{
    // Keys such as "room 12" and "item 1005" find an element again after it was sorted or moved. A
    // second room or item with the same number would overwrite the first, so a new fixture must
    // not repeat a number within rooms or within items of the whole database.
    std::map<QString, QString> byNumber;
    for (Element room : root.children()) {
        if (room.type() != pugi::node_element)
            continue;
        byNumber["room " + QString::fromStdString(InventoryDatabase::attribute(room, Attribute::Number))]
            = content(room, false);
        for (Element item : room.children()) {
            if (item.type() == pugi::node_element) {
                byNumber["item " + QString::fromStdString(InventoryDatabase::attribute(item, Attribute::Number))]
                    = content(item, true);
            }
        }
    }
    return byNumber;
}

// The same database as this program would have written it: the four attributes in their usual order and nothing
// else on every room and item; comments and instructions where they stand.
std::string plainVersion(const QByteArray& xml)
{
    // The default parse options drop comments and instructions. They are asked for here because
    // fourValueListing compares their places as well.
    pugi::xml_document document;
    document.load_buffer(xml.data(), std::size_t(xml.size()),
                         pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    const auto reduce = [](pugi::xml_node element) {
        // The values are copied into strings first, because removing the attributes may release
        // the text that value() points to. A missing attribute reads as empty and is written back
        // as empty: item 8 of the second fixture gains description="" and person="".
        std::string values[4];
        for (int a = 0; a < 4; ++a)
            values[a] = element.attribute(attributeName(kAllAttributes[a])).value();
        element.remove_attributes();
        for (int a = 0; a < 4; ++a)
            element.append_attribute(attributeName(kAllAttributes[a])) = values[a].c_str();
    };
    for (pugi::xml_node room : document.document_element().children()) {
        if (room.type() != pugi::node_element)
            continue;
        reduce(room);
        for (pugi::xml_node item : room.children()) {
            if (item.type() != pugi::node_element)
                continue;
            reduce(item);
            // Only what is below the item is removed, so the loop over the room's children is not
            // disturbed.
            while (item.first_child())
                item.remove_child(item.first_child());
        }
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

} // namespace

// The class is declared in a source file and uses Q_OBJECT, so the moc output has to be included
// after it, at the end of the file.
class KeptContentTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCommandKeepsWhatElementsHold_data();
    void everyCommandKeepsWhatElementsHold();
};

void KeptContentTest::everyCommandKeepsWhatElementsHold_data()
{
    QTest::addColumn<QByteArray>("xml");

    // Item numbers 1005, 1001, 1003 neither rise nor fall, so ordering by number has to shift
    // elements, and a serial left in its old place would end on the wrong item. Room 2 is empty,
    // and the two notes of item 1002 must both survive in their order.
    QTest::newRow("items with a serial number and notes")
        << QByteArray(R"(<baza><room1 number="12" name="Кабинет физики" description="3 этаж" person="Иванов">)"
                      R"(<object1 number="1005" name="Стол" description="дуб" person="Петров" serial="S-5">)"
                      R"(<note>keep me</note></object1>)"
                      R"(<object2 number="1001" name="Доска" description="" person="Иванов"/>)"
                      R"(<object3 number="1003" name="Ааа" description="новый" person="Сидоров" serial="S-3"/>)"
                      R"(</room1><room2 number="10" name="Библиотека" description="" person="Петров"/>)"
                      R"(<room3 number="11" name="Актовый зал" description="большой" person="Сидоров">)"
                      R"(<object1 number="1002" name="Стул" description="" person="" serial="S-2">)"
                      R"(<note>second</note><note kind="x"/></object1>)"
                      R"(<object2 number="1004" name="Проектор" description="Epson" person="Иванов"/>)"
                      R"(</room3></baza>)");
    // Room 1 stands with its attributes out of the usual order, and room 2 has no description.
    // Code that rebuilt elements from the four values would lose the colours and also change what
    // content() returns for these two.
    QTest::newRow("rooms with a colour, attributes in another order or missing")
        << QByteArray(R"(<baza><room1 number="3" name="Склад" description="б" person="Ким" color="red">)"
                      R"(<object1 number="7" name="Шкаф" description="" person="Ким"/></room1>)"
                      R"(<room2 color="blue" person="Але" name="Аудитория" number="1" description="а"/>)"
                      R"(<room3 number="2" name="Холл" person="Бор">)"
                      R"(<object1 name="Лампа" number="9" person="Бор" description="x" lamp="yes"/>)"
                      R"(<object2 number="8" name="Лавка"/></room3></baza>)");
    // Nodes that are not elements stand before the first room, between items, after the last item
    // and between rooms, so counting positions by plain child index would hit the wrong node.
    QTest::newRow("comments and instructions between rooms and items")
        << QByteArray(R"(<baza><!--rooms--><room1 number="5" name="E" description="e" person="p" floor="2">)"
                      R"(<object1 number="52" name="B" description="b" person="p" serial="52"/><!--between-->)"
                      R"(<object2 number="51" name="A" description="a" person="q"><part id="1"/></object2>)"
                      R"(<?check done?></room1><?at-root x?>)"
                      R"(<room2 number="4" name="D" description="d" person="o"/>)"
                      R"(<room3 number="6" name="C" description="c" person="n" floor="1">)"
                      R"(<object1 number="61" name="Z" description="z" person="n" tag="t"/></room3></baza>)");
    // Here room2 comes first and room1 last, and object2 precedes object1. plainVersion keeps
    // names and order, so both databases start from the same arrangement.
    QTest::newRow("elements in another document order than their names")
        << QByteArray(R"(<baza><room2 number="20" name="b" description="2" person="y" wing="w">)"
                      R"(<object2 number="202" name="k" description="" person="y" serial="x2"/>)"
                      R"(<object1 number="201" name="m" description="" person="z"><note/></object1></room2>)"
                      R"(<room3 number="30" name="a" description="1" person="z"/>)"
                      R"(<room1 number="10" name="c" description="3" person="x" wing="e">)"
                      R"(<object1 number="101" name="j" description="q" person="x" serial="x1"/></room1></baza>)");
}

// Each command runs twice, on the full fixture and on its plain version. The first comparison
// shows that extra content does not alter the result, the second that this content stayed with its
// element.
void KeptContentTest::everyCommandKeepsWhatElementsHold()
{
    QFETCH(QByteArray, xml);
    QTemporaryDir folder;
    const QString work = folder.filePath("database.xml");
    const std::string plain = plainVersion(xml);

    // Serves for counting the commands and as the reference for the contents; no command is run on
    // it.
    InventoryDatabase original;
    original.loadFromBuffer(xml.toStdString());
    const std::map<QString, QString> originalContents = contents(original.root());

    for (const Command& command : commandsFor(original)) {
        // Through the file, as the program opens and saves it.
        QFile file(work);
        // The previous command saved its result to this same path, so the fixture is written anew
        // each time. A failing check returns from the function and skips the remaining commands of
        // the row.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        file.close();
        InventoryDatabase database;
        database.load(work.toStdString());
        command.run(database);
        database.save(work.toStdString());
        InventoryDatabase reopened;
        reopened.load(work.toStdString());
        // Once the saved and reloaded text equals the one in memory, the checks below can look at
        // the reopened database alone.
        QCOMPARE(text(reopened), text(database));

        // The four values end where they end on a database of the four values alone...
        InventoryDatabase plainDatabase;
        plainDatabase.loadFromBuffer(plain);
        command.run(plainDatabase);
        QVERIFY2(fourValueListing(reopened.root()) == fourValueListing(plainDatabase.root()),
                 qPrintable(command.name + ":\n" + QString::fromUtf8(text(reopened))
                            + "\nagainst the four values alone:\n" + QString::fromUtf8(text(plainDatabase))));
        // ...and each element still holds exactly what it held.
        for (const auto& [number, held] : contents(reopened.root())) {
            // The loop goes over what is left, since a removal rightly takes elements away: after
            // "remove item 1 of room 1" item 1005 is simply not visited. An element lost by
            // mistake is caught by the listing above. This check must come before the next one,
            // because at() throws for an unknown number.
            QVERIFY2(originalContents.count(number) == 1, qPrintable(command.name + ": a new element, " + number));
            // There is no space before %3 and %4 because content() puts one in front of each
            // attribute.
            QVERIFY2(held == originalContents.at(number),
                     qPrintable(QString("%1: %2 holds%3 instead of%4")
                                    .arg(command.name, number, held, originalContents.at(number))));
        }
    }
}

VORSEL_TEST_GUILESS_MAIN(KeptContentTest)
#include "kept_content_test.moc"
