#pragma once

#include "language/messages.h"
#include "platform/ui_language.h"

#include <QString>

#include <array>

namespace vorsel {

// The words printed on the inventory sheets, in one interface language.
struct SheetWords
{
    UiLanguage language = UiLanguage::Russian; // of the item count in words
    QString roomHeading; // %1 number, %2 name
    QString continued;
    QString description; // %1
    QString person; // %1
    std::array<QString, 5> columns; // №, inventory number, name, description, responsible person
    QString columnRoom;
    QString columnPresent; // the stocktaking list's check column
    QString signature; // %1 the responsible person
    QString personSignature; // %1, under a person's list
    QString chairSignature; // %1
    QString memberSignature; // %1
    QString keeperSignature; // %1, the responsible person's signature on the stocktaking list, with its date
    QString blankName; // where a signature line has no name to print
    QString page; // %1 of %2
    QString noRooms;
    QString noItems;
    QString statementTitle;
    QString stocktakingTitle;
    QString titleOfDate; // %1 the title, %2 the date
    QString dateLine; // %1

    static SheetWords of(UiLanguage language);
    // The words of the language whose messages these are.
    static SheetWords from(const MessageTexts& texts);
};

// What stands in every page's header: the database file's name and the date the document was made.
struct SheetHeader
{
    QString fileName;
    QString date;
};

} // namespace vorsel
