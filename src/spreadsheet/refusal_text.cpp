/*
 * Picks the member of the given texts that belongs to a refusal and decodes it from UTF-8, so the
 * caller settles the language by choosing which texts to pass.
 */
#include "spreadsheet/refusal_text.h"

namespace vorsel {

QString refusalText(ImportRefusal refusal, const MessageTexts& texts)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point out a
    // refusal added without a text.
    switch (refusal) {
    case ImportRefusal::None:
        return QString();
    case ImportRefusal::WrongFieldCount:
        return QString::fromUtf8(texts.csvWrongFieldCount);
    case ImportRefusal::ForbiddenCharacter:
        return QString::fromUtf8(texts.csvForbiddenCharacter);
    case ImportRefusal::NoNumber:
        return QString::fromUtf8(texts.csvNoNumber);
    case ImportRefusal::NoName:
        return QString::fromUtf8(texts.csvNoName);
    case ImportRefusal::NumberRepeated:
        return QString::fromUtf8(texts.csvNumberRepeated);
    case ImportRefusal::NoRoomNumber:
        return QString::fromUtf8(texts.refusalNoRoomNumber);
    case ImportRefusal::NoRoomName:
        return QString::fromUtf8(texts.refusalNoRoomName);
    case ImportRefusal::NumberAmbiguous:
        return QString::fromUtf8(texts.refusalNumberAmbiguous);
    case ImportRefusal::RoomNumberAmbiguous:
        return QString::fromUtf8(texts.refusalRoomNumberAmbiguous);
    }
    // A value outside the enumerators above gives the same null text as None.
    return QString();
}

} // namespace vorsel
