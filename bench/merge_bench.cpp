/*
 * Times a three-way merge of two edited versions of one generated database, once with changes that
 * keep apart and once with a clash on every item. runMergeBench generates the base, serializes it,
 * and loads each version from that text, so a version differs from the base only by its edits.
 * editMine and editTheirs then apply their changes, and measure runs the merge repeatedly on fresh
 * copies. Each outcome is verified before its time is reported, so a fast but wrong merge ends in
 * an error.
 */
#include "merge_bench.h"

#include "database_generator.h"

#include "document/inventory_database.h"
#include "document/version_merge.h"
#include "editing/item_removal.h"
#include "editing/room_removal.h"
#include "move/item_moves.h"
#include "sorting/ordering.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#ifndef VORSEL_BENCH_BUILD_TYPE
// Used when the build system passes no name; it appears only in the printed heading.
#define VORSEL_BENCH_BUILD_TYPE "unknown"
#endif

namespace vorsel::bench {

namespace {

// editMine and editTheirs address fixed positions, up to room 998, and count on ten items per room
// being hit by a step of 10. Changing these sizes means going through those positions again.
constexpr int kRooms = 1000;
constexpr int kItems = 100;
constexpr double kTargetMs = 1000; // a save that finds the file changed must not make the user wait
constexpr int kRuns = 5;

double cpuNowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Has no branch for an empty list; measure always passes kRuns values. With five runs it returns
// the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The times are medians, but the outcome is that of the last run.
struct Figures
{
    double wallMs = 0;
    double cpuMs = 0;
    MergeOutcome outcome;
};

// Times the merge alone: each run starts from a fresh copy of this version, loaded outside the clock.
Figures measure(const InventoryDatabase& base, const std::string& mineText, const InventoryDatabase& theirs)
{
    std::vector<double> wall, cpu;
    Figures figures;
    for (int run = 0; run < kRuns; ++run) {
        InventoryDatabase mine;
        mine.loadFromBuffer(mineText);
        const double cpuStart = cpuNowMs();
        const auto start = std::chrono::steady_clock::now();
        // base and theirs are shared by all runs, so only this version is loaded anew. Storing the
        // outcome falls inside the clock.
        figures.outcome = mergeVersions(base, mine, theirs);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(cpuNowMs() - cpuStart);
    }
    figures.wallMs = median(wall);
    figures.cpuMs = median(cpu);
    return figures;
}

// Every `step`-th item of the rooms from `first` on, every `roomStep`-th room, changed by `change`.
void forItems(InventoryDatabase& database, int first, int roomStep, int step,
              const std::function<void(int room, int item)>& change)
{
    // Items are visited from the last one down: 100 items with step 10 give positions 100, 90, ...
    // 10.
    for (int k = first; k <= database.roomCount(); k += roomStep) {
        for (int j = database.itemCount(k); j >= 1; j -= step)
            change(k, j);
    }
}

// This version: descriptions of 5000 items, 100 items deleted and 100 moved, 100 items and a room added, the rooms
// ordered by name. The other: persons of 5000 other items, 100 items moved, 10 rooms deleted, 10 rooms with 10 items
// each added, the rooms ordered by person. None of it overlaps.
void editMine(InventoryDatabase& mine)
{
    // Odd rooms only: 500 rooms with 10 items each make the 5000 descriptions. editTheirs takes
    // the even rooms. This runs first, while positions are still those of the base.
    forItems(mine, 1, 2, 10,
             [&mine](int k, int j) { mine.setAttribute(mine.item(k, j), Attribute::Description, "здесь"); });
    // Position 5 is no multiple of ten, so the deleted items are not among those just described.
    // Odd rooms 1 to 199 lose one item each.
    for (int k = 1; k <= 200; k += 2)
        RemoveItemAt(mine, k, 5);
    // Odd rooms 201 to 399 give one item each to the next odd room, so these moves stay clear of
    // the even rooms used by editTheirs.
    for (int k = 201; k <= 400; k += 2)
        moveItem(mine, k, 3, k + 2);
    // The new room goes to the end, which is why roomCount() addresses it when the items are
    // appended below.
    const Element room = mine.appendRoom(mine.roomCount() + 1);
    mine.setAttribute(room, Attribute::Number, "новый");
    for (int j = 1; j <= 100; ++j) {
        const Element item = mine.appendItem(mine.roomCount(), j);
        mine.setAttribute(item, Attribute::Number, freshInventoryNumber(j));
        mine.setAttribute(item, Attribute::Name, "здесь");
    }
    // Ordering comes last because the steps above find rooms by position, and sorting moves them.
    orderRooms(mine, Attribute::Name);
}

void editTheirs(InventoryDatabase& theirs)
{
    // Starts at room 2 and so changes persons in even rooms only, 5000 items in total.
    forItems(theirs, 2, 2, 10,
             [&theirs](int k, int j) { theirs.setAttribute(theirs.item(k, j), Attribute::Person, "там"); });
    for (int k = 202; k <= 400; k += 2)
        moveItem(theirs, k, 3, k + 2);
    // Removes rooms 998, 996, ... 980. Going downwards keeps the positions of the rooms still to
    // be removed unchanged, and even rooms carry no edits from editMine.
    for (int n = 0; n < 10; ++n)
        removeRoomAt(theirs, 998 - 2 * n);
    for (int r = 0; r < 10; ++r) {
        const Element room = theirs.appendRoom(theirs.roomCount() + 1);
        theirs.setAttribute(room, Attribute::Number, "там" + std::to_string(r));
        for (int j = 1; j <= 10; ++j) {
            const Element item = theirs.appendItem(theirs.roomCount(), j);
            // Serials run from 1001 (r = 0, j = 1) to 1100 (r = 9, j = 10), clear of the 1 to 100
            // used by editMine. A shared number could make two separate additions look like the
            // same item.
            theirs.setAttribute(item, Attribute::Number, freshInventoryNumber(1000 + r * 10 + j));
        }
    }
    orderRooms(theirs, Attribute::Person);
}

// The target is strict: exactly 1000 ms counts as missed.
bool report(const char* what, const Figures& figures)
{
    const bool met = figures.wallMs < kTargetMs;
    std::printf("%-44s %8.1f ms (CPU %6.1f ms)  target < %.0f ms  %s\n", what, figures.wallMs, figures.cpuMs, kTargetMs,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

// Options start at argv[2], after the flag that selects this benchmark. Anything other than
// --check prints the usage and returns 2, the same code as for an exception.
int runMergeBench(int argc, char** argv)
{
    bool check = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            std::fprintf(stderr, "usage: %s %s [--check]\n", argv[0], kMergeFlag);
            return 2;
        }
    }
    try {
        // The process id in the name keeps simultaneous runs out of each other's folder. The
        // folder is removed right after loading, since the rest works from memory.
        const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / ("vorsel-merge-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "database-a.xml").string();
        writeDatabaseFile(path, kRooms, kItems, 1);
        InventoryDatabase base;
        base.load(path);
        std::filesystem::remove_all(folder);
        const std::string baseText = base.serialize();

        InventoryDatabase mine;
        mine.loadFromBuffer(baseText);
        editMine(mine);
        InventoryDatabase theirs;
        theirs.loadFromBuffer(baseText);
        editTheirs(theirs);

        std::printf("Merge of two versions of database A (%d rooms x %d items), %s build, median of %d runs\n", kRooms,
                    kItems, VORSEL_BENCH_BUILD_TYPE, kRuns);
        const Figures merged = measure(base, mine.serialize(), theirs);
        // Without this check a refused merge would be timed as if it had done the work.
        if (!merged.outcome.merged)
            throw std::runtime_error("the changes that do not overlap did not merge");
        const MergeCounts& in = merged.outcome.takenIn;
        std::printf("  taken in: rooms +%d -%d, items +%d -%d, moved %d, changed %d\n", in.roomsAdded, in.roomsRemoved,
                    in.itemsAdded, in.itemsRemoved, in.itemsMoved, in.itemsChanged);
        bool met = report("changes that do not overlap", merged);

        // Every item changed on both sides: the merge finds 100000 conflicts and changes nothing.
        InventoryDatabase everywhereMine;
        everywhereMine.loadFromBuffer(baseText);
        forItems(everywhereMine, 1, 1, 1, [&](int k, int j) {
            everywhereMine.setAttribute(everywhereMine.item(k, j), Attribute::Name, "здесь");
        });
        InventoryDatabase everywhereTheirs;
        everywhereTheirs.loadFromBuffer(baseText);
        forItems(everywhereTheirs, 1, 1, 1, [&](int k, int j) {
            everywhereTheirs.setAttribute(everywhereTheirs.item(k, j), Attribute::Name, "там");
        });
        // Setting different names for the same item on both sides leaves no side to prefer, so one
        // conflict per item is expected.
        const Figures clashing = measure(base, everywhereMine.serialize(), everywhereTheirs);
        // The cast makes the product a std::size_t like the count: 1000 * 100 = 100000. Both a
        // successful merge and a different number of conflicts are errors here, not missed
        // targets.
        if (clashing.outcome.merged || clashing.outcome.conflictCount != std::size_t(kRooms) * kItems)
            throw std::runtime_error("the clashing changes did not give one conflict per item");
        // The report is called, and its line printed, even when the first target was already
        // missed.
        met &= report("every item changed on both sides", clashing);
        // Without --check a missed target is only printed and the exit code stays 0.
        return check && !met ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorsel_bench %s: %s\n", kMergeFlag, error.what());
        return 2;
    }
}

} // namespace vorsel::bench
