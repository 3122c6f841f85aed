#pragma once

#include "document/inventory_database.h"
#include "spreadsheet/sheet_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorsel {

// How a row of the file meets the database.
enum class ImportGroup : std::uint8_t {
    New, // an inventory number the database does not hold, or a room-only row of a room it does not hold
    Changed, // attributes of the item or of its room change, or the item moves into the row's room
    Identical, // nothing would change
    SameItem, // the number is an existing item's once leading zeros are ignored, as a spreadsheet drops them: taken
              // as that item, whose number stays as the database has it, and something of it would change (a row
              // that changes nothing of it is Identical)
    Refused, // see ImportRefusal
};
constexpr int kImportGroupCount = 5;

enum class ImportRefusal : std::uint8_t {
    None,
    WrongFieldCount, // not as many fields as the header has
    ForbiddenCharacter, // a control character that an XML file cannot hold
    NoNumber, // item fields but no inventory number (or one of blanks alone, as every "empty" here)
    NoName, // an item without a name
    NumberRepeated, // an earlier row of the file has this number, or one equal to it without leading zeros
    NoRoomNumber, // the room number is empty
    NoRoomName, // the room name is empty, or missing for a room the row would add
    NumberAmbiguous, // several items of the database have this number, or equal it without leading zeros
    RoomNumberAmbiguous, // several rooms of the database equal the room number without leading zeros, none exactly
};

// Bits of Attribute values, for the attributes a row changes.
inline std::uint8_t attributeBit(Attribute attribute)
{
    return static_cast<std::uint8_t>(1u << static_cast<int>(attribute));
}

struct ImportRow
{
    std::uint32_t tableRow = 0; // index into the table's rows
    std::uint32_t number = 0; // the spreadsheet's row number
    ImportGroup group = ImportGroup::Refused;
    ImportRefusal refusal = ImportRefusal::None;
    bool roomOnly = false; // the row's item fields are all empty: it stands for its room alone
    bool move = false; // the item moves into the row's room
    bool addsRoom = false; // the first row naming a room that the database does not hold
    std::uint8_t itemChanges = 0; // attributeBit()s of the item's attributes that change
    std::uint8_t roomChanges = 0; // attributeBit()s of the room's attributes that change
    int itemRoom = 0; // the matched item's room position, 1-based; 0 without a matched item
    int item = 0; // the matched item's position in that room, 1-based
    int room = 0; // the position of the existing room the row names (its first with that number); 0 for a new room
    std::uint32_t keptNumber = 0; // SameItem rows: 1 + index of the database's number among the plan's kept ones
    std::uint32_t keptRoomNumber = 0; // the same for a room matched without its number's leading zeros
};

// What a file would do to the database, row by row, before anything changes. It keeps the file's table alive and
// holds positions in the database as it stood when planned (see databaseChange()).
class ImportPlan
{
public:
    const SheetTable& table() const { return *m_table; }
    const std::vector<ImportRow>& rows() const { return m_rows; }
    int count(ImportGroup group) const { return m_counts[static_cast<int>(group)]; }
    // The database's changeCount() when the plan was made; applying to a database changed since then is refused.
    std::uint64_t databaseChange() const { return m_databaseChange; }

    // A row's value for the attribute of its item or room, as it would be stored: for an item or a room matched
    // without the leading zeros of its number, the number is the database's. Absent columns read as empty.
    std::string_view itemValue(const ImportRow& row, Attribute attribute) const;
    std::string_view roomValue(const ImportRow& row, Attribute attribute) const;

    // Whether a group's rows can be ticked: only those that would change something.
    static bool tickable(ImportGroup group)
    {
        return group == ImportGroup::New || group == ImportGroup::Changed || group == ImportGroup::SameItem;
    }
    // The selection a preview starts with: every row that would change something.
    std::vector<bool> defaultSelection() const;

private:
    friend class ImportPlanner;
    std::shared_ptr<const SheetTable> m_table;
    std::vector<ImportRow> m_rows;
    int m_counts[kImportGroupCount] = {};
    std::uint64_t m_databaseChange = 0;
    std::vector<std::string> m_keptNumbers; // the database's numbers of items and rooms matched without leading zeros
};

// Plans the import of `table` into `database` without changing it. Rows are matched by inventory number, exactly
// first, then with leading zeros ignored when both numbers are all digits; rooms by room number in the same way (the
// first room with it exactly; a row whose number fits several rooms only without leading zeros is refused), and rooms
// the file adds among themselves likewise. A cell of blanks alone counts as empty: a room number, a room name, an
// inventory number or a name made of blanks is refused as an empty one is. No two items may end up with one number: a row whose number an earlier accepted row already took, exactly or
// without leading zeros, is refused, and so is a row whose number fits several items of the database. A column the
// header does not name keeps that attribute of existing rooms and items. Reports rows done of rows through
// `progress`; throws SpreadsheetCancelled when it cancels.
ImportPlan planImport(const InventoryDatabase& database, std::shared_ptr<const SheetTable> table,
                      const SpreadsheetProgress& progress = {});

// What an applied import did.
struct ImportSummary
{
    int roomsAdded = 0;
    int roomsChanged = 0;
    int itemsAdded = 0;
    int itemsChanged = 0; // items whose attributes changed, moved or not
    int itemsMoved = 0;
    bool anything() const { return roomsAdded || roomsChanged || itemsAdded || itemsChanged || itemsMoved; }
};

// Applies the rows of `plan` whose `selection` entry is true (refused and identical rows never change anything),
// through InventoryDatabase's functions only, in the file's order, as one change of the database: rooms a row
// names that the database does not hold are appended with the row's room attributes when first needed; new items
// are appended to their rooms; changed ones are changed in place, or moved: appended to the row's room with their
// new values and taken out of their old room, whose following items close the gap. Nothing is ever deleted that
// the file does not move. Throws std::logic_error, before changing anything, when the database changed since the
// plan was made or the selection does not fit the plan.
ImportSummary applyImport(InventoryDatabase& database, const ImportPlan& plan, const std::vector<bool>& selection);

} // namespace vorsel
