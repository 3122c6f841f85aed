#pragma once

// A small school for the stocktaking tests, and the ways they look at a stocktake.

#include "document/inventory_database.h"
#include "stocktaking/stocktake_check.h"

#include <QString>
#include <QStringList>

#include <string>

namespace vorsel::test {

// Three rooms. Иванов keeps items in 101 and 102; 1002 in room 101 is Петров's. INV-7 and ЖУРНАЛ-1 are the labels a
// scanner in the wrong keyboard layout garbles.
inline const char kSchool[] = "<baza>"
                              "<room1 number=\"101\" name=\"Физика\" description=\"\" person=\"Иванов\">"
                              "<object1 number=\"1001\" name=\"Стол\" description=\"дуб\" person=\"Иванов\"/>"
                              "<object2 number=\"1002\" name=\"Стул\" description=\"\" person=\"Петров\"/>"
                              "<object3 number=\"INV-7\" name=\"Проектор\" description=\"\" person=\"Иванов\"/>"
                              "</room1>"
                              "<room2 number=\"102\" name=\"Химия\" description=\"\" person=\"Петров\">"
                              "<object1 number=\"2001\" name=\"Шкаф\" description=\"\" person=\"Петров\"/>"
                              "<object2 number=\"2002\" name=\"Весы\" description=\"\" person=\"Иванов\"/>"
                              "</room2>"
                              "<room3 number=\"103\" name=\"Склад\" description=\"\" person=\"Сидоров\">"
                              "<object1 number=\"ЖУРНАЛ-1\" name=\"Журнал\" description=\"\" person=\"Сидоров\"/>"
                              "</room3>"
                              "</baza>";

inline StocktakeRoom schoolRoom(const std::string& number)
{
    if (number == "101")
        return {"101", "Физика"};
    if (number == "102")
        return {"102", "Химия"};
    return {number, "Склад"};
}

// A line as the tables write it: its number and a word for its state ("-" not scanned, "found", "hand" for found by
// hand, "other", "surplus", "missing").
inline QString describeLine(const StocktakeCheck& check, const StocktakeLine& line)
{
    const StocktakeScan* scan = check.scanOf(line);
    const QString number = QString::fromUtf8(line.item  ? line.item.attribute("number").value()
                                                 : scan ? scan->number.c_str()
                                                        : "?");
    QString state;
    switch (line.state) {
    case ItemState::NotScanned:
        state = QStringLiteral("-");
        break;
    case ItemState::Found:
        state = scan && scan->byHand ? QStringLiteral("hand") : QStringLiteral("found");
        break;
    case ItemState::FoundInAnotherRoom:
        state = QStringLiteral("other");
        break;
    case ItemState::Surplus:
        state = QStringLiteral("surplus");
        break;
    case ItemState::Missing:
        state = QStringLiteral("missing");
        break;
    }
    return number + QLatin1Char(':') + state;
}

inline QString describeLines(const StocktakeCheck& check)
{
    QStringList lines;
    for (const StocktakeLine& line : check.lines())
        lines << describeLine(check, line);
    return lines.join(QLatin1Char(' '));
}

// The counts in the order of the window: not scanned, found, in another room, not in the database, missing.
inline QString describeCounts(const StocktakeCheck& check)
{
    QStringList counts;
    for (ItemState state : {ItemState::NotScanned, ItemState::Found, ItemState::FoundInAnotherRoom, ItemState::Surplus,
                            ItemState::Missing})
        counts << QString::number(check.count(state));
    return counts.join(QLatin1Char('/'));
}

} // namespace vorsel::test
