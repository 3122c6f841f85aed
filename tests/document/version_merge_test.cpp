/*
 * Checks mergeVersions, which takes the changes between a base and a second version into a first
 * version, in place, or reports conflicts and leaves that version as it was. Most cases are rows
 * of text: a base, the edits of each side, and either the wanted tree with its counts or the
 * conflicts. loadVersion turns such text into trees, while unordered, conflictText and countsText
 * turn trees and outcomes back into text that can be compared. The remaining tests build their
 * files in loops, and the last one checks random edits against a plain model that receives the
 * same edits.
 */
#include "document/version_merge.h"
#include "support/test_main.h"

#include "editing/item_removal.h"
#include "editing/room_removal.h"
#include "move/item_moves.h"
#include "sorting/ordering.h"

#include <QtTest>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorsel;

namespace {

// Rooms 105, 106 and 107 with three items between them, as the program writes them.
const char kBase[] = R"(<baza>)"
                     R"(<room1 number="105" name="Физика" description="этаж2" person="Иванов">)"
                     R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов"/>)"
                     R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
                     R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
                     R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/></room2>)"
                     R"(<room3 number="107" name="Архив" description="" person="Сидоров"/>)"
                     R"(</baza>)";

// The same with two more rooms numbered 101, one item in each.
const char kSharedRoomNumbers[]
    = R"(<baza>)"
      R"(<room1 number="105" name="Физика" description="этаж2" person="Иванов">)"
      R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов"/>)"
      R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
      R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
      R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/></room2>)"
      R"(<room3 number="107" name="Архив" description="" person="Сидоров"/>)"
      R"(<room4 number="101" name="Левая" description="" person="Орлов">)"
      R"(<object1 number="0101360700" name="Парта" description="" person="Орлов"/></room4>)"
      R"(<room5 number="101" name="Правая" description="" person="Орлова">)"
      R"(<object1 number="0101360800" name="Парта" description="" person="Орлова"/></room5>)"
      R"(</baza>)";

// An inventory number on two items, as files made elsewhere may have it.
const char kSharedItemNumbers[] = R"(<baza>)"
                                  R"(<room1 number="105" name="Физика" description="этаж2" person="Иванов">)"
                                  R"(<object1 number="0101360099" name="Стол" description="" person="Иванов"/>)"
                                  R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
                                  R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
                                  R"(<object1 number="0101360100" name="Стул" description="" person="Петров"/></room2>)"
                                  R"(<room3 number="107" name="Архив" description="" person="Сидоров"/>)"
                                  R"(</baza>)";

// An item with an attribute and a child element of a program that knows more than this one.
const char kForeignParts[]
    = R"(<baza>)"
      R"(<room1 number="105" name="Физика" description="этаж2" person="Иванов" wing="north">)"
      R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов" serial="S1">)"
      R"(<note>куплен в 2019</note></object1>)"
      R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
      R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
      R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/></room2>)"
      R"(</baza>)";

// Rows name their base by these words. An empty name, which most rows pass, gives kBase, and so
// does a name that is not listed here.
const char* baseText(const QString& base)
{
    if (base == QLatin1String("shared room numbers"))
        return kSharedRoomNumbers;
    if (base == QLatin1String("shared item numbers"))
        return kSharedItemNumbers;
    if (base == QLatin1String("foreign parts"))
        return kForeignParts;
    return kBase;
}

// Edits made through the program's own commands, so that each version is a tree the program could hold. Separated
// by ";":
//   room NUMBER[#K] ATTR=VALUE...          (#K: the K-th room of that number)
//   item NUMBER ATTR=VALUE...              (an attribute the program does not know is set all the same)
//   add room NUMBER ATTR=VALUE...          add item NUMBER to ROOM ATTR=VALUE...
//   delete room NUMBER[#K]                 delete item NUMBER
//   move item NUMBER to ROOM               order rooms by ATTR            order items of ROOM by ATTR
std::vector<std::string> words(const std::string& text)
{
    // Splits at spaces, with a run of spaces acting as one, so the blank after a ";" does no harm.
    // There is no quoting: a value with a space in it cannot be written as an edit and needs a
    // whole file instead.
    std::vector<std::string> result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        // For the last word find gives npos, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        result.push_back(text.substr(start, end - start));
        at = end;
    }
    return result;
}

// Gives the index into kAllAttributes, 0 to 3, or -1 for a name the program does not know.
// setValues takes -1 as a foreign attribute, keyOf as an error.
int attributeIndex(const std::string& name)
{
    for (int a = 0; a < 4; ++a) {
        if (name == attributeName(kAllAttributes[a]))
            return a;
    }
    return -1;
}

// Turns a room number into its present position. "101#2" is cut into the number 101 and the
// occurrence 2; in the base with shared room numbers the match at position 4 lowers the occurrence
// to 1 and the one at 5 lowers it to 0, so 5 is returned. Without "#" the first match wins. The
// number is taken by value because the suffix is cut off it.
int roomPosition(InventoryDatabase& database, std::string number)
{
    int occurrence = 1;
    const std::size_t hash = number.find('#');
    if (hash != std::string::npos) {
        occurrence = std::stoi(number.substr(hash + 1));
        number.resize(hash);
    }
    for (int k = 1; k <= database.roomCount(); ++k) {
        // The comparison must come before the decrement: rooms with another number may not use up
        // an occurrence.
        if (InventoryDatabase::attribute(database.room(k), Attribute::Number) == number && --occurrence == 0)
            return k;
    }
    throw std::invalid_argument("no room " + number);
}

// Gives room and item position of the first match, going room by room. With the base of shared
// inventory numbers, 0101360100 therefore means the item at 1.2 and not the one at 2.1, and the
// rows that delete or change it rely on that.
std::pair<int, int> itemPosition(InventoryDatabase& database, const std::string& number)
{
    for (int k = 1; k <= database.roomCount(); ++k) {
        for (int j = 1; j <= database.itemCount(k); ++j) {
            if (InventoryDatabase::attribute(database.item(k, j), Attribute::Number) == number)
                return {k, j};
        }
    }
    throw std::invalid_argument("no item " + number);
}

// Sets the ATTR=VALUE words from index `from` on, in their order. The number can be among them, as
// in "room 105 number=115"; later edits of the same version must then use the new number.
void setValues(InventoryDatabase& database, Element element, const std::vector<std::string>& w, std::size_t from)
{
    for (std::size_t i = from; i < w.size(); ++i) {
        // Split at the first "=", so a value may itself contain one, and "description=" sets an
        // empty value instead of being refused.
        const std::size_t equals = w[i].find('=');
        if (equals == std::string::npos)
            throw std::invalid_argument("not a value: " + w[i]);
        const std::string name = w[i].substr(0, equals);
        const std::string value = w[i].substr(equals + 1);
        const int known = attributeIndex(name);
        if (known >= 0)
            database.setAttribute(element, kAllAttributes[known], value);
        else
            database.setNamedAttribute(element, name.c_str(), value);
    }
}

// A new element as the add commands write it: all four attributes in their order.
void setNewValues(InventoryDatabase& database, Element element, const std::string& number,
                  const std::vector<std::string>& w, std::size_t from)
{
    // The number is set first and the other three as empty strings before the given values
    // overwrite them. "name=Доска" alone thus still leaves description and person present but
    // empty, and the attribute order does not depend on the order of the words.
    database.setAttribute(element, Attribute::Number, number);
    for (int a = 1; a < 4; ++a)
        database.setAttribute(element, kAllAttributes[a], std::string());
    setValues(database, element, w, from);
}

// An ordering needs an Attribute value, so a foreign name is refused here although setValues
// accepts it.
Attribute keyOf(const std::string& name)
{
    const int known = attributeIndex(name);
    if (known < 0)
        throw std::invalid_argument("no key " + name);
    return kAllAttributes[known];
}

// Carries out one edit on the tree as the edits before it left it. Numbers are turned into
// positions afresh for each edit, because deletions, moves and orderings shift positions. Text
// that fits no form throws, so a mistyped row ends in an error and not in a version without its
// edit.
void applyEdit(InventoryDatabase& database, const std::vector<std::string>& w)
{
    // Tests the length before the word, so the conditions below can ask for words that a short
    // edit does not have.
    const auto is = [&w](std::size_t i, const char* word) { return i < w.size() && w[i] == word; };
    if (is(0, "room") && w.size() >= 2) {
        setValues(database, database.room(roomPosition(database, w[1])), w, 2);
    } else if (is(0, "item") && w.size() >= 2) {
        const auto at = itemPosition(database, w[1]);
        setValues(database, database.item(at.first, at.second), w, 2);
    } else if (is(0, "add") && is(1, "room") && w.size() >= 3) {
        // One past the present count, so the new room goes last and the others keep their
        // positions.
        const Element room = database.appendRoom(database.roomCount() + 1);
        setNewValues(database, room, w[2], w, 3);
    } else if (is(0, "add") && is(1, "item") && is(3, "to") && w.size() >= 5) {
        const int k = roomPosition(database, w[4]);
        const Element item = database.appendItem(k, database.itemCount(k) + 1);
        setNewValues(database, item, w[2], w, 5);
    } else if (is(0, "delete") && is(1, "room") && w.size() == 3) {
        // Deleting, moving and ordering demand an exact number of words, since nothing can follow
        // them; the forms that take values demand only a minimum.
        removeRoomAt(database, roomPosition(database, w[2]));
    } else if (is(0, "delete") && is(1, "item") && w.size() == 3) {
        const auto at = itemPosition(database, w[2]);
        RemoveItemAt(database, at.first, at.second);
    } else if (is(0, "move") && is(1, "item") && is(3, "to") && w.size() == 5) {
        const auto at = itemPosition(database, w[2]);
        // The target is looked up in the tree before the move, as an argument, and the item's own
        // place was looked up just above, so both positions belong to the same state.
        moveItem(database, at.first, at.second, roomPosition(database, w[4]));
    } else if (is(0, "order") && is(1, "rooms") && is(2, "by") && w.size() == 4) {
        orderRooms(database, keyOf(w[3]));
    } else if (is(0, "order") && is(1, "items") && is(2, "of") && is(4, "by") && w.size() == 6) {
        orderItems(database, roomPosition(database, w[3]), keyOf(w[5]));
    } else {
        throw std::invalid_argument("no such edit");
    }
}

// The base with the edits made, or the text itself where it is a whole file.
void loadVersion(InventoryDatabase& database, const char* base, const QString& version)
{
    // A leading "<" marks a whole file, and the base is then not used. Rows need this for trees
    // that the edits cannot express, such as child elements of an item.
    if (version.startsWith(QLatin1Char('<'))) {
        database.loadFromBuffer(version.toStdString());
        return;
    }
    database.loadFromBuffer(base);
    // Empty parts are dropped, so an empty version yields the base unchanged.
    for (const QString& edit : version.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        try {
            applyEdit(database, words(edit.toStdString()));
        } catch (const std::exception& error) {
            // Adds the text of the edit to the message, as a bare "no room 105" would not tell
            // which of several edits went wrong.
            throw std::invalid_argument("edit \"" + edit.trimmed().toStdString() + "\": " + error.what());
        }
    }
}

// Sorting the finished name="value" strings makes the attribute order irrelevant. Values are not
// escaped, since the text is only compared and shown, not parsed.
std::string attributesText(Element element)
{
    std::vector<std::string> attributes;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        attributes.push_back(std::string(a.name()) + "=\"" + a.value() + "\"");
    std::sort(attributes.begin(), attributes.end());
    std::string text;
    for (const std::string& attribute : attributes)
        text += attribute + " ";
    return text;
}

// Collects what pugixml prints. One print may call write several times with pieces that are not
// null-terminated, so each piece is appended by its size.
class StringWriter : public pugi::xml_writer
{
public:
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The tree without its order: rooms and items sorted, attributes sorted by name, an item's children as XML.
QString unordered(const InventoryDatabase& database)
{
    // Each room becomes one string with its items below it, and the strings are sorted at both
    // levels. The element names, room1 or object2, are left out, so that two trees differing just
    // in positions give the same text; whether the names are right is left to formFault.
    std::vector<std::string> rooms;
    for (Element room : database.existingPositionalChildren(database.root(), "room")) {
        if (!room) {
            // A gap in the numbering is written down and not skipped, so a tree with a hole cannot
            // equal one without.
            rooms.push_back("(a room position without a room)");
            continue;
        }
        std::vector<std::string> items;
        for (Element item : database.existingPositionalChildren(room, "object")) {
            if (!item) {
                items.push_back("(an item position without an item)");
                continue;
            }
            StringWriter contents;
            // Child nodes keep their order here, comments included: a changed or reordered note
            // inside an item does show as a difference.
            for (Element node = item.first_child(); node; node = node.next_sibling())
                node.print(contents, "", pugi::format_raw);
            items.push_back("  item " + attributesText(item) + contents.text);
        }
        std::sort(items.begin(), items.end());
        std::string text = "room " + attributesText(room);
        // The line break goes before each item, so a room without items is a single line. Items
        // are already sorted here, which the sort of the rooms below needs in order to be stable
        // across trees.
        for (const std::string& item : items)
            text += "\n" + item;
        rooms.push_back(text);
    }
    std::sort(rooms.begin(), rooms.end());
    std::string text;
    for (const std::string& room : rooms)
        text += room + "\n";
    return QString::fromStdString(text);
}

// The merged tree must be one the program can open, with lookups by name that find what stands there.
QString formFault(InventoryDatabase& database)
{
    // Serializing and loading again runs the tree through the checks made when a file is opened,
    // which refuse misplaced or repeated rooms and items. The message of that refusal becomes the
    // fault.
    try {
        InventoryDatabase reloaded;
        reloaded.loadFromBuffer(database.serialize());
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
    const Element root = database.root();
    const int rooms = InventoryDatabase::childCount(root);
    // Goes one past the last room: with three rooms, room1 to room3 must be found and room4 must
    // not. The extra turn notices a lookup that still answers for an element the merge took away
    // or renamed.
    for (int k = 1; k <= rooms + 1; ++k) {
        const std::string name = "room" + std::to_string(k);
        const Element room = database.findChild(root, name);
        if (k > rooms) {
            if (room)
                return QStringLiteral("a lookup finds %1 beyond the last room").arg(QString::fromStdString(name));
            break;
        }
        // Finding something is not enough. Name and parent are compared as well, so that a lookup
        // giving an element that has since been renamed or put elsewhere counts as a fault.
        if (!room || name != room.name() || room.parent() != root)
            return QStringLiteral("a lookup of %1 does not find it").arg(QString::fromStdString(name));
        const int items = InventoryDatabase::childCount(room);
        for (int j = 1; j <= items + 1; ++j) {
            const std::string itemName = "object" + std::to_string(j);
            const Element item = database.findChild(room, itemName);
            // Both cases in one condition: beyond the last item any hit is a fault, and up to it a
            // miss, another name or another parent is.
            if (j > items ? bool(item) : (!item || itemName != item.name() || item.parent() != room))
                return QStringLiteral("a lookup of %1 in %2 is wrong")
                    .arg(QString::fromStdString(itemName), QString::fromStdString(name));
        }
    }
    // An empty text means no fault, which is what the callers compare with.
    return QString();
}

// Room 0 stands for no place and gives "-". Item 0 stands for the room itself, so "3@107" is the
// third room, numbered 107, and "1.2@105" the second item of the first room, numbered 105.
// Positions count from 1.
QString placeText(const MergePlace& place)
{
    if (place.room == 0)
        return QStringLiteral("-");
    QString text = QString::number(place.room);
    if (place.item != 0)
        text += QLatin1Char('.') + QString::number(place.item);
    return text + QLatin1Char('@') + QString::fromStdString(place.roomNumber);
}

// Keeps an absent value apart from an empty one: "-" when the element or value is not there, «»
// when it is there and empty.
QString valueText(const std::optional<std::string>& value)
{
    return value ? QStringLiteral("«%1»").arg(QString::fromStdString(*value)) : QStringLiteral("-");
}

// Writes a conflict on one line in the form the rows use for their expected text; a change to this
// form has to be made in the rows too.
QString conflictText(const MergeConflict& conflict)
{
    // Indexed by the integer value of the enumerators, so the entries have to stand in the order
    // in which the enumerations declare them. A new enumerator needs its name added at the
    // matching place.
    static const char* const clashes[] = {"BothChanged",         "ChangedHereDeletedThere", "DeletedHereChangedThere",
                                          "PlacedInDeletedRoom", "DuplicateNumber",         "Unmatched"};
    static const char* const subjects[] = {"Attribute", "Contents", "Placement", "Element"};
    QString subject = QLatin1String(subjects[int(conflict.subject)]);
    if (conflict.subject == MergeSubject::Attribute)
        subject += QLatin1Char(':') + QString::fromStdString(conflict.attribute);
    // The eight strings go in through a single arg call, which replaces the markers in one pass; a
    // value that happens to contain "%1" is thus not taken for a marker.
    return QStringLiteral("%1 %2 %3 %4 mine=%5 theirs=%6 here=%7 there=%8")
        .arg(conflict.element == MergeElement::Room ? QStringLiteral("room") : QStringLiteral("item"),
             QString::fromStdString(conflict.number), QLatin1String(clashes[int(conflict.clash)]), subject,
             valueText(conflict.mine), valueText(conflict.theirs), placeText(conflict.minePlace),
             placeText(conflict.theirsPlace));
}

// The signs are + for added, - for removed, > for moved and ~ for changed. Called with {} it gives
// the text of a merge that took in nothing, with which the test compares.
QString countsText(const MergeCounts& counts)
{
    return QStringLiteral("rooms +%1 -%2 ~%3; items +%4 -%5 >%6 ~%7")
        .arg(counts.roomsAdded)
        .arg(counts.roomsRemoved)
        .arg(counts.roomsChanged)
        .arg(counts.itemsAdded)
        .arg(counts.itemsRemoved)
        .arg(counts.itemsMoved)
        .arg(counts.itemsChanged);
}

} // namespace

// The first pair of slots is the table of single cases. The others cover what rows cannot show
// well: the limit on listed conflicts, a version in which no inventory number survives, and long
// mixed sequences of edits.
class VersionMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void pairOfChanges_data();
    void pairOfChanges();
    void conflictsAreCountedAndTheFirstListed();
    void everyNumberReplacedThere();
    void disjointRandomEditsMergeToBoth();
};

void VersionMergeTest::pairOfChanges_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    // Merged: the expected file, or the edits that make it from the base, and what was taken in. Otherwise the
    // conflicts, one a line.
    QTest::addColumn<QString>("expected");
    // Decides how the row is judged: filled in means the merge must succeed with these counts,
    // empty means it must fail with the conflicts in "expected".
    QTest::addColumn<QString>("takenIn");

    // Serves as three things: the default base, a side without edits, and the empty "takenIn" of a
    // row that expects conflicts.
    const QString none;
    const QString nothing = QStringLiteral("rooms +0 -0 ~0; items +0 -0 >0 ~0");

    // Attributes
    QTest::newRow("different elements") << none << "room 105 person=Кузнецов"
                                        << "item 0101360099 description=новый"
                                        << "room 105 person=Кузнецов; item 0101360099 description=новый"
                                        << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    // Both sides touch the same item, but each attribute is compared with the base on its own, so
    // both values are kept. The counts describe just what came from there: one changed item.
    QTest::newRow("different attributes of one item") << none << "item 0101360099 name=Стол2"
                                                      << "item 0101360099 description=новый"
                                                      << "item 0101360099 name=Стол2 description=новый"
                                                      << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    QTest::newRow("different attributes of one room") << none << "room 106 name=Биология"
                                                      << "room 106 person=Козлов"
                                                      << "room 106 name=Биология person=Козлов"
                                                      << "rooms +0 -0 ~1; items +0 -0 >0 ~0";
    // Equal changes are no conflict, and since this version already has the value, nothing counts
    // as taken in.
    QTest::newRow("one attribute, one value") << none << "item 0101360099 description=новый"
                                              << "item 0101360099 description=новый"
                                              << "item 0101360099 description=новый" << nothing;
    // Both values differ from the base and from each other. The places read as room 1, item 1, in
    // the room numbered 105.
    QTest::newRow("one attribute of an item, two values")
        << none << "item 0101360099 description=сосновый"
        << "item 0101360099 description=новый"
        << "item 0101360099 BothChanged Attribute:description mine=«сосновый» theirs=«новый» here=1.1@105 "
           "there=1.1@105"
        << none;
    QTest::newRow("one attribute of a room, two values")
        << none << "room 107 person=Зайцев"
        << "room 107 person=Волков"
        << "room 107 BothChanged Attribute:person mine=«Зайцев» theirs=«Волков» here=3@107 there=3@107" << none;
    // The base has "дубовый", so emptying it is a change like any other. It appears as «», not as
    // "-", because the item is still here.
    QTest::newRow("attribute emptied against changed")
        << none << "item 0101360099 description="
        << "item 0101360099 description=новый"
        << "item 0101360099 BothChanged Attribute:description mine=«» theirs=«новый» here=1.1@105 there=1.1@105"
        << none;
    // The other side is the base itself, so this version must come out as it went in, with its
    // added item kept.
    QTest::newRow("no change there") << none << "room 105 person=Кузнецов; add item 0101360300 to 107 name=Доска"
                                     << none << "room 105 person=Кузнецов; add item 0101360300 to 107 name=Доска"
                                     << nothing;

    // Added and deleted against changed
    QTest::newRow("added here, changed there")
        << none << "add item 0101360300 to 106 name=Доска"
        << "item 0101360099 description=новый"
        << "add item 0101360300 to 106 name=Доска; item 0101360099 description=новый"
        << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    // The mirror of the row above it: the same kinds of change with the sides exchanged give one
    // added item instead of one changed.
    QTest::newRow("added there, changed here")
        << none << "item 0101360099 description=новый"
        << "add item 0101360300 to 106 name=Доска person=Петров"
        << "add item 0101360300 to 106 name=Доска person=Петров; item 0101360099 description=новый"
        << "rooms +0 -0 ~0; items +1 -0 >0 ~0";
    QTest::newRow("deleted here, another changed there") << none << "delete item 0101360099"
                                                         << "item 0101360100 description=новый"
                                                         << "delete item 0101360099; item 0101360100 description=новый"
                                                         << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    QTest::newRow("deleted there, another changed here") << none << "item 0101360100 description=новый"
                                                         << "delete item 0101360099"
                                                         << "delete item 0101360099; item 0101360100 description=новый"
                                                         << "rooms +0 -0 ~0; items +0 -1 >0 ~0";
    // The item is gone here, so both the value and the place of this side are "-", while the other
    // side shows its new value and where the item stands.
    QTest::newRow("deleted here, changed there")
        << none << "delete item 0101360099"
        << "item 0101360099 description=новый"
        << "item 0101360099 DeletedHereChangedThere Attribute:description mine=- theirs=«новый» here=- "
           "there=1.1@105"
        << none;
    QTest::newRow("changed here, deleted there")
        << none << "item 0101360100 person=Смирнов"
        << "delete item 0101360100"
        << "item 0101360100 ChangedHereDeletedThere Attribute:person mine=«Смирнов» theirs=- here=1.2@105 there=-"
        << none;
    // An item that both sides deleted is settled and does not count as removed by the merge. The
    // renamed room is the one thing taken in.
    QTest::newRow("deleted on both sides") << none << "delete item 0101360099"
                                           << "delete item 0101360099; room 107 name=Склад"
                                           << "delete item 0101360099; room 107 name=Склад"
                                           << "rooms +0 -0 ~1; items +0 -0 >0 ~0";

    // Moves
    QTest::newRow("moved here, changed there") << none << "move item 0101360099 to 106"
                                               << "item 0101360099 description=новый"
                                               << "move item 0101360099 to 106; item 0101360099 description=новый"
                                               << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    QTest::newRow("moved there, changed here") << none << "item 0101360099 description=новый"
                                               << "move item 0101360099 to 107"
                                               << "move item 0101360099 to 107; item 0101360099 description=новый"
                                               << "rooms +0 -0 ~0; items +0 -0 >1 ~0";
    // A room's own attributes and the placement of its items are merged separately: both rooms
    // involved were renamed here, and the item still moves between them.
    QTest::newRow("moved there, room changed here")
        << none << "room 105 name=Физика2; room 107 name=Склад"
        << "move item 0101360100 to 107"
        << "room 105 name=Физика2; room 107 name=Склад; move item 0101360100 to 107"
        << "rooms +0 -0 ~0; items +0 -0 >1 ~0";
    // The shared move is already in place and counts as no move taken in. The renamed item beside
    // it shows that the merge still went through the other changes.
    QTest::newRow("moved to the same room on both sides") << none << "move item 0101360099 to 106"
                                                          << "move item 0101360099 to 106; item 0101360200 name=Сейф"
                                                          << "move item 0101360099 to 106; item 0101360200 name=Сейф"
                                                          << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    // For a placement the values are room numbers. In 106 the moved item comes after the one
    // already there, hence 2.2; room 107 was empty, hence 3.1.
    QTest::newRow("moved to different rooms")
        << none << "move item 0101360099 to 106"
        << "move item 0101360099 to 107"
        << "item 0101360099 BothChanged Placement mine=«106» theirs=«107» here=2.2@106 there=3.1@107" << none;
    QTest::newRow("moved here, deleted there")
        << none << "move item 0101360099 to 106"
        << "delete item 0101360099"
        << "item 0101360099 ChangedHereDeletedThere Placement mine=«106» theirs=- here=2.2@106 there=-" << none;
    // The item was not touched there, so its place there is still 1.1@105, although the room
    // wanted for it has no counterpart and "theirs" is "-".
    QTest::newRow("moved here into a room deleted there")
        << none << "move item 0101360099 to 107"
        << "delete room 107"
        << "item 0101360099 PlacedInDeletedRoom Placement mine=«107» theirs=- here=3.1@107 there=1.1@105" << none;
    // Deleting room 106 here also deletes its item 0101360200, which is unchanged there and so
    // raises nothing. The one conflict is the item that was moved into the room.
    QTest::newRow("moved there into a room deleted here")
        << none << "delete room 106"
        << "move item 0101360100 to 106"
        << "item 0101360100 PlacedInDeletedRoom Placement mine=- theirs=«106» here=1.2@105 there=2.2@106" << none;

    // Rooms added and deleted
    QTest::newRow("rooms added on both sides") << none << "add room 108 name=Спортзал"
                                               << "add room 109 name=Столовая person=Попова"
                                               << "add room 108 name=Спортзал; add room 109 name=Столовая person=Попова"
                                               << "rooms +1 -0 ~0; items +0 -0 >0 ~0";
    // The same room with the same attributes on both sides is taken as one room, not as two with
    // the same number.
    QTest::newRow("one room added on both sides") << none << "add room 108 name=Спортзал"
                                                  << "add room 108 name=Спортзал"
                                                  << "add room 108 name=Спортзал" << nothing;
    // Two added rooms with one number are compared attribute by attribute, so the clash is
    // reported for the name. Items in the same situation give DuplicateNumber instead, as in the
    // row for one inventory number added on both sides.
    QTest::newRow("one room number added twice")
        << none << "add room 108 name=Спортзал"
        << "add room 108 name=Столовая"
        << "room 108 BothChanged Attribute:name mine=«Спортзал» theirs=«Столовая» here=4@108 there=4@108" << none;
    // The new room has to be there before its items can be placed. Of the two, 0101360400 is new
    // and counts as added, while 0101360200 came from room 106 and counts as moved.
    QTest::newRow("room with items added there")
        << none << "add item 0101360300 to 105 name=Доска"
        << "add room 108 name=Спортзал; add item 0101360400 to 108 name=Мат; move item 0101360200 to 108"
        << "add item 0101360300 to 105 name=Доска; add room 108 name=Спортзал; add item 0101360400 to 108 name=Мат; "
           "move item 0101360200 to 108"
        << "rooms +1 -0 ~0; items +1 -0 >1 ~0";
    // The item in room 106 goes with the room and is counted too, which makes one room and one
    // item removed.
    QTest::newRow("room deleted there, another changed here") << none << "room 105 name=Физика2"
                                                              << "delete room 106"
                                                              << "room 105 name=Физика2; delete room 106"
                                                              << "rooms +0 -1 ~0; items +0 -1 >0 ~0";
    // Both items left the room before it was deleted, so they count as moved and none as removed.
    // The description changed here follows its item into room 106.
    QTest::newRow("room emptied into another and deleted there")
        << none << "item 0101360099 description=новый"
        << "move item 0101360099 to 106; move item 0101360100 to 106; "
           "delete room 105"
        << "move item 0101360099 to 106; move item 0101360100 to 106; delete room 105; "
           "item 0101360099 description=новый"
        << "rooms +0 -1 ~0; items +0 -0 >2 ~0";
    // The room itself was not changed here and may go; the conflict is raised for the item, which
    // would be lost together with its new description.
    QTest::newRow("item changed here in a room deleted there")
        << none << "item 0101360200 description=новый"
        << "delete room 106"
        << "item 0101360200 ChangedHereDeletedThere Attribute:description mine=«новый» theirs=- here=2.1@106 there=-"
        << none;
    // The new item has no place on the other side at all, so "there" is "-", unlike in the row
    // where an existing item was moved into a deleted room.
    QTest::newRow("item added here to a room deleted there")
        << none << "add item 0101360300 to 106 name=Доска"
        << "delete room 106"
        << "item 0101360300 PlacedInDeletedRoom Placement mine=«106» theirs=- here=2.2@106 there=-" << none;
    QTest::newRow("room deleted here, changed there")
        << none << "delete room 107"
        << "room 107 person=Волков"
        << "room 107 DeletedHereChangedThere Attribute:person mine=- theirs=«Волков» here=- there=3@107" << none;
    // Rooms are matched by number, so a new number reads as one room removed and another added.
    // The two items keep their numbers and count as moved from 105 to 115, and the description
    // changed here still reaches its item.
    QTest::newRow("room renumbered there, its item changed here")
        << none << "item 0101360099 description=новый"
        << "room 105 number=115"
        << R"(<baza><room1 number="115" name="Физика" description="этаж2" person="Иванов">)"
           R"(<object1 number="0101360099" name="Стол" description="новый" person="Иванов"/>)"
           R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/></room2>)"
           R"(<room3 number="107" name="Архив" description="" person="Сидоров"/></baza>)"
        << "rooms +1 -1 ~0; items +0 -0 >2 ~0";
    // The same matching the other way round: for the merge, 105 no longer exists here, so the new
    // name given to it there has nowhere to go.
    QTest::newRow("room renumbered here, changed there")
        << none << "room 105 number=115"
        << "room 105 name=Оптика"
        << "room 105 DeletedHereChangedThere Attribute:name mine=- theirs=«Оптика» here=- there=1@105" << none;

    // Inventory numbers
    QTest::newRow("one inventory number added on both sides")
        << none << "add item 0101360300 to 105 name=Доска"
        << "add item 0101360300 to 106 name=Мел"
        << "item 0101360300 DuplicateNumber Element mine=«Доска» theirs=«Мел» here=1.3@105 there=2.2@106" << none;
    // Same number, same values and same room: one item, with nothing left to take in.
    QTest::newRow("one item added on both sides") << none << "add item 0101360300 to 105 name=Доска"
                                                  << "add item 0101360300 to 105 name=Доска"
                                                  << "add item 0101360300 to 105 name=Доска" << nothing;
    // It does not matter how the number came about. Giving 0101360500 to an existing item here
    // clashes with a new item of that number there; the values shown are the names of the two
    // items.
    QTest::newRow("inventory number given here, added there")
        << none << "item 0101360100 number=0101360500"
        << "add item 0101360500 to 106 name=Мел"
        << "item 0101360500 DuplicateNumber Element mine=«Стул» theirs=«Мел» here=1.2@105 there=2.2@106" << none;
    // An item is known by its inventory number, so changing the number reads as deleting the old
    // item. The new name set there for 0101360100 therefore finds it deleted here.
    QTest::newRow("inventory number changed here, item changed there")
        << none << "item 0101360100 number=0101360500"
        << "item 0101360100 name=Табурет"
        << "item 0101360100 DeletedHereChangedThere Attribute:name mine=- theirs=«Табурет» here=- there=1.2@105"
        << none;

    // Orderings
    QTest::newRow("orderings are no change")
        << none << "order rooms by name; order items of 105 by name; room 105 person=Кузнецов"
        << "order rooms by person; order items of 105 by number; item 0101360200 description=новый; "
           "order rooms by description"
        << "room 105 person=Кузнецов; item 0101360200 description=новый"
        << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
    // The orderings there change positions in the room from which an item is deleted here.
    // Elements are matched by number, so the new name of room 106 is all that is taken in.
    QTest::newRow("ordered there, deleted and added here")
        << none << "delete item 0101360099; add room 100 name=Холл"
        << "order items of 105 by name; order rooms by person; room 106 name=Биология"
        << "delete item 0101360099; add room 100 name=Холл; room 106 name=Биология"
        << "rooms +0 -0 ~1; items +0 -0 >0 ~0";

    // Rooms that share a number
    QTest::newRow("shared room number, changed there")
        << "shared room numbers"
        << "item 0101360099 description=новый; order rooms by name"
        << "room 101#2 person=Белов; move item 0101360700 to 101#2"
        << "item 0101360099 description=новый; room 101#2 person=Белов; move item 0101360700 to 101#2"
        << "rooms +0 -0 ~1; items +0 -0 >1 ~0";
    // Only this side touched the rooms numbered 101, so they need no matching with the other side
    // and stay as they are. "101#3" is the room added just before, the third with that number.
    QTest::newRow("shared room number, one more added here")
        << "shared room numbers"
        << "add room 101 name=Средняя; move item 0101360700 to 101#3"
        << "room 106 name=Биология"
        << "add room 101 name=Средняя; move item 0101360700 to 101#3; room 106 name=Биология"
        << "rooms +0 -0 ~1; items +0 -0 >0 ~0";
    // The two sides changed different rooms, but by number alone the merge cannot pair them. The
    // values are how many rooms have the number on each side, and the place is that of the first
    // of them.
    QTest::newRow("shared room number, changed on both sides")
        << "shared room numbers"
        << "room 101#1 name=Угловая"
        << "room 101#2 person=Белов"
        << "room 101 Unmatched Element mine=«2» theirs=«2» here=4@101 there=4@101" << none;
    // The count here is 3 because of the added room; the other side still has 2.
    QTest::newRow("shared room number, added here, changed there")
        << "shared room numbers"
        << "add room 101 name=Средняя"
        << "room 101#1 name=Угловая"
        << "room 101 Unmatched Element mine=«3» theirs=«2» here=4@101 there=4@101" << none;
    // Here the base has one room 107. Adding a second makes the number ambiguous on this side, so
    // the person changed there cannot be assigned to either.
    QTest::newRow("room number shared here, changed there")
        << none << "add room 107 name=Склад"
        << "room 107 person=Волков"
        << "room 107 Unmatched Element mine=«2» theirs=«1» here=3@107 there=3@107" << none;

    // Inventory numbers on two items before the merge
    QTest::newRow("shared inventory number kept on both sides")
        << "shared item numbers"
        << "room 107 name=Склад"
        << "item 0101360099 name=Стол2"
        << "item 0101360100 DuplicateNumber Element mine=«Стул» theirs=«Стул» here=1.2@105 there=2.1@106" << none;
    // The edit deletes the first holder, in room 105, and leaves the number on one item. A base
    // with a repeated number is thus no obstacle when the merged tree no longer has it.
    QTest::newRow("shared inventory number resolved here") << "shared item numbers"
                                                           << "delete item 0101360100"
                                                           << "room 107 name=Склад"
                                                           << "delete item 0101360100; room 107 name=Склад"
                                                           << "rooms +0 -0 ~1; items +0 -0 >0 ~0";
    // One item with the number is left here, the one in room 106, against two there. The change
    // there was made to the item in room 105, which is the place shown for that side.
    QTest::newRow("shared inventory number, changed on both sides")
        << "shared item numbers"
        << "delete item 0101360100"
        << "item 0101360100 person=Белов"
        << "item 0101360100 Unmatched Element mine=«1» theirs=«2» here=2.1@106 there=1.2@105" << none;

    // What the program does not know goes with its element
    QTest::newRow("foreign attribute changed there")
        << "foreign parts"
        << "item 0101360099 description=новый"
        << "item 0101360099 serial=S2; room 105 wing=south"
        << "item 0101360099 description=новый serial=S2; room 105 wing=south"
        << "rooms +0 -0 ~1; items +0 -0 >0 ~1";
    // Foreign attributes are compared like the known ones, and the conflict carries the
    // attribute's own name.
    QTest::newRow("foreign attribute changed on both sides")
        << "foreign parts"
        << "item 0101360099 serial=S3"
        << "item 0101360099 serial=S2"
        << "item 0101360099 BothChanged Attribute:serial mine=«S3» theirs=«S2» here=1.1@105 there=1.1@105" << none;
    // The item has to arrive in room 106 with its serial and its note, and with the description
    // changed here: place, attributes and contents each come from the side that has them right.
    QTest::newRow("item with foreign parts moved there, changed here")
        << "foreign parts"
        << "item 0101360099 description=новый"
        << R"(<baza><room1 number="105" name="Физика" description="этаж2" person="Иванов" wing="north">)"
           R"(<object1 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/>)"
           R"(<object2 number="0101360099" name="Стол" description="дубовый" person="Иванов" serial="S1">)"
           R"(<note>куплен в 2019</note></object2></room2></baza>)"
        << R"(<baza><room1 number="105" name="Физика" description="этаж2" person="Иванов" wing="north">)"
           R"(<object1 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/>)"
           R"(<object2 number="0101360099" name="Стол" description="новый" person="Иванов" serial="S1">)"
           R"(<note>куплен в 2019</note></object2></room2></baza>)"
        << "rooms +0 -0 ~0; items +0 -0 >1 ~0";
    // The other version drops "wing" and "serial", adds a second note, and brings a new item and a
    // new room with parts the program does not know. Dropping an attribute counts as a change,
    // which gives one changed room and one changed item; the person of room 106 is this side's own
    // change and is not counted.
    QTest::newRow("foreign parts changed and added there")
        << "foreign parts"
        << "room 106 person=Козлов"
        << R"(<baza><room1 number="105" name="Физика" description="этаж2" person="Иванов">)"
           R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов">)"
           R"(<note>куплен в 2019</note><note>списать</note></object1>)"
           R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/>)"
           R"(<object2 number="0101360300" name="Доска" serial="D7"><!-- с гарантией --><note>новая</note>)"
           R"(</object2></room2><room3 number="108" name="Зал" floor="1"/></baza>)"
        << R"(<baza><room1 number="105" name="Физика" description="этаж2" person="Иванов">)"
           R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов">)"
           R"(<note>куплен в 2019</note><note>списать</note></object1>)"
           R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Козлов">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/>)"
           R"(<object2 number="0101360300" name="Доска" serial="D7"><!-- с гарантией --><note>новая</note>)"
           R"(</object2></room2><room3 number="108" name="Зал" floor="1"/></baza>)"
        << "rooms +1 -0 ~1; items +1 -0 >0 ~1";
    // An item's children are compared as a whole, not node by node. One side rewrote the note and
    // the other removed it, so the conflict shows the XML of one side against nothing.
    QTest::newRow("foreign contents changed on both sides")
        << "foreign parts"
        << R"(<baza><room1 number="105" name="Физика" description="этаж2" person="Иванов" wing="north">)"
           R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов" serial="S1">)"
           R"(<note>куплен в 2018</note></object1>)"
           R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/></room2></baza>)"
        << R"(<baza><room1 number="105" name="Физика" description="этаж2" person="Иванов" wing="north">)"
           R"(<object1 number="0101360099" name="Стол" description="дубовый" person="Иванов" serial="S1"/>)"
           R"(<object2 number="0101360100" name="Стул" description="" person="Иванов"/></room1>)"
           R"(<room2 number="106" name="Химия" description="этаж3" person="Петров">)"
           R"(<object1 number="0101360200" name="Шкаф" description="вытяжной" person="Петров"/></room2></baza>)"
        << "item 0101360099 BothChanged Contents mine=«<note>куплен в 2018</note>» theirs=«» here=1.1@105 "
           "there=1.1@105"
        << none;
    // A move takes the whole element along, so what the program does not know survives it and can change there.
    QTest::newRow("item with foreign parts moved here, changed there")
        << "foreign parts"
        << "move item 0101360099 to 106"
        << "item 0101360099 serial=S2"
        << "move item 0101360099 to 106; item 0101360099 serial=S2"
        << "rooms +0 -0 ~0; items +0 -0 >0 ~1";
}

// Builds the base and both versions from the row, merges, and then follows one of two branches:
// conflicts and an untouched tree, or a tree, its counts and the same merge with the sides
// exchanged.
void VersionMergeTest::pairOfChanges()
{
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, expected);
    QFETCH(QString, takenIn);

    const char* baseFile = baseText(base);
    InventoryDatabase original;
    InventoryDatabase here;
    InventoryDatabase there;
    try {
        // Edits throw when they fit no form or name nothing, and such a row must fail with that
        // message before any merge is judged.
        original.loadFromBuffer(baseFile);
        loadVersion(here, baseFile, mine);
        loadVersion(there, baseFile, theirs);
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }
    // Text and change count are taken before the merge, to show afterwards whether it touched the
    // tree.
    const std::string before = here.serialize();
    const std::uint64_t changesBefore = here.changeCount();

    const MergeOutcome outcome = mergeVersions(original, here, there);

    // Where the wanted tree is given as edits, they are applied to the base and the result
    // replaces the text, so that from here on "expected" is a file in both cases. Rows with
    // conflicts are left out, as their text is not a tree.
    if (!expected.startsWith(QLatin1Char('<')) && !takenIn.isEmpty()) {
        InventoryDatabase edited;
        loadVersion(edited, baseFile, expected);
        expected = QString::fromStdString(edited.serialize());
    }
    if (takenIn.isEmpty()) {
        QStringList conflicts;
        for (const MergeConflict& conflict : outcome.conflicts)
            conflicts << conflictText(conflict);
        QCOMPARE(conflicts.join(QLatin1Char('\n')), expected);
        // The total equals the length of the list here because these rows stay below the number of
        // conflicts that are listed.
        QCOMPARE(outcome.conflictCount, std::size_t(conflicts.size()));
        QVERIFY(!outcome.merged);
        // A merge with conflicts must leave no trace, not even in the change count.
        QCOMPARE(here.serialize(), before);
        QCOMPARE(here.changeCount(), changesBefore);
        return;
    }

    // The first conflict serves as the message; the test for an empty list keeps the index valid
    // when the merge succeeded.
    QVERIFY2(outcome.merged, outcome.conflicts.empty() ? "" : qPrintable(conflictText(outcome.conflicts[0])));
    QCOMPARE(outcome.conflictCount, std::size_t(0));
    InventoryDatabase wanted;
    wanted.loadFromBuffer(expected.toStdString());
    // Compared without order, so a row does not lay down where an added or moved element ends up.
    // That positions and names fit together is checked by formFault on the next line.
    QCOMPARE(unordered(here), unordered(wanted));
    QCOMPARE(formFault(here), QString());
    QCOMPARE(countsText(outcome.takenIn), takenIn);
    // The change count must differ exactly when something was taken in: a merge that finds nothing
    // new leaves the tree as it was.
    QCOMPARE(here.changeCount() != changesBefore, takenIn != countsText({}));
    QCOMPARE(outcome.takenIn.isEmpty(), takenIn == countsText({}));

    // Taken in the other way round, the two versions' changes give the same tree.
    InventoryDatabase otherWay;
    // Loaded anew, since "here" now holds the merged tree and can no longer stand for this side's
    // version.
    InventoryDatabase mineAsTheirs;
    loadVersion(otherWay, baseFile, theirs);
    loadVersion(mineAsTheirs, baseFile, mine);
    QVERIFY(mergeVersions(original, otherWay, mineAsTheirs).merged);
    // Only success and the tree are compared. The counts would differ, as they now describe the
    // changes of the other side.
    QCOMPARE(unordered(otherWay), unordered(wanted));
}

// Checks that all conflicts are counted while the list stops at its limit, and that the list
// follows the order of the version merged into, not that of the base or of the other version.
void VersionMergeTest::conflictsAreCountedAndTheFirstListed()
{
    // 30 items, of which 24 changed differently on both sides, listed in the order this version shows them.
    std::string base = "<baza>";
    std::string mine = "<baza>";
    std::string theirs = "<baza>";
    for (int k = 1; k <= 3; ++k) {
        // Rooms 1 to 3 get the numbers 299, 298 and 297, so ordering them by number turns them
        // round.
        const std::string room = "<room" + std::to_string(k) + " number=\"" + std::to_string(300 - k) + "\">";
        base += room;
        mine += room;
        theirs += room;
        for (int j = 1; j <= 10; ++j) {
            // Room 1 holds 101 to 110, room 2 holds 201 to 210 and room 3 holds 301 to 310.
            const int n = k * 100 + j;
            const std::string item = "<object" + std::to_string(j) + " number=\"" + std::to_string(n) + "\" name=\"";
            base += item + "\"/>";
            // Numbers ending in 0 or 5 stay equal on both sides. That leaves 8 of 10 in a room,
            // and 3 times 8 gives the 24 conflicts expected below.
            const bool clash = n % 10 != 0 && n % 10 != 5;
            mine += item + (clash ? "здесь" : "") + "\"/>";
            theirs += item + (clash ? "там" : "") + "\"/>";
        }
        base += "</room" + std::to_string(k) + ">";
        mine += "</room" + std::to_string(k) + ">";
        theirs += "</room" + std::to_string(k) + ">";
    }
    InventoryDatabase original;
    InventoryDatabase here;
    InventoryDatabase there;
    original.loadFromBuffer(base + "</baza>");
    // This version holds the rooms in the other order, as another ordering would.
    here.loadFromBuffer(mine + "</baza>");
    // Puts room 297, with the items from 301 on, first. The other two trees keep 299 first, so an
    // order taken from them would begin with 101.
    orderRooms(here, Attribute::Number);
    there.loadFromBuffer(theirs + "</baza>");

    const MergeOutcome outcome = mergeVersions(original, here, there);

    QVERIFY(!outcome.merged);
    QCOMPARE(outcome.conflictCount, std::size_t(24));
    QCOMPARE(outcome.conflicts.size(), kListedConflicts);
    QStringList listed;
    for (const MergeConflict& conflict : outcome.conflicts)
        listed << QString::fromStdString(conflict.number);
    // Eight numbers from the first room, eight from the second and four from the third make 20;
    // the conflicts of 106 to 109 are counted but not listed.
    QCOMPARE(listed.join(QLatin1Char(' ')),
             QStringLiteral("301 302 303 304 306 307 308 309 201 202 203 204 206 207 208 209 101 102 103 104"));
    // The same item stands in the first room here and in the third there, so each place is given
    // by its own tree.
    QCOMPARE(conflictText(outcome.conflicts[0]),
             QStringLiteral("item 301 BothChanged Attribute:name mine=«здесь» theirs=«там» here=1.1@297 "
                            "there=3.1@297"));
}

// No item can be matched with the other version, so the merge has to empty both rooms and fill
// them again while keeping the new name given to a room here.
void VersionMergeTest::everyNumberReplacedThere()
{
    // Two rooms of 40 items; the other version gives every item a new inventory number, so that the versions share
    // none of them, while this one renames a room.
    std::string base = "<baza>";
    std::string theirs = "<baza>";
    for (int k = 1; k <= 2; ++k) {
        const std::string room = "<room" + std::to_string(k) + " number=\"" + std::to_string(k) + "\" name=\"r\">";
        base += room;
        theirs += room;
        for (int j = 1; j <= 40; ++j) {
            const std::string item = "<object" + std::to_string(j) + " number=\"";
            const std::string rest = std::to_string(k * 100 + j) + "\" name=\"i" + std::to_string(j) + "\"/>";
            base += item + rest;
            // The prefix turns 101 into n101 and leaves the rest equal, so the number alone
            // decides that these are other items.
            theirs += item + "n" + rest;
        }
        base += "</room" + std::to_string(k) + ">";
        theirs += "</room" + std::to_string(k) + ">";
    }
    InventoryDatabase original;
    InventoryDatabase here;
    InventoryDatabase there;
    original.loadFromBuffer(base + "</baza>");
    here.loadFromBuffer(base + "</baza>");
    here.setAttribute(here.room(2), Attribute::Name, "renamed");
    there.loadFromBuffer(theirs + "</baza>");

    const MergeOutcome outcome = mergeVersions(original, here, there);

    QVERIFY(outcome.merged);
    // 80 removed and 80 added, not 80 changed: name, place and room are the same, but they do not
    // make two items with different numbers one.
    QCOMPARE(outcome.takenIn.itemsAdded, 80);
    QCOMPARE(outcome.takenIn.itemsRemoved, 80);
    QCOMPARE(formFault(here), QString());
    // Making this side's one change in the other version as well turns it into the wanted tree, so
    // no further file has to be built.
    there.setAttribute(there.room(2), Attribute::Name, "renamed");
    QCOMPARE(unordered(here), unordered(there));
}

namespace {

// A database as plain values: rooms by number, items by inventory number with their room's number.
struct Model
{
    // The values are the four attributes in the order of kAllAttributes, with the number repeated
    // as the first of them.
    std::map<std::string, std::vector<std::string>> rooms;
    // First the number of the room, then the four values. A move changes only the room number, and
    // two items cannot have the same inventory number here.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> items;

    // Maps go through their keys in sorted order, so equal models give equal text whatever order
    // the trees had. Items are written below their room.
    QString text() const
    {
        std::string text;
        for (const auto& room : rooms) {
            text += "room";
            for (const std::string& value : room.second)
                text += " " + value;
            text += "\n";
            for (const auto& item : items) {
                if (item.second.first != room.first)
                    continue;
                text += "  item";
                for (const std::string& value : item.second.second)
                    text += " " + value;
                text += "\n";
            }
        }
        return QString::fromStdString(text);
    }
};

// Reads a tree into a model. A repeated number would overwrite the earlier entry, so this needs
// trees with unique numbers, such as those the random test builds.
Model modelOf(InventoryDatabase& database)
{
    Model model;
    for (int k = 1; k <= database.roomCount(); ++k) {
        std::vector<std::string> values;
        for (Attribute a : kAllAttributes)
            values.push_back(InventoryDatabase::attribute(database.room(k), a));
        const std::string number = values[0];
        model.rooms[number] = values;
        for (int j = 1; j <= database.itemCount(k); ++j) {
            std::vector<std::string> item;
            for (Attribute a : kAllAttributes)
                item.push_back(InventoryDatabase::attribute(database.item(k, j), a));
            model.items[item[0]] = {number, item};
        }
    }
    return model;
}

// Random edits of one side through the program's commands, only on the rooms `owned` (and the items in them), and
// the same edits on the model. Orderings of anything are allowed: they change nothing.
void editOwned(InventoryDatabase& database, Model& model, std::vector<std::string>& owned, const std::string& side,
               std::mt19937& random, int edits)
{
    // The bound must not be 0, since it is a divisor. The callers see to that: the empty cases of
    // rooms and items are sorted out before a pick is made.
    const auto below = [&random](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    // Gives 0 for a number that is not found; positions begin at 1. The numbers asked for come
    // from `owned`, whose rooms are in the tree.
    const auto position = [&database](const std::string& number) {
        for (int k = 1; k <= database.roomCount(); ++k) {
            if (InventoryDatabase::attribute(database.room(k), Attribute::Number) == number)
                return k;
        }
        return 0;
    };
    // Asks the model and not the tree, so what can be edited is decided by what the tree ought to
    // hold.
    const auto itemsOf = [&model](const std::string& room) {
        std::vector<std::string> numbers;
        for (const auto& item : model.items) {
            if (item.second.first == room)
                numbers.push_back(item.first);
        }
        return numbers;
    };
    // Searches the tree each time, because the orderings and removals in between shift positions;
    // (0, 0) means not found.
    const auto itemPlace = [&database](const std::string& number) {
        for (int k = 1; k <= database.roomCount(); ++k) {
            for (int j = 1; j <= database.itemCount(k); ++j) {
                if (InventoryDatabase::attribute(database.item(k, j), Attribute::Number) == number)
                    return std::make_pair(k, j);
            }
        }
        return std::make_pair(0, 0);
    };
    for (int n = 0; n < edits; ++n) {
        // Side and step make the value, such as "m3", so an edit that is lost or lands on another
        // element shows up in the comparison.
        const std::string value = side + std::to_string(n);
        const int what = static_cast<int>(below(8));
        // Adds a room on a draw of 0, and also when no room is left to edit, which the pick below
        // relies on.
        if (what == 0 || owned.empty()) {
            // With the side in the number, "m-room-3" and "t-room-3" cannot meet, and the merge
            // sees two different rooms.
            const std::string number = side + "-room-" + std::to_string(n);
            const Element room = database.appendRoom(database.roomCount() + 1);
            database.setAttribute(room, Attribute::Number, number);
            for (int a = 1; a < 4; ++a)
                database.setAttribute(room, kAllAttributes[a], value);
            model.rooms[number] = {number, value, value, value};
            // From now on later steps may edit, fill or remove the new room as well.
            owned.push_back(number);
            continue;
        }
        const std::string room = owned[below(owned.size())];
        const int k = position(room);
        const std::vector<std::string> items = itemsOf(room);
        if (what == 1) {
            // Picks 1 to 3 and so passes over the number at index 0: the merge would take a
            // renumbered element for a removed and an added one, and the model's key would no
            // longer fit.
            const int a = 1 + static_cast<int>(below(3));
            database.setAttribute(database.room(k), kAllAttributes[a], value);
            model.rooms[room][static_cast<std::size_t>(a)] = value;
        } else if (what == 2 && !items.empty()) {
            const std::string item = items[below(items.size())];
            const int a = 1 + static_cast<int>(below(3));
            const auto at = itemPlace(item);
            database.setAttribute(database.item(at.first, at.second), kAllAttributes[a], value);
            model.items[item].second[static_cast<std::size_t>(a)] = value;
        } else if (what == 3) {
            const std::string number = side + "-item-" + std::to_string(n);
            // The position k was looked up in this same step, after any earlier reordering, so it
            // still fits.
            const Element item = database.appendItem(k, database.itemCount(k) + 1);
            database.setAttribute(item, Attribute::Number, number);
            for (int a = 1; a < 4; ++a)
                database.setAttribute(item, kAllAttributes[a], value);
            model.items[number] = {room, {number, value, value, value}};
        } else if (what == 4 && !items.empty()) {
            const std::string item = items[below(items.size())];
            const auto at = itemPlace(item);
            // Removed from the tree by position and from the model by number; the position is
            // looked up right before, while it is valid.
            RemoveItemAt(database, at.first, at.second);
            model.items.erase(item);
        } else if (what == 5 && !items.empty()) {
            const std::string item = items[below(items.size())];
            // The target is one of this side's own rooms, so no item crosses into a room the other
            // side edits. It can be the room the item is already in, and then the model stays the
            // same.
            const std::string target = owned[below(owned.size())];
            const auto at = itemPlace(item);
            moveItem(database, at.first, at.second, position(target));
            model.items[item].first = target;
        } else if (what == 6) {
            removeRoomAt(database, k);
            // The list of items was taken before the room was removed. They go from the model
            // along with the room, as deleting a room deletes its contents.
            for (const std::string& item : items)
                model.items.erase(item);
            model.rooms.erase(room);
            // The number was drawn from `owned`, so find has a match to erase. Leaving it there
            // would let a later step pick a room that no longer exists.
            owned.erase(std::find(owned.begin(), owned.end(), room));
        } else if (database.roomCount() > 0) {
            // Reached on a draw of 7, and on 2, 4 or 5 when the chosen room has no items. Rooms of
            // the other side may be reordered here too, and the model is left alone.
            orderRooms(database, kAllAttributes[below(4)]);
            orderItems(database, 1 + static_cast<int>(below(static_cast<std::size_t>(database.roomCount()))),
                       kAllAttributes[below(4)]);
        }
    }
}

} // namespace

// Each side edits only its own rooms and their items, so no two changes can clash: every round
// must merge without conflict and contain the edits of both sides.
void VersionMergeTest::disjointRandomEditsMergeToBoth()
{
    // The fixed seed lets a failing round come up again when the test is repeated.
    std::mt19937 random(20261217);
    for (int round = 0; round < 150; ++round) {
        std::string text = "<baza>";
        // One to six rooms, with up to four items in each, so empty rooms and a side without rooms
        // occur as well.
        const int rooms = 1 + static_cast<int>(random() % 6);
        int serial = 0;
        for (int k = 1; k <= rooms; ++k) {
            text += "<room" + std::to_string(k) + " number=\"" + std::to_string(100 + k) + "\" name=\"r\" "
                + "description=\"\" person=\"p\">";
            const int items = static_cast<int>(random() % 5);
            for (int j = 1; j <= items; ++j) {
                // The serial runs on across rooms, beginning at 1001, which keeps the inventory
                // numbers unique in the whole file.
                text += "<object" + std::to_string(j) + " number=\"" + std::to_string(1000 + ++serial)
                    + "\" name=\"i\" description=\"\" person=\"p\"/>";
            }
            text += "</room" + std::to_string(k) + ">";
        }
        text += "</baza>";

        InventoryDatabase base;
        InventoryDatabase mine;
        InventoryDatabase theirs;
        base.loadFromBuffer(text);
        mine.loadFromBuffer(text);
        theirs.loadFromBuffer(text);
        // One model takes the edits of both sides, one after the other. That gives the wanted
        // result of the merge just because the two sides never edit the same room.
        Model expected = modelOf(base);
        std::vector<std::string> mineRooms;
        std::vector<std::string> theirRooms;
        // Odd positions go to this side and even ones to the other: with three rooms, 101 and 103
        // against 102. With a single room the other side starts with none, and its first edit adds
        // one.
        for (int k = 1; k <= rooms; ++k)
            (k % 2 ? mineRooms : theirRooms).push_back(std::to_string(100 + k));
        const int edits = 1 + static_cast<int>(random() % 8);
        editOwned(mine, expected, mineRooms, "m", random, edits);
        editOwned(theirs, expected, theirRooms, "t", random, edits);
        // Taken before the merge changes the tree, so that a failure can show the version as it
        // went in.
        const std::string mineText = mine.serialize();

        const MergeOutcome outcome = mergeVersions(base, mine, theirs);

        // Holds the base and both versions, enough to rebuild the failing case without going
        // through the rounds before it.
        const QByteArray context = QByteArray("round ") + QByteArray::number(round) + ":\n" + text.c_str() + "\n"
            + mineText.c_str() + "\n" + theirs.serialize().c_str();
        QVERIFY2(outcome.merged, context.constData());
        QVERIFY2(formFault(mine).isEmpty(), context.constData());
        // Read back through modelOf, so positions and orderings drop out and what is compared is
        // values and which room each item is in.
        QCOMPARE(modelOf(mine).text(), expected.text());
    }
}

VORSEL_TEST_GUILESS_MAIN(VersionMergeTest)
#include "version_merge_test.moc"
