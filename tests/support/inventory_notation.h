#pragma once

// Databases written and read in a compact notation, for tests that need no window: rooms separated by '|', each
// "number,name,description,person", followed by its items after ':' separated by ';'. For example
// "101,Class,big,Ivanov:7,Desk,oak,Smith;8,Chair,,|102,Hall,,".

#include "document/inventory_database.h"

#include <QString>
#include <QStringList>

namespace vorsel::test {

inline void setFour(InventoryDatabase& database, Element element, const QStringList& values)
{
    for (int a = 0; a < 4; ++a)
        database.setAttribute(element, kAllAttributes[a], values.value(a).toStdString());
}

// Loads the empty database and fills it as the notation says, through the document's own functions.
inline void fillFromNotation(InventoryDatabase& database, const QString& notation)
{
    database.loadFromBuffer("<baza/>");
    if (notation.isEmpty())
        return;
    const QStringList rooms = notation.split(QLatin1Char('|'));
    for (int r = 0; r < rooms.size(); ++r) {
        const int colon = rooms[r].indexOf(QLatin1Char(':'));
        setFour(database, database.appendRoom(r + 1),
                (colon < 0 ? rooms[r] : rooms[r].left(colon)).split(QLatin1Char(',')));
        if (colon < 0)
            continue;
        const QStringList items = rooms[r].mid(colon + 1).split(QLatin1Char(';'));
        for (int i = 0; i < items.size(); ++i)
            setFour(database, database.appendItem(r + 1, i + 1), items[i].split(QLatin1Char(',')));
    }
}

// The tree in the same notation, rooms and items by their positional names.
inline QString notationOf(const InventoryDatabase& database)
{
    const auto four = [](Element element) {
        QStringList values;
        for (Attribute attribute : kAllAttributes)
            values << QString::fromStdString(InventoryDatabase::attribute(element, attribute));
        return values.join(QLatin1Char(','));
    };
    QStringList rooms;
    for (Element room : database.existingPositionalChildren(database.root(), "room")) {
        QString text = four(room);
        QStringList items;
        for (Element item : database.existingPositionalChildren(room, "object"))
            items << four(item);
        if (!items.isEmpty())
            text += QLatin1Char(':') + items.join(QLatin1Char(';'));
        rooms << text;
    }
    return rooms.join(QLatin1Char('|'));
}

} // namespace vorsel::test
