/*
 * Compares the scans of a stocktake with the database to give each item a state, and takes new
 * scans, ticks, undo and the finish. refresh() reads the rooms and items into an index and a list
 * of expected lines, and applyScans() lays the recorded scans over it; lines for scans of
 * unexpected numbers stand behind the expected ones. A changing method first brings the lists up
 * to date and commits what is pending, then edits the stocktake and hands changed() the way back.
 * If saving throws, that way back is taken and the exception goes on to the caller.
 */
#include "stocktaking/stocktake_check.h"

#include "document/responsible_person.h"
#include "stocktaking/keyboard_layout.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace vorsel {

namespace {

// Cut to 32 bits to fit the upper half of an index key. Different numbers can share a hash, so a
// match must still be confirmed by comparing the numbers.
std::uint32_t hashOf(std::string_view number)
{
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(number));
}

// The view points into the document's own text and copies nothing. An item without the attribute
// gives an empty number.
std::string_view numberOf(Element element)
{
    return element.attribute("number").value();
}

std::string_view nameOf(Element element)
{
    return element.attribute("name").value();
}

} // namespace

// ---- InventoryNumberIndex ----

void InventoryNumberIndex::clear()
{
    m_keys.clear();
    m_items.clear();
}

// Packs the hash into the upper 32 bits and the item's position into the lower: the third item,
// with hash 0x1234ABCD, gets the key 0x1234ABCD00000002. build() must run after the last add,
// because first() searches sorted keys.
void InventoryNumberIndex::add(Element item, std::string_view number)
{
    m_keys.push_back(std::uint64_t(hashOf(number)) << 32 | std::uint32_t(m_items.size()));
    m_items.push_back(item);
}

void InventoryNumberIndex::build()
{
    // A radix sort by the hash, a byte at a time from the lowest: each pass keeps the order of the one before, and the
    // items were added in order, so the items of one hash stay in the database's order. A million numbers take a few
    // sequential passes instead of a million scattered writes.
    m_scratch.resize(m_keys.size());
    // Four passes cover the hash bytes alone; the positions in the lower half already ascend.
    for (int shift = 32; shift < 64; shift += 8) {
        // Counted one place higher, so that after the summing below counts[b] is where byte b
        // starts. With three keys of byte 0 and two of byte 1, counts[1] becomes 3, and the keys
        // of byte 1 go to places 3 and 4.
        std::size_t counts[257] = {};
        for (const std::uint64_t key : m_keys)
            ++counts[((key >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (const std::uint64_t key : m_keys)
            m_scratch[counts[(key >> shift) & 0xFF]++] = key;
        // Puts this pass's result back into m_keys, where the next pass and first() read it.
        m_keys.swap(m_scratch);
    }
}

// Finds the first item in database order that carries the number, or a null element. With the
// lower half zero, the search lands on the first key of this hash; the loop then steps over other
// numbers that share it.
Element InventoryNumberIndex::first(std::string_view number) const
{
    const std::uint64_t hash = std::uint64_t(hashOf(number)) << 32;
    for (auto it = std::lower_bound(m_keys.begin(), m_keys.end(), hash);
         it != m_keys.end() && (*it >> 32) == hash >> 32; ++it) {
        const Element item = m_items[*it & 0xFFFFFFFFu];
        if (numberOf(item) == number)
            return item;
    }
    return Element();
}

// ---- StocktakeCheck ----

StocktakeCheck::StocktakeCheck(const InventoryDatabase& database, Stocktake stocktake, Persist persist)
    : m_database(database)
    , m_stocktake(std::move(stocktake))
    , m_persist(std::move(persist))
{
    refresh();
}

// The lists hold elements of the document, so after a change to the database they must be rebuilt
// before they are used.
void StocktakeCheck::refreshIfChanged()
{
    if (!m_refreshed || m_database.changeCount() != m_changeCount)
        refresh();
}

void StocktakeCheck::refresh()
{
    m_index.clear();
    m_roomsByNumber.clear();
    m_rooms.clear();
    m_lines.clear();
    m_expectedByNumber.clear();
    m_changeCount = m_database.changeCount();
    ++m_generation;
    m_refreshed = true;
    if (!m_database.isLoaded()) {
        applyScans();
        return;
    }

    // Entries can be null, which is why the loops below test each one. Positions are kept so that
    // inScope[r] belongs to rooms[r].
    const std::vector<Element> rooms = m_database.existingPositionalChildren(m_database.root(), "room");
    for (Element room : rooms) {
        // Several rooms may share a number; they are kept in database order, and resolveRoom
        // chooses among them.
        if (room)
            m_roomsByNumber[numberOf(room)].push_back(room);
    }

    const StocktakeScope& scope = m_stocktake.scope;
    const bool byPerson = scope.kind == StocktakeScope::Kind::Person;
    std::vector<bool> inScope(rooms.size(), false);
    if (!byPerson) {
        // Every room with the same number and name is taken. Failing that, the number alone
        // decides: a wanted 12 "Lab" still takes in 12 "Chemistry". Without a number this second
        // step is left out, as it would take in all rooms that have none.
        for (const StocktakeRoom& wanted : scope.rooms) {
            bool exact = false;
            for (std::size_t r = 0; r < rooms.size(); ++r) {
                if (rooms[r] && numberOf(rooms[r]) == wanted.number && nameOf(rooms[r]) == wanted.name) {
                    inScope[r] = true;
                    exact = true;
                }
            }
            // A room renamed since the stocktake began is still the room of its number.
            if (!exact && !wanted.number.empty()) {
                for (std::size_t r = 0; r < rooms.size(); ++r) {
                    if (rooms[r] && numberOf(rooms[r]) == wanted.number)
                        inScope[r] = true;
                }
            }
        }
    }

    const std::string_view person = scope.person;
    std::vector<Element> items;
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        const Element room = rooms[r];
        if (!room)
            continue;
        // In a person's stocktake a room is offered if it is that person's own or, further down,
        // if it holds one of the items. An empty person matches nothing; otherwise rooms without a
        // person would count as matches.
        bool offered = inScope[r] || (byPerson && !person.empty() && room.attribute("person").value() == person);
        items = m_database.existingPositionalChildren(room, "object");
        for (Element item : items) {
            if (!item)
                continue;
            // The number and the person in one walk over the item's attributes, the first of each name counting.
            const char* number = nullptr;
            const char* itemPerson = nullptr;
            for (pugi::xml_attribute attribute = item.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                const char* name = attribute.name();
                if (!number && name[0] == 'n' && std::strcmp(name, "number") == 0)
                    number = attribute.value();
                else if (!itemPerson && name[0] == 'p' && std::strcmp(name, "person") == 0)
                    itemPerson = attribute.value();
            }
            // Items outside the scope are indexed too, so that a scan of one can be told from a
            // surplus number.
            m_index.add(item, number ? number : "");
            if (inScope[r]
                || (byPerson && !person.empty() && answeringPerson(itemPerson ? itemPerson : "", room) == person)) {
                // Stores the position the line is about to get, so it must come before the
                // push_back.
                m_expectedByNumber.emplace(number ? number : "", static_cast<int>(m_lines.size()));
                m_lines.push_back({ItemState::NotScanned, true, item, -1});
                offered = true;
            }
        }
        if (offered)
            m_rooms.push_back(room);
    }
    // Must come before applyScans(), which looks numbers up in the index.
    m_index.build();
    m_expectedCount = static_cast<int>(m_lines.size());
    applyScans();
}

// Works the states out afresh from the recorded scans, so it can be run after any edit: it drops
// the lines added for earlier scans, resets the expected ones and places each scan again in order.
void StocktakeCheck::applyScans()
{
    m_lines.resize(m_expectedCount);
    // Finishing is what turns an item that was not scanned into a missing one.
    const ItemState unscanned = m_stocktake.isFinished() ? ItemState::Missing : ItemState::NotScanned;
    for (StocktakeLine& line : m_lines) {
        line.state = unscanned;
        line.scan = -1;
    }
    m_scanByNumber.clear();
    for (int i = 0; i < static_cast<int>(m_stocktake.scans.size()); ++i)
        placeScan(i);
    recount();
}

// Ties one scan to its lines. An expected number marks all lines that carry it, so one scan covers
// items that share a number; any other number adds exactly one line at the end, which scan()
// relies on.
void StocktakeCheck::placeScan(int scanIndex)
{
    const StocktakeScan& scan = m_stocktake.scans[scanIndex];
    m_scanByNumber[scan.number] = scanIndex;
    const auto [first, last] = m_expectedByNumber.equal_range(scan.number);
    if (first != last) {
        for (auto it = first; it != last; ++it) {
            StocktakeLine& line = m_lines[it->second];
            line.scan = scanIndex;
            line.state = stateOf(line.item, scan);
        }
        return;
    }
    const Element item = m_index.first(scan.number);
    if (!item) {
        m_lines.push_back({ItemState::Surplus, false, Element(), scanIndex});
        return;
    }
    // An item from outside the scope is found in another room, or, once moved to where it was found, simply found.
    m_lines.push_back({stateOf(item, scan), false, item, scanIndex});
}

// Judges by where the item stands in the database now, not by the stored verdict: an item scanned
// in room 5 and later moved there becomes Found. A tick by hand counts as found wherever the item
// is, and a room that no longer resolves gives FoundInAnotherRoom.
ItemState StocktakeCheck::stateOf(Element item, const StocktakeScan& scan) const
{
    if (scan.byHand)
        return ItemState::Found;
    const Element room = resolveRoom(scan.room);
    return room && item.parent() == room ? ItemState::Found : ItemState::FoundInAnotherRoom;
}

void StocktakeCheck::recount()
{
    m_counts.fill(0);
    for (const StocktakeLine& line : m_lines)
        ++m_counts[static_cast<int>(line.state)];
}

// Prefers the room with both number and name, then falls back to the first room of that number. A
// room without a number is found by its exact name only, because the number says nothing about
// which one is meant.
Element StocktakeCheck::resolveRoom(const StocktakeRoom& wanted) const
{
    const auto rooms = m_roomsByNumber.find(wanted.number);
    if (rooms == m_roomsByNumber.end())
        return Element();
    for (Element room : rooms->second) {
        if (nameOf(room) == wanted.name)
            return room;
    }
    return wanted.number.empty() ? Element() : rooms->second.front();
}

StocktakeRoom StocktakeCheck::roomOf(Element room)
{
    return {std::string(numberOf(room)), std::string(nameOf(room))};
}

Element StocktakeCheck::checkedRoom() const
{
    return m_stocktake.checkedRoom ? resolveRoom(*m_stocktake.checkedRoom) : Element();
}

// The pointer leads into the stocktake's scans and must not be kept across a change to them.
const StocktakeScan* StocktakeCheck::scanOf(const StocktakeLine& line) const
{
    return line.scan < 0 ? nullptr : &m_stocktake.scans[line.scan];
}

Element StocktakeCheck::foundRoom(const StocktakeLine& line) const
{
    const StocktakeScan* scan = scanOf(line);
    return scan ? resolveRoom(scan->room) : Element();
}

// Remembers how to take back the change just made and saves at once unless saving is deferred.
// There is place for one way back only, so callers commit() before they edit; otherwise an earlier
// unsaved change could no longer be undone.
void StocktakeCheck::changed(std::function<void()> revert)
{
    m_revert = [this, revert = std::move(revert)] {
        revert();
        applyScans();
    };
    if (!m_deferred)
        commit();
}

// Saves the pending change, or does nothing when there is none. On failure the stocktake and its
// lines return to how they were before that change, and the exception is passed on.
void StocktakeCheck::commit()
{
    if (!m_revert)
        return;
    try {
        m_persist(m_stocktake);
    } catch (...) {
        const std::function<void()> revert = std::move(m_revert);
        // A moved-from function is in no specified state, so it is emptied explicitly; the change
        // then no longer counts as pending, even if reverting throws.
        m_revert = nullptr;
        revert();
        throw;
    }
    m_revert = nullptr;
}

void StocktakeCheck::setCheckedRoom(Element room)
{
    refreshIfChanged();
    commit();
    const std::optional<StocktakeRoom> before = m_stocktake.checkedRoom;
    m_stocktake.checkedRoom = roomOf(room);
    // The same number and name again is no change, so nothing is saved.
    if (before == m_stocktake.checkedRoom)
        return;
    changed([this, before] { m_stocktake.checkedRoom = before; });
}

int StocktakeCheck::expectedLine(std::string_view number) const
{
    // The lookup promises no order among lines of one number, so the smallest position is taken,
    // which is the first in the list. The result is -1 when the number is not expected.
    int line = -1;
    const auto [first, last] = m_expectedByNumber.equal_range(number);
    for (auto it = first; it != last; ++it)
        line = line < 0 ? it->second : std::min(line, it->second);
    return line;
}

bool StocktakeCheck::known(const std::string& number) const
{
    // Every item is in the index, the scope's own among them.
    return m_index.first(number);
}

// Takes one code for the checked room. Empty text, a finished stocktake, no checked room, a
// repeated number and an item outside the scope that already stands in the checked room are
// answered without recording anything. A failed save throws, either from the earlier change or
// from this one.
ScanOutcome StocktakeCheck::scan(const std::string& text, const std::string& time)
{
    refreshIfChanged();
    commit();
    ScanOutcome outcome;
    outcome.number = text;
    if (text.empty())
        return outcome;
    if (m_stocktake.isFinished()) {
        outcome.kind = ScanOutcome::Kind::Finished;
        return outcome;
    }
    const Element checked = checkedRoom();
    if (!checked) {
        outcome.kind = ScanOutcome::Kind::NoRoom;
        return outcome;
    }
    // The other keyboard layout is tried only for an unknown text and accepted only if it gives a
    // known number. A code unknown in both is kept as it was scanned.
    if (!known(text)) {
        const QString other = otherKeyboardLayout(QString::fromStdString(text));
        if (!other.isNull() && known(other.toStdString())) {
            outcome.number = other.toStdString();
            outcome.repaired = true;
        }
    }
    const std::string& number = outcome.number;

    // Looked up after the repair, so that one label read under two layouts counts as a duplicate.
    const auto scanned = m_scanByNumber.find(number);
    if (scanned != m_scanByNumber.end()) {
        outcome.kind = ScanOutcome::Kind::Duplicate;
        // Where several items share the number, the first of their lines is reported.
        for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
            if (m_lines[i].scan == scanned->second) {
                outcome.line = i;
                outcome.item = m_lines[i].item;
                break;
            }
        }
        return outcome;
    }

    StocktakeScan scan;
    scan.number = number;
    scan.time = time;
    scan.room = roomOf(checked);
    const int line = expectedLine(number);
    if (line >= 0) {
        outcome.item = m_lines[line].item;
        scan.verdict
            = outcome.item.parent() == checked ? StocktakeScan::Verdict::Found : StocktakeScan::Verdict::OtherRoom;
    } else if ((outcome.item = m_index.first(number))) {
        // The item is where it belongs but is not part of this stocktake, such as another person's
        // item in a person's stocktake. The caller gets the item, and no scan is recorded.
        if (outcome.item.parent() == checked) {
            outcome.kind = ScanOutcome::Kind::NotInStocktake;
            return outcome;
        }
        scan.verdict = StocktakeScan::Verdict::OtherRoom;
    } else {
        scan.verdict = StocktakeScan::Verdict::Surplus;
    }

    m_stocktake.scans.push_back(std::move(scan));
    placeScan(static_cast<int>(m_stocktake.scans.size()) - 1);
    recount();

    // An unexpected number has just had its line added at the end by placeScan.
    outcome.line = line >= 0 ? line : static_cast<int>(m_lines.size()) - 1;
    const ItemState state = m_lines[outcome.line].state;
    // Removing the last scan is enough, since commit() runs before the next edit and this scan is
    // therefore still the last.
    changed([this] { m_stocktake.scans.pop_back(); });
    switch (state) {
    case ItemState::Found:
        outcome.kind = ScanOutcome::Kind::Found;
        break;
    case ItemState::Surplus:
        outcome.kind = ScanOutcome::Kind::Surplus;
        break;
    default:
        outcome.kind = ScanOutcome::Kind::FoundInAnotherRoom;
        break;
    }
    return outcome;
}

// Marks an expected item as found without a scanner. Lines added by scans lie at m_expectedCount
// or above and cannot be ticked, nor can anything once the stocktake is finished.
bool StocktakeCheck::tick(int lineIndex, const std::string& time)
{
    refreshIfChanged();
    commit();
    if (m_stocktake.isFinished() || lineIndex < 0 || lineIndex >= m_expectedCount)
        return false;
    const StocktakeLine& line = m_lines[lineIndex];
    const std::string number(numberOf(line.item));
    // An item without a number cannot be ticked, because a scan names its item by number alone.
    if (line.scan >= 0 || number.empty() || m_scanByNumber.count(number))
        return false;
    StocktakeScan scan;
    scan.number = number;
    scan.time = time;
    scan.byHand = true;
    // The item's own room is recorded, not the checked one, so ticking works with no room being
    // checked.
    scan.room = roomOf(line.item.parent());
    m_stocktake.scans.push_back(std::move(scan));
    placeScan(static_cast<int>(m_stocktake.scans.size()) - 1);
    recount();
    changed([this] { m_stocktake.scans.pop_back(); });
    return true;
}

// Takes back the latest entry, whether scanned or ticked. All scans are placed again, because the
// entry may have added a line or marked several.
bool StocktakeCheck::undoLastScan()
{
    refreshIfChanged();
    commit();
    if (m_stocktake.isFinished() || m_stocktake.scans.empty())
        return false;
    StocktakeScan last = std::move(m_stocktake.scans.back());
    m_stocktake.scans.pop_back();
    applyScans();
    // The scan is captured by value, as saving may be deferred until after this function has
    // returned.
    changed([this, last] { m_stocktake.scans.push_back(last); });
    return true;
}

// Closes the stocktake; scan, tick and undo refuse from then on. The time must not be empty, since
// isFinished() tests just that.
void StocktakeCheck::finish(const std::string& time)
{
    refreshIfChanged();
    commit();
    if (m_stocktake.isFinished())
        return;
    m_stocktake.finished = time;
    // Runs after the time is set, because the state of unscanned lines depends on it.
    applyScans();
    changed([this] { m_stocktake.finished.clear(); });
}

} // namespace vorsel
