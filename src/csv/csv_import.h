#pragma once

#include "csv/csv_reader.h"
#include "document/inventory_database.h"

#include <string>
#include <vector>

namespace vorsel {

struct CsvSkippedRow
{
    enum class Reason {
        WrongFieldCount, // not as many fields as the header has
        ForbiddenCharacter, // a control character that an XML file cannot hold
        NoNumber, // item fields but no inventory number
        NoName, // an inventory number but no name
        NumberInDatabase, // the inventory number is already in the database
        NumberRepeated, // an earlier row of the file added an item with this number
    };

    long line = 0;
    std::string number; // the row's inventory number, empty when it has none
    Reason reason = Reason::WrongFieldCount;
};

struct CsvImportReport
{
    int roomsAdded = 0;
    int itemsAdded = 0;
    std::vector<CsvSkippedRow> skipped; // in the order of the file
};

// Adds the rows of `table` to the database. The header (its first record) names the columns in either language and
// in any order; it must name the room number, and a column it does not name reads as empty. A row's room is the
// first room with its room number; when there is none, a room is appended with the row's four room attributes, and
// later rows with that number go into it. A row whose item fields are all empty only makes sure its room exists.
// Any other row appends an item to its room unless it breaks a rule of the add command (no number, no name, a number
// in use in the database or added by an earlier row) or has the wrong number of fields; such a row changes nothing
// and is reported. Throws CsvError (UnknownHeader) before changing anything when the header is not an inventory one.
CsvImportReport importCsv(InventoryDatabase& database, const CsvTable& table);

// Reads the file whole and imports it; the tree is only touched once the whole file has been read as CSV. Throws
// DatabaseError (Load) when the file cannot be read and CsvError when it is no inventory spreadsheet.
CsvImportReport importCsvFile(InventoryDatabase& database, const std::string& path);

} // namespace vorsel
