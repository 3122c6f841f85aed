/*
 * Turns a print request into lists of rooms and items, and gathers the persons and room captions
 * to choose from. The functions only read the database. Room positions in a request count from 0
 * in the same order as the captions, so a caption's index serves as a position. The lists hold
 * handles into the database's tree, not copies, so they must be used before the tree changes.
 */
#include "printing/sheet_request.h"

#include "document/responsible_person.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorsel {

namespace {

// A null element reads as empty text.
QString valueOf(Element element, Attribute attribute)
{
    return QString::fromUtf8(element ? element.attribute(attributeName(attribute)).value() : "");
}

} // namespace

std::vector<SheetList> sheetLists(const InventoryDatabase& database, const SheetRequest& request)
{
    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    std::vector<SheetList> lists;
    const auto roomList = [&](Element room) {
        SheetList list;
        list.room = room;
        list.items = database.existingPositionalChildren(room, "object");
        lists.push_back(std::move(list));
    };
    switch (request.scope) {
    case SheetScope::AllRooms:
        for (Element room : rooms)
            roomList(room);
        break;
    case SheetScope::ChosenRooms: {
        // Sorted and freed of repeats, the choice 3, 1, 3 gives rooms 1 and 3: file order, each
        // once.
        std::vector<int> chosen = request.rooms;
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        for (int position : chosen) {
            if (position >= 0 && position < static_cast<int>(rooms.size()))
                roomList(rooms[position]);
        }
        break;
    }
    case SheetScope::Person: {
        SheetList list;
        list.person = request.person;
        const std::string person = request.person.toStdString();
        for (Element room : rooms) {
            for (Element item : database.existingPositionalChildren(room, "object")) {
                if (item && isPersonsItem(item, person)) {
                    // Both vectors grow together, so itemRooms[i] is always the room of items[i].
                    list.items.push_back(item);
                    list.itemRooms.push_back(room);
                }
            }
        }
        // Added even when no item was found, so a person's request always gives exactly one list.
        lists.push_back(std::move(list));
        break;
    }
    }
    return lists;
}

QStringList responsiblePersons(const InventoryDatabase& database)
{
    // Values are gathered where they stand and turned into texts once each: a large school has a million items but a
    // few thousand people.
    std::unordered_set<std::string_view> seen;
    // The views point at text inside the tree, which must stay unchanged until they are turned
    // into QStrings below.
    std::vector<std::string_view> order;
    const auto note = [&](Element element) {
        const std::string_view person = element.attribute(attributeName(Attribute::Person)).value();
        if (!person.empty() && seen.insert(person).second)
            order.push_back(person);
    };
    if (database.isLoaded()) {
        for (Element room : database.existingPositionalChildren(database.root(), "room")) {
            note(room);
            for (Element item : database.existingPositionalChildren(room, "object"))
                note(item);
        }
    }
    QStringList persons;
    persons.reserve(static_cast<qsizetype>(order.size()));
    for (const std::string_view person : order)
        persons << QString::fromUtf8(person.data(), static_cast<qsizetype>(person.size()));
    // A plain comparison goes by character code and would put Ё (U+0401) before А (U+0410); the
    // collator follows the Russian alphabet.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    std::sort(persons.begin(), persons.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return persons;
}

QStringList roomCaptions(const InventoryDatabase& database)
{
    QStringList captions;
    // A null room still gives a line, ": ", which keeps the later captions at their positions.
    for (Element room : database.existingPositionalChildren(database.root(), "room"))
        captions << valueOf(room, Attribute::Number) + QStringLiteral(": ") + valueOf(room, Attribute::Name);
    return captions;
}

} // namespace vorsel
