#pragma once

#include "language/messages.h"

#include <QString>

#include <array>

namespace vorsel {

// The words printed on the inventory sheets, in one interface language.
struct SheetWords
{
    QString roomHeading; // %1 number, %2 name
    QString continued;
    QString description; // %1
    QString person; // %1
    std::array<QString, 5> columns; // №, inventory number, name, description, responsible person
    QString itemCount; // %1
    QString signature; // %1 the responsible person
    QString page; // %1 of %2
    QString noRooms;

    static SheetWords from(const MessageTexts& texts);
};

// What stands in every page's header: the database file's name and the date the document was made.
struct SheetHeader
{
    QString fileName;
    QString date;
};

} // namespace vorsel
