/*
 * Keeps the header row's names in two languages and finds the column a header field stands for,
 * whichever of the two it is written in.
 */
#include "csv/csv_columns.h"

#include <cctype>

namespace vorsel {

namespace {

// The position in the array is the column number, so both lists must keep the same order.
const std::array<const char*, kCsvColumnCount> kRussian = {
    "Номер кабинета",    "Название кабинета", "Описание кабинета", "Ответственный за кабинет",
    "Инвентарный номер", "Название",          "Описание",          "Ответственный",
};

const std::array<const char*, kCsvColumnCount> kEnglish = {
    "Room number",      "Room name", "Room description", "Room responsible",
    "Inventory number", "Name",      "Description",      "Responsible",
};

// Folds byte by byte: in a UTF-8 locale only ASCII letters change, so " Room NAME" matches "Room
// name" while Russian names must match in case.
std::string folded(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::string result = text.substr(begin, end - begin);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace

const std::array<const char*, kCsvColumnCount>& csvHeaderNames(CsvLanguage language)
{
    return language == CsvLanguage::English ? kEnglish : kRussian;
}

// " name " gives 5 from the English list; an empty or unknown field gives -1.
int csvColumnNamed(const std::string& headerField)
{
    const std::string wanted = folded(headerField);
    for (const auto* names : {&kRussian, &kEnglish}) {
        for (int column = 0; column < kCsvColumnCount; ++column) {
            if (folded((*names)[column]) == wanted)
                return column;
        }
    }
    return -1;
}

} // namespace vorsel
