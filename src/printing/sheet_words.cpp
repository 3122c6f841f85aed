#include "printing/sheet_words.h"

namespace vorsel {

SheetWords SheetWords::from(const MessageTexts& texts)
{
    const auto t = [](const char* text) { return QString::fromUtf8(text); };
    SheetWords words;
    words.roomHeading = t(texts.sheetRoomHeading);
    words.continued = t(texts.sheetContinued);
    words.description = t(texts.sheetDescription);
    words.person = t(texts.sheetPerson);
    words.columns = {t(texts.sheetColumnPosition), t(texts.sheetColumnNumber), t(texts.sheetColumnName),
                     t(texts.sheetColumnDescription), t(texts.sheetColumnPerson)};
    words.itemCount = t(texts.sheetItemCount);
    words.signature = t(texts.sheetSignature);
    words.page = t(texts.sheetPage);
    words.noRooms = t(texts.sheetNoRooms);
    return words;
}

} // namespace vorsel
