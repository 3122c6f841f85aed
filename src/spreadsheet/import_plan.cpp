/*
 * Turns a table read from a spreadsheet into changes of the inventory database, in two phases.
 * Planning only reads the database: it matches table rows to rooms and items by number and puts
 * each in a group, such as new, changed, identical or refused. Applying carries out the rows that
 * are both selected and tickable, then closes the gaps that moved items left. The plan names rooms
 * and items by position, so it can be applied only while the database's change count is the one it
 * had at planning. Both phases go in table order, as earlier rows add rooms that later ones use.
 */
#include "spreadsheet/import_plan.h"

#include "document/blank_text.h"
#include "document/xml_characters.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace vorsel {

namespace {

// Indexed by the value of an Attribute and in step with kAllAttributes, so the order of both
// arrays must not change. Entry 0 is the number, which loops over room attributes leave out by
// starting at 1.
constexpr CsvColumn kRoomColumns[]
    = {CsvColumn::RoomNumber, CsvColumn::RoomName, CsvColumn::RoomDescription, CsvColumn::RoomPerson};
constexpr CsvColumn kItemColumns[] = {CsvColumn::Number, CsvColumn::Name, CsvColumn::Description, CsvColumn::Person};

// An empty text is not a number. withoutLeadingZeros relies on this, as it needs at least one
// character.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An all-digit number without its leading zeros, "0" for zeros alone.
std::string_view withoutLeadingZeros(std::string_view number)
{
    const std::size_t first = number.find_first_not_of('0');
    // "0070" gives "70". In "000" no other digit is found, and the last one is kept so that the
    // key is never empty.
    return first == std::string_view::npos ? number.substr(number.size() - 1) : number.substr(first);
}

// The key by which rows' inventory numbers meet: an all-digit number without its leading zeros, any other as it is.
std::string_view numberKey(std::string_view number)
{
    // So "007" and "7" meet, while "007a" and "7a" stay different keys.
    return allDigits(number) ? withoutLeadingZeros(number) : number;
}

// The numbers that new rows took, kept as the indices of those rows in an open-addressing table: four bytes a slot
// instead of a node for each, so that planning a large file stays within twice its size.
class NewNumbers
{
public:
    // The table must outlive this object, which reads the keys from it again instead of storing
    // them.
    explicit NewNumbers(const SheetTable& table)
        : m_table(table)
    {
    }

    // Probes slot by slot from the key's hash. The first empty slot proves the key absent, which
    // holds because entries are never taken out; the search ends because at least half of the
    // slots stay empty.
    bool contains(std::string_view key) const
    {
        // Without slots the mask would wrap around to the largest number and the first probe would
        // read out of range.
        if (m_slots.empty())
            return false;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>()(key) & mask;; slot = (slot + 1) & mask) {
            if (m_slots[slot] == 0)
                return false;
            if (keyOf(m_slots[slot] - 1) == key)
                return true;
        }
    }

    // Does not look for duplicates, so contains() has to be asked first. The key must be the one
    // keyOf() derives from this row, because lookups compare with that.
    void insert(std::string_view key, std::uint32_t row)
    {
        // 1024 slots hold up to 512 keys: the 513th makes 1026, more than 1024, and doubles the
        // table. The first insert creates it.
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place(key, row);
        ++m_count;
    }

private:
    std::string_view keyOf(std::uint32_t row) const
    {
        return numberKey(m_table.cell(m_table.rows()[row], CsvColumn::Number));
    }

    void place(std::string_view key, std::uint32_t row)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = std::hash<std::string_view>()(key) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = row + 1;
    }

    void grow()
    {
        // Starting at 1024 and doubling keeps the size a power of two, which the mask of size - 1
        // needs. Entries are placed again, since their slots depend on that mask.
        std::vector<std::uint32_t> old(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
        old.swap(m_slots);
        for (std::uint32_t entry : old) {
            if (entry != 0)
                place(keyOf(entry - 1), entry - 1);
        }
    }

    const SheetTable& m_table;
    std::vector<std::uint32_t> m_slots; // 1 + the row, 0 for an empty slot
    std::size_t m_count = 0;
};

// What the database holds under one number key. The index is that of the first such item and is
// used only when count is 1; a row that meets a higher count is refused as ambiguous.
struct ItemMatch
{
    std::uint32_t index = 0; // into the planner's flat list of items
    int count = 0; // how many items of the database have this key
};

} // namespace

// Keys of the maps view texts that stay put while planning runs: attribute values of the tree, which planning only
// reads, and cells of the table.
class ImportPlanner
{
public:
    // Indexes the numbers twice: as they stand and, for all-digit ones, without leading zeros.
    // Items 007 and 07 each count once in m_exact, but share the key 7 in m_loose with a count of
    // 2.
    ImportPlanner(const InventoryDatabase& database, std::shared_ptr<const SheetTable> table)
        : m_newNumbers(*table)
    {
        // m_newNumbers has already bound to the table itself, so the pointer can move into the
        // plan, which keeps the table alive.
        m_plan.m_table = std::move(table);
        m_plan.m_databaseChange = database.changeCount();
        const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
        m_rooms = rooms;
        for (std::size_t k = 0; k < rooms.size(); ++k) {
            // An empty element is passed over but still counts, so the positions recorded for
            // later rooms stay right.
            if (!rooms[k])
                continue;
            const std::string_view roomNumber = rooms[k].attribute("number").value();
            // emplace keeps an entry that is already there, so of several rooms with the same
            // number the first is matched.
            m_roomByNumber.emplace(roomNumber, static_cast<int>(k) + 1);
            if (allDigits(roomNumber)) {
                RoomMatch& loose = m_roomLoose[withoutLeadingZeros(roomNumber)];
                if (loose.count++ == 0)
                    loose.room = static_cast<int>(k) + 1;
            }
            const std::vector<Element> items = database.existingPositionalChildren(rooms[k], "object");
            for (std::size_t j = 0; j < items.size(); ++j) {
                const Element item = items[j];
                if (!item)
                    continue;
                const auto index = static_cast<std::uint32_t>(m_items.size());
                m_items.push_back({item, static_cast<int>(k) + 1, static_cast<int>(j) + 1});
                const std::string_view number = item.attribute("number").value();
                ItemMatch& exact = m_exact[number];
                if (exact.count++ == 0)
                    exact.index = index;
                if (allDigits(number)) {
                    ItemMatch& loose = m_loose[withoutLeadingZeros(number)];
                    if (loose.count++ == 0)
                        loose.index = index;
                }
            }
        }
        m_claimed.assign(m_items.size(), false);
    }

    // Can run only once, because the finished plan is moved out of the planner at the end.
    ImportPlan run(const SpreadsheetProgress& progress)
    {
        const SheetTable& table = *m_plan.m_table;
        const auto& rows = table.rows();
        m_plan.m_rows.reserve(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // 20000 rows report at 0, 8192 and 16384, and the call after the loop reports 20000 of
            // 20000. An answer of false throws, and no plan comes out.
            if (progress && r % 8192 == 0 && !progress(static_cast<qint64>(r), static_cast<qint64>(rows.size())))
                throw SpreadsheetCancelled();
            ImportRow row = plan(rows[r]);
            row.tableRow = static_cast<std::uint32_t>(r);
            ++m_plan.m_counts[static_cast<int>(row.group)];
            m_plan.m_rows.push_back(row);
        }
        if (progress && !progress(static_cast<qint64>(rows.size()), static_cast<qint64>(rows.size())))
            throw SpreadsheetCancelled();
        return std::move(m_plan);
    }

private:
    struct ItemEntry
    {
        Element element;
        int room;
        int position;
    };
    struct RoomMatch
    {
        int room = 0; // the first room with the key, 1-based
        int count = 0; // how many rooms of the database have it
    };
    struct NewRoom
    {
        std::uint32_t tableRow; // the row that adds it, whose room attributes it gets
    };

    std::string_view cell(const SheetTable::Row& row, CsvColumn column) const
    {
        return m_plan.m_table->cell(row, column);
    }
    bool has(CsvColumn column) const { return m_plan.m_table->hasColumn(column); }

    // Works on a copy that keeps what was found out before the refusal. plan() refuses only before
    // it claims a number or records a room, so a refused row has no effect on later ones.
    ImportRow refused(ImportRow row, ImportRefusal refusal)
    {
        row.group = ImportGroup::Refused;
        row.refusal = refusal;
        return row;
    }

    // Checks first and records afterwards: until the row is accepted, the planner's maps are only
    // read. `source` must be an element of the table's own row vector, since its index is computed
    // from its address.
    ImportRow plan(const SheetTable::Row& source)
    {
        const SheetTable& table = *m_plan.m_table;
        ImportRow row;
        row.number = source.number;

        // With more or fewer fields than the header, values could stand under the wrong columns,
        // so no cell is looked at.
        if (source.fieldCount != table.headerFieldCount())
            return refused(row, ImportRefusal::WrongFieldCount);
        // Applying writes cells into the XML document, so one forbidden character refuses the
        // whole row.
        for (int column = 0; column < kCsvColumnCount; ++column) {
            if (firstCharacterXmlCannotHold(cell(source, static_cast<CsvColumn>(column))) != std::string_view::npos)
                return refused(row, ImportRefusal::ForbiddenCharacter);
        }
        const std::string_view roomNumber = cell(source, CsvColumn::RoomNumber);
        if (isBlank(roomNumber))
            return refused(row, ImportRefusal::NoRoomNumber);
        // A room is matched by its number as the database has it, else as a spreadsheet shows it without its leading
        // zeros: room 001 comes back from one as 1, and is still room 001.
        int looseRoom = 0;
        const auto roomFound = m_roomByNumber.find(roomNumber);
        if (roomFound != m_roomByNumber.end()) {
            row.room = roomFound->second;
        } else if (allDigits(roomNumber)) {
            const auto loose = m_roomLoose.find(withoutLeadingZeros(roomNumber));
            if (loose != m_roomLoose.end()) {
                // Rooms 01 and 001 share the key 1, so a row saying 1 could mean either. A row
                // saying 01 has been matched exactly before this.
                if (loose->second.count > 1)
                    return refused(row, ImportRefusal::RoomNumberAmbiguous);
                row.room = looseRoom = loose->second.room;
            }
        }
        // A room that an earlier accepted row adds is found by its key, so rows saying 12 and 012
        // share one new room.
        const auto newRoom = row.room ? m_newRooms.end() : m_newRooms.find(numberKey(roomNumber));
        // Where there is a name column, its cell must be filled even for a known room. Without the
        // column a known room keeps its name, but a new one would have none.
        if (has(CsvColumn::RoomName) ? isBlank(cell(source, CsvColumn::RoomName)) : row.room == 0)
            return refused(row, ImportRefusal::NoRoomName);

        // Item cells of blanks alone are no item: the row stands for its room.
        row.roomOnly = std::all_of(std::begin(kItemColumns), std::end(kItemColumns),
                                   [&](CsvColumn column) { return isBlank(cell(source, column)); });
        // The room's attributes as they stand before this row: the database's, or those of the row adding it.
        for (int a = 1; a < 4; ++a) {
            const CsvColumn column = kRoomColumns[a];
            if (!has(column) || (row.room == 0 && newRoom == m_newRooms.end()))
                continue;
            // A room of the database is compared with the database alone, not with what earlier
            // rows would make of it.
            const std::string_view before = row.room
                ? std::string_view(m_rooms[row.room - 1].attribute(attributeName(kAllAttributes[a])).value())
                : cell(table.rows()[newRoom->second.tableRow], column);
            if (before != cell(source, column))
                row.roomChanges |= attributeBit(kAllAttributes[a]);
        }

        std::uint32_t claimed = 0;
        bool matched = false;
        std::string_view newKey;
        if (!row.roomOnly) {
            const std::string_view number = cell(source, CsvColumn::Number);
            if (isBlank(number))
                return refused(row, ImportRefusal::NoNumber);
            if (has(CsvColumn::Name) && isBlank(cell(source, CsvColumn::Name)))
                return refused(row, ImportRefusal::NoName);
            const auto exact = m_exact.find(number);
            const bool digits = allDigits(number);
            // The loose map is asked only when there is no exact match, so a row saying 7 takes
            // item 7 even if there is an item 007 too.
            const auto loose
                = exact == m_exact.end() && digits ? m_loose.find(withoutLeadingZeros(number)) : m_loose.end();
            if (exact != m_exact.end() || loose != m_loose.end()) {
                const ItemMatch& match = exact != m_exact.end() ? exact->second : loose->second;
                if (match.count > 1)
                    return refused(row, ImportRefusal::NumberAmbiguous);
                // An item can be taken by one row only. With item 007 alone, rows saying 007 and 7
                // both reach it, and the second is refused.
                if (m_claimed[match.index])
                    return refused(row, ImportRefusal::NumberRepeated);
                matched = true;
                claimed = match.index;
                if (exact == m_exact.end())
                    row.group = ImportGroup::SameItem;
            } else {
                // No item of the database matches, so only earlier new rows can clash: 0042 after
                // a new 42 is a repeat.
                newKey = numberKey(number);
                if (m_newNumbers.contains(newKey))
                    return refused(row, ImportRefusal::NumberRepeated);
                // A new item needs a name, and without the column there is none to give it.
                if (!has(CsvColumn::Name))
                    return refused(row, ImportRefusal::NoName);
            }
        }

        // Accepted: the row takes its number and, for a new room, becomes the row that adds it.
        if (row.room == 0 && newRoom == m_newRooms.end()) {
            // The difference of the addresses is the row's index in the table. Later rows of this
            // room compare their room cells with that row.
            m_newRooms.emplace(numberKey(roomNumber),
                               NewRoom{static_cast<std::uint32_t>(&source - table.rows().data())});
            row.addsRoom = true;
        }
        if (looseRoom) {
            // The room keeps its number, and the preview shows it as the database has it.
            m_plan.m_keptNumbers.emplace_back(m_rooms[looseRoom - 1].attribute("number").value());
            // One more than the index of the number just added, so that 0 can mean that none was
            // kept.
            row.keptRoomNumber = static_cast<std::uint32_t>(m_plan.m_keptNumbers.size());
        }
        if (row.roomOnly) {
            row.group = row.addsRoom ? ImportGroup::New
                : row.roomChanges    ? ImportGroup::Changed
                                     : ImportGroup::Identical;
            return row;
        }
        if (!matched) {
            m_newNumbers.insert(newKey, static_cast<std::uint32_t>(&source - table.rows().data()));
            row.group = ImportGroup::New;
            return row;
        }
        m_claimed[claimed] = true;
        const ItemEntry& item = m_items[claimed];
        row.itemRoom = item.room;
        row.item = item.position;
        // A row for a new room still has room 0 here, which differs from the item's 1-based room,
        // so it counts as a move.
        row.move = row.room != item.room;
        for (int a = 0; a < 4; ++a) {
            if (a == 0 && row.group == ImportGroup::SameItem)
                continue; // the number stays as the database has it
            const CsvColumn column = kItemColumns[a];
            if (has(column) && cell(source, column) != item.element.attribute(attributeName(kAllAttributes[a])).value())
                row.itemChanges |= attributeBit(kAllAttributes[a]);
        }
        // Changes of the room count too: a row is not identical if only its room description
        // differs.
        const bool changes = row.itemChanges || row.roomChanges || row.move;
        if (row.group == ImportGroup::SameItem) {
            m_plan.m_keptNumbers.emplace_back(item.element.attribute("number").value());
            row.keptNumber = static_cast<std::uint32_t>(m_plan.m_keptNumbers.size());
            // A row that would change nothing of the item it is taken for leaves no doubt to settle.
            if (!changes)
                row.group = ImportGroup::Identical;
            return row;
        }
        row.group = changes ? ImportGroup::Changed : ImportGroup::Identical;
        return row;
    }

    ImportPlan m_plan;
    // Room k stands at index k - 1, with empty elements where a position has no room.
    std::vector<Element> m_rooms;
    // The items of all rooms in one list. ItemMatch::index and m_claimed both refer to places in
    // it.
    std::vector<ItemEntry> m_items;
    std::vector<bool> m_claimed;
    std::unordered_map<std::string_view, int> m_roomByNumber;
    std::unordered_map<std::string_view, RoomMatch> m_roomLoose; // all-digit numbers without their leading zeros
    std::unordered_map<std::string_view, ItemMatch> m_exact;
    std::unordered_map<std::string_view, ItemMatch> m_loose;
    std::unordered_map<std::string_view, NewRoom> m_newRooms;
    NewNumbers m_newNumbers;
};

// An item matched without its leading zeros gives the number of the database, such as 007 where
// the table says 7. Other values come from the row's cells.
std::string_view ImportPlan::itemValue(const ImportRow& row, Attribute attribute) const
{
    if (attribute == Attribute::Number && row.keptNumber)
        return m_keptNumbers[row.keptNumber - 1];
    return m_table->cell(m_table->rows()[row.tableRow], kItemColumns[static_cast<int>(attribute)]);
}

std::string_view ImportPlan::roomValue(const ImportRow& row, Attribute attribute) const
{
    if (attribute == Attribute::Number && row.keptRoomNumber)
        return m_keptNumbers[row.keptRoomNumber - 1];
    return m_table->cell(m_table->rows()[row.tableRow], kRoomColumns[static_cast<int>(attribute)]);
}

// One flag for each plan row, in the same order, as applyImport() expects.
std::vector<bool> ImportPlan::defaultSelection() const
{
    std::vector<bool> selection(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        selection[i] = tickable(m_rows[i].group);
    return selection;
}

namespace {

// Carries out rows one at a time while the planned positions stay valid: new and moved items go to
// the end of their rooms, and a moved item's old element stays in place until closeGaps(), which
// has to follow the last row.
class ImportApplier
{
public:
    ImportApplier(InventoryDatabase& database, const ImportPlan& plan)
        : m_database(database)
        , m_plan(plan)
    {
        m_database.positionalChildren(m_database.root(), "room", m_rooms);
        // These lists run parallel to m_rooms and have to grow with it, as addRoom() sees to.
        m_itemCounts.assign(m_rooms.size(), -1);
        m_items.resize(m_rooms.size());
        m_removed.resize(m_rooms.size());
    }

    void apply(const ImportRow& row, ImportSummary& summary)
    {
        int room = row.room;
        if (room == 0) {
            // The plan leaves the room at 0 for rows of a new room. The first of them to be
            // applied adds it, even if another was planned to but is not selected; the rest find
            // it by key.
            const std::string number(numberKey(m_plan.roomValue(row, Attribute::Number)));
            const auto found = m_newRooms.find(number);
            if (found != m_newRooms.end()) {
                room = found->second;
            } else {
                room = addRoom(row);
                m_newRooms.emplace(number, room);
                ++summary.roomsAdded;
            }
        }
        // A row that has just added its room wrote the room values with it. It can still carry
        // roomChanges, found against an earlier row that was not selected.
        if (room != 0 && row.roomChanges && !m_justAdded) {
            for (int a = 1; a < 4; ++a) {
                if (row.roomChanges & attributeBit(kAllAttributes[a]))
                    m_database.setAttribute(m_rooms[room - 1], kAllAttributes[a],
                                            std::string(m_plan.roomValue(row, kAllAttributes[a])));
            }
            // insert() succeeds once per room, so three rows changing one room count as one
            // change. Rooms that this import added are not counted as changed.
            if (m_changedRooms.insert(room).second && row.room != 0)
                ++summary.roomsChanged;
        }
        m_justAdded = false;
        if (row.roomOnly)
            return;

        if (row.itemRoom == 0) {
            const Element item = appendItem(room);
            for (Attribute attribute : kAllAttributes)
                m_database.setAttribute(item, attribute, std::string(m_plan.itemValue(row, attribute)));
            ++summary.itemsAdded;
            return;
        }
        Element item = itemAt(row.itemRoom, row.item);
        if (row.move) {
            const Element moved = appendItem(room);
            // The copy brings along the values that the row does not change; the row's own changes
            // are then written to the copy.
            m_database.copyFourAttributes(moved, item);
            m_removed[row.itemRoom - 1].push_back(row.item);
            item = moved;
            ++summary.itemsMoved;
        }
        for (Attribute attribute : kAllAttributes) {
            if (row.itemChanges & attributeBit(attribute))
                m_database.setAttribute(item, attribute, std::string(m_plan.itemValue(row, attribute)));
        }
        if (row.itemChanges)
            ++summary.itemsChanged;
    }

    // Items that moved away leave their rooms in one pass per room: the following items take the places, as
    // removing one item at a time would leave them, and the last elements go.
    void closeGaps()
    {
        for (std::size_t k = 0; k < m_removed.size(); ++k) {
            std::vector<int>& removed = m_removed[k];
            if (removed.empty())
                continue;
            // Positions were noted in table order, but the pass below compares them one after
            // another and needs them ascending.
            std::sort(removed.begin(), removed.end());
            std::vector<Element> items;
            // Fetched anew, because items may have been appended after m_items was filled.
            m_database.positionalChildren(m_rooms[k], "object", items);
            std::size_t next = 0;
            std::size_t kept = 0;
            // Of five items with 2 and 4 gone, item 3 is copied to place 2 and item 5 to place 3;
            // then object5 and object4 are removed. `kept` never passes i, so no values are
            // overwritten before they are read.
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (next < removed.size() && removed[next] == static_cast<int>(i) + 1) {
                    ++next;
                    continue;
                }
                if (kept != i)
                    m_database.copyFourAttributes(items[kept], items[i]);
                ++kept;
            }
            for (std::size_t position = items.size(); position > kept; --position)
                m_database.removeChild(m_rooms[k], "object" + std::to_string(position));
        }
    }

private:
    // Returns the new room's 1-based position. Its item count starts at 0 instead of -1, so the
    // first item becomes object1 without counting.
    int addRoom(const ImportRow& row)
    {
        const Element room = m_database.appendRoom(static_cast<int>(m_rooms.size()) + 1);
        for (Attribute attribute : kAllAttributes)
            m_database.setAttribute(room, attribute, std::string(m_plan.roomValue(row, attribute)));
        m_rooms.push_back(room);
        m_itemCounts.push_back(0);
        m_items.emplace_back();
        m_removed.emplace_back();
        m_justAdded = true;
        return static_cast<int>(m_rooms.size());
    }

    // Counts the children once and then keeps the number itself: a room with 12 gets object13,
    // then object14. This holds because nothing is removed before closeGaps().
    Element appendItem(int room)
    {
        int& count = m_itemCounts[room - 1];
        if (count < 0)
            count = InventoryDatabase::childCount(m_rooms[room - 1]);
        return m_database.appendChild(m_rooms[room - 1], "object" + std::to_string(++count));
    }

    // The position is the planned one. Items appended before the list is fetched only lengthen it
    // at the end, so the index still fits.
    Element itemAt(int room, int position)
    {
        std::vector<Element>& items = m_items[room - 1];
        if (items.empty())
            m_database.positionalChildren(m_rooms[room - 1], "object", items);
        return items[position - 1];
    }

    InventoryDatabase& m_database;
    const ImportPlan& m_plan;
    std::vector<Element> m_rooms;
    std::vector<int> m_itemCounts; // -1 until counted
    std::vector<std::vector<Element>> m_items; // the items each room had before, fetched when first needed
    std::vector<std::vector<int>> m_removed; // positions that moved away, per room
    std::unordered_map<std::string, int> m_newRooms;
    std::unordered_set<int> m_changedRooms;
    // Set by addRoom() and cleared by apply() within the same row, so it never reaches the next
    // one.
    bool m_justAdded = false;
};

} // namespace

ImportSummary applyImport(InventoryDatabase& database, const ImportPlan& plan, const std::vector<bool>& selection)
{
    // Both checks throw before anything in the database is touched.
    if (database.changeCount() != plan.databaseChange())
        throw std::logic_error("the database changed after the import was planned");
    if (selection.size() != plan.rows().size())
        throw std::logic_error("the selection does not fit the import plan");
    ImportSummary summary;
    ImportApplier applier(database, plan);
    for (std::size_t i = 0; i < plan.rows().size(); ++i) {
        const ImportRow& row = plan.rows()[i];
        // Selecting a row is not enough: one whose group is not tickable is passed over all the
        // same.
        if (selection[i] && ImportPlan::tickable(row.group))
            applier.apply(row, summary);
    }
    applier.closeGaps();
    return summary;
}

// The plan shares ownership of the table, because applying reads the values from its cells.
ImportPlan planImport(const InventoryDatabase& database, std::shared_ptr<const SheetTable> table,
                      const SpreadsheetProgress& progress)
{
    return ImportPlanner(database, std::move(table)).run(progress);
}

} // namespace vorsel
