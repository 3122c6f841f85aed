#pragma once

#include <array>
#include <string>

namespace vorsel {

// The eight columns of an inventory spreadsheet: a room's four attributes, then its item's.
enum class CsvColumn { RoomNumber, RoomName, RoomDescription, RoomPerson, Number, Name, Description, Person };

constexpr int kCsvColumnCount = 8;

enum class CsvLanguage { Russian, English };

// The header names of the columns in one language, in column order.
const std::array<const char*, kCsvColumnCount>& csvHeaderNames(CsvLanguage language);

// The column a header field (UTF-8) names, in either language, or -1. Blanks around the name and the case of its
// letters, Cyrillic or Latin, do not matter, since spreadsheets and people add and change them.
int csvColumnNamed(const std::string& headerField);

} // namespace vorsel
