#pragma once

#include "document/inventory_database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace vorsel {

// The kind of document: the statement lists what each room holds; the stocktaking list is what a commission fills
// in and signs when it checks the rooms, with a column to mark each item found and the commission's signatures.
enum class SheetForm { Statement, Stocktaking };

// What the sheets cover: every room, the rooms chosen, or the items one responsible person answers for.
enum class SheetScope { AllRooms, ChosenRooms, Person };

// Everything the sheets need to know besides the database: what to print, in which form, and for whom.
struct SheetRequest
{
    SheetScope scope = SheetScope::AllRooms;
    std::vector<int> rooms; // ChosenRooms: positions of rooms in the file, from 0
    QString person; // Person
    SheetForm form = SheetForm::Statement;
    QString institution;
    QDate date; // the date of the document; a null date prints none
    QString chair; // the commission, printed on the stocktaking list
    QStringList members;
};

// One list of the sheets: a room with its items, or one person's items across the rooms.
struct SheetList
{
    Element room; // null for a person's list
    QString person; // the person a person's list is for
    std::vector<Element> items;
    std::vector<Element> itemRooms; // a person's list: the room of each item
};

// The lists the request asks for, in the order the file holds rooms and items; a person's list holds the items that
// answer to her (see document/responsible_person.h). Positions of rooms that do not exist are passed over.
std::vector<SheetList> sheetLists(const InventoryDatabase& database, const SheetRequest& request);

// Every responsible person named in the database, for rooms or items, once each and sorted.
QStringList responsiblePersons(const InventoryDatabase& database);

// "101: Библиотека" for each room, in the order the file holds them, for choosing rooms to print.
QStringList roomCaptions(const InventoryDatabase& database);

} // namespace vorsel
