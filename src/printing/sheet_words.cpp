/*
 * Gathers the words of the printed sheets for one language from two sources: the program's message
 * tables and the two tables here, which hold the texts those are not asked for. Placeholders such
 * as %1 are left in place for whoever prints the line.
 */
#include "printing/sheet_words.h"

namespace vorsel {

namespace {

// Both tables below are filled by position and every field has the same type, so the compiler
// won't notice two texts swapped. A new field needs its text at the same place in both.
struct SheetTexts
{
    const char* columnRoom;
    const char* columnPresent;
    const char* personSignature;
    const char* chairSignature;
    const char* memberSignature;
    const char* keeperSignature;
    const char* blankName;
    const char* noItems;
    const char* statementTitle;
    const char* stocktakingTitle;
    const char* titleOfDate;
    const char* dateLine;
};

const SheetTexts kRussian = {
    "Кабинет",
    "Фактическое наличие",
    "Ответственный: ____________________ / %1 /",
    "Председатель комиссии: ____________________ / %1 /",
    "Член комиссии: ____________________ / %1 /",
    // The date's blanks are no-break spaces: where the line is too long, the date goes to the next line whole.
    "Материально ответственное лицо: ____________________ / %1 /   «__»\u00a0________\u00a020__\u00a0г.",
    "________________",
    "Предметов нет",
    "Инвентарная ведомость",
    "Инвентаризационная опись",
    "%1 от %2",
    "Дата: %1",
};

const SheetTexts kEnglish = {
    "Room",
    "Actually present",
    "Responsible: ____________________ / %1 /",
    "Chair of the commission: ____________________ / %1 /",
    "Commission member: ____________________ / %1 /",
    "Responsible person: ____________________ / %1 /   Date:\u00a0________________",
    "________________",
    "No items",
    "Inventory statement",
    "Stocktaking list",
    "%1 of %2",
    "Date: %1",
};

} // namespace

SheetWords SheetWords::of(UiLanguage language)
{
    // The literals must reach this point as UTF-8, or the Cyrillic texts come out garbled.
    const auto t = [](const char* text) { return QString::fromUtf8(text); };
    // Every language but English gets the Russian texts, here and in the next line, so the two
    // sources never mix languages.
    const MessageTexts& texts = language == UiLanguage::English ? englishMessages() : russianMessages();
    const SheetTexts& own = language == UiLanguage::English ? kEnglish : kRussian;
    SheetWords words;
    words.language = language;
    words.roomHeading = t(texts.sheetRoomHeading);
    words.continued = t(texts.sheetContinued);
    words.description = t(texts.sheetDescription);
    words.person = t(texts.sheetPerson);
    words.columns = {t(texts.sheetColumnPosition), t(texts.sheetColumnNumber), t(texts.sheetColumnName),
                     t(texts.sheetColumnDescription), t(texts.sheetColumnPerson)};
    words.columnRoom = t(own.columnRoom);
    words.columnPresent = t(own.columnPresent);
    words.signature = t(texts.sheetSignature);
    words.personSignature = t(own.personSignature);
    words.chairSignature = t(own.chairSignature);
    words.memberSignature = t(own.memberSignature);
    words.keeperSignature = t(own.keeperSignature);
    words.blankName = t(own.blankName);
    words.page = t(texts.sheetPage);
    words.noRooms = t(texts.sheetNoRooms);
    words.noItems = t(own.noItems);
    words.statementTitle = t(own.statementTitle);
    words.stocktakingTitle = t(own.stocktakingTitle);
    words.titleOfDate = t(own.titleOfDate);
    words.dateLine = t(own.dateLine);
    return words;
}

SheetWords SheetWords::from(const MessageTexts& texts)
{
    // Tables are told apart by address, not by content: a copy of the English messages would give
    // the Russian words.
    return of(&texts == &englishMessages() ? UiLanguage::English : UiLanguage::Russian);
}

} // namespace vorsel
