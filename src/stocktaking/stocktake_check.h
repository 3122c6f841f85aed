#pragma once

#include "document/inventory_database.h"
#include "stocktaking/stocktake.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorsel {

enum class ItemState { NotScanned, Found, FoundInAnotherRoom, Surplus, Missing };
constexpr int kItemStateCount = 5;

// Every item of a database by its inventory number, so that a scan finds its item without a walk over the tree: the
// items sorted by a hash of their numbers, searched by halving.
class InventoryNumberIndex
{
public:
    void clear();
    // Adds an item carrying `number`, which must stay where it is as long as the index is used. Items are added in
    // the database's order; nothing is found until build().
    void add(Element item, std::string_view number);
    // Sorts what was added.
    void build();
    // Of the items carrying exactly `number`, the first added; null when there is none.
    Element first(std::string_view number) const;
    std::size_t size() const { return m_items.size(); }

private:
    // The hash of an item's number in the high half, the item's place in m_items in the low half: sorted, the items
    // of one hash stand together in the order they were added.
    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint64_t> m_scratch;
    std::vector<Element> m_items;
};

// One line of the stocktake's list.
struct StocktakeLine
{
    ItemState state = ItemState::NotScanned;
    // One of the scope's items. The others are items of other rooms found here, and numbers the database lacks.
    bool expected = true;
    Element item; // null for a number the database lacks
    int scan = -1; // the scan that marked it, -1 when none did
};

struct ScanOutcome
{
    enum class Kind {
        Found,
        FoundInAnotherRoom,
        Surplus,
        Duplicate, // scanned before: not counted again
        NotInStocktake, // an item of another person in its own room: nothing to do with this stocktake
        Finished, // the stocktake is finished and takes no scans
        NoRoom, // no room is being checked
        Empty,
    };
    Kind kind = Kind::Empty;
    std::string number; // the number matched, or the text as scanned when none matched
    bool repaired = false; // matched only with the keyboard layout swapped
    int line = -1; // the line it marked, added, or (for a duplicate) marked before
    Element item; // the item the number belongs to, if any
};

// A stocktake under way over a database: its list of lines worked out from the database as it is now and the scans
// taken so far. Every change is handed to `persist`, at once or, with deferred persisting, at the next commit(); when
// persist throws, the change is taken back (lines and all) and the exception goes on, so that no change is kept in
// memory that is not kept by persist.
//
// Elements are read from the database, never changed. After the database changed, refresh() (or refreshIfChanged())
// must run before the elements are used again; the operations below run refreshIfChanged() themselves.
class StocktakeCheck
{
public:
    using Persist = std::function<void(const Stocktake&)>;

    StocktakeCheck(const InventoryDatabase& database, Stocktake stocktake, Persist persist);

    const Stocktake& stocktake() const { return m_stocktake; }
    const InventoryDatabase& database() const { return m_database; }

    // Works everything out again from the database as it is now.
    void refresh();
    // refresh() when the database changed since the last one.
    void refreshIfChanged();
    // Whether the database changed since the last refresh, so that the lines' elements must not be read.
    bool isStale() const { return m_database.changeCount() != m_changeCount; }
    // Counts the refreshes: whoever keeps positions of lines must take them anew when it moves.
    std::uint64_t generation() const { return m_generation; }

    const std::vector<StocktakeLine>& lines() const { return m_lines; }
    int count(ItemState state) const { return m_counts[static_cast<int>(state)]; }
    // Lines of the scope's own items; the others come after them.
    int expectedCount() const { return m_expectedCount; }

    // The rooms that may be chosen as the room being checked, in the database's order: the scope's rooms, or for a
    // person the rooms holding their items and the rooms they are responsible for.
    const std::vector<Element>& rooms() const { return m_rooms; }
    // The room being checked, or a null element when it is not in the database (any more).
    Element checkedRoom() const;
    void setCheckedRoom(Element room);

    // A scan of `text`, taken in the room being checked at `time`. Only a scan that counts is kept.
    ScanOutcome scan(const std::string& text, const std::string& time);
    // Marks an expected line found by hand. False when the line is not an expected one still to be scanned, or its
    // item has no number to keep the mark under.
    bool tick(int line, const std::string& time);
    // Takes the last scan back; false when there is none or the stocktake is finished.
    bool undoLastScan();
    // What is still not scanned becomes missing; no scan is taken after it.
    void finish(const std::string& time);

    // With deferred persisting, a change waits for commit(), so that it can be shown first; at most one waits, since
    // the next change commits the one before it.
    void setDeferredPersist(bool deferred) { m_deferred = deferred; }
    // Persists the change that waits, if any; when persist throws, the change is taken back and the exception goes on.
    void commit();
    bool hasUncommittedChange() const { return bool(m_revert); }

    // The room in the database that `room` names: the first with the same number and name, else the first with the
    // same number (it may have been renamed), else null.
    Element resolveRoom(const StocktakeRoom& room) const;
    static StocktakeRoom roomOf(Element room);
    // The scan that marked a line, or nullptr; the room it was found in, when that is in the database.
    const StocktakeScan* scanOf(const StocktakeLine& line) const;
    Element foundRoom(const StocktakeLine& line) const;

private:
    void applyScans();
    void placeScan(int scanIndex);
    void recount();
    ItemState stateOf(Element item, const StocktakeScan& scan) const;
    // Records how to take back the change just made, and persists it unless persisting is deferred.
    void changed(std::function<void()> revert);
    bool known(const std::string& number) const;
    // The line of the scope's first item of this number, or -1.
    int expectedLine(std::string_view number) const;

    const InventoryDatabase& m_database;
    Stocktake m_stocktake;
    Persist m_persist;
    std::uint64_t m_changeCount = 0;
    std::uint64_t m_generation = 0;
    bool m_refreshed = false;
    bool m_deferred = false;
    std::function<void()> m_revert; // takes back the change that waits for its commit

    InventoryNumberIndex m_index;
    std::unordered_map<std::string_view, std::vector<Element>> m_roomsByNumber; // in the database's order
    std::vector<Element> m_rooms;
    std::vector<StocktakeLine> m_lines;
    int m_expectedCount = 0;
    // The scope's lines by number; several lines only when the database holds a number twice.
    std::unordered_multimap<std::string_view, int> m_expectedByNumber;
    std::unordered_map<std::string, int> m_scanByNumber;
    std::array<int, kItemStateCount> m_counts{};
};

} // namespace vorsel
