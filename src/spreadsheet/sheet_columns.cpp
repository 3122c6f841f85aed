/*
 * Ties header names to column numbers through two parallel tables, one for each language.
 * csvHeaderNames() hands out a table as written, while csvColumnNamed() searches a folded copy of
 * both, folding the wanted name the same way.
 */
#include "spreadsheet/sheet_columns.h"

#include <QString>

namespace vorsel {

namespace {

// A name's position is its CsvColumn number, so both tables must keep the order of that enum.
const std::array<const char*, kCsvColumnCount> kRussian = {
    "Номер кабинета",    "Название кабинета", "Описание кабинета", "Ответственный за кабинет",
    "Инвентарный номер", "Название",          "Описание",          "Ответственный",
};

const std::array<const char*, kCsvColumnCount> kEnglish = {
    "Room number",      "Room name", "Room description", "Room responsible",
    "Inventory number", "Name",      "Description",      "Responsible",
};

// Spreadsheets and people add blanks and change the case of headers, in Cyrillic as in Latin letters.
QString folded(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toCaseFolded();
}

} // namespace

const std::array<const char*, kCsvColumnCount>& csvHeaderNames(CsvLanguage language)
{
    return language == CsvLanguage::English ? kEnglish : kRussian;
}

int csvColumnNamed(const std::string& headerField)
{
    // Folded once, on the first call: Russian names fill places 0 to 7, English ones 8 to 15.
    static const std::array<QString, 2 * kCsvColumnCount> known = [] {
        std::array<QString, 2 * kCsvColumnCount> names;
        for (int column = 0; column < kCsvColumnCount; ++column) {
            names[column] = folded(kRussian[column]);
            names[kCsvColumnCount + column] = folded(kEnglish[column]);
        }
        return names;
    }();
    const QString wanted = folded(headerField);
    // The remainder drops the language: "Name" is found at 13, and 13 % 8 gives 5,
    // CsvColumn::Name.
    for (int i = 0; i < 2 * kCsvColumnCount; ++i) {
        if (known[i] == wanted)
            return i % kCsvColumnCount;
    }
    return -1;
}

} // namespace vorsel
