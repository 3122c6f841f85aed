#pragma once

#include "document/inventory_database.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorsel {

// Where an element stands in one version of the database. All zero and empty where that version lacks it.
struct MergePlace
{
    int room = 0; // the room's position, 1-based (room1 is 1)
    int item = 0; // the item's position in that room, 1-based; 0 for a room itself
    std::string roomNumber; // the room's number attribute
};

enum class MergeElement { Room, Item };

// What a conflict is about.
enum class MergeSubject {
    Attribute, // MergeConflict::attribute names it; the values are its values, nothing where it is absent
    Contents, // the child nodes of an item, which the program does not know itself; the values are their XML text
    Placement, // the room an item stands in; the values are room numbers
    Element, // the element as a whole; see MergeClash for the values
};

enum class MergeClash {
    BothChanged, // changed in this version and in the other, to different values
    ChangedHereDeletedThere, // `mine` is this version's value of the first thing changed; the other deleted the element
    DeletedHereChangedThere, // the mirror image: `theirs` is the other version's value
    PlacedInDeletedRoom, // an item added or moved into a room that the other version deleted; the value is that room's
                         // number, on the side that placed it there
    DuplicateNumber, // two different items of the merged tree with one inventory number; the values are their names.
                     // `mine` and minePlace are the first item, as this version holds it (else as the other does),
                     // `theirs` and theirsPlace the second, as the other holds it (else as this one does)
    Unmatched, // several rooms share the number (or several items the inventory number) so that they cannot be told
               // apart with certainty; the values are how many each version has, in decimal
};

struct MergeConflict
{
    MergeElement element = MergeElement::Item;
    MergeClash clash = MergeClash::BothChanged;
    MergeSubject subject = MergeSubject::Attribute;
    std::string number; // the room number, or the item's inventory number
    MergePlace minePlace; // in this version (the one in memory)
    MergePlace theirsPlace; // in the other version (the file as it is now)
    std::string attribute; // its name in the file, for MergeSubject::Attribute
    std::optional<std::string> mine; // nothing where this version has no value
    std::optional<std::string> theirs;
};

// What a merge took in from the other version. An item both moved and changed there counts in both.
struct MergeCounts
{
    int roomsAdded = 0;
    int roomsRemoved = 0;
    int roomsChanged = 0;
    int itemsAdded = 0;
    int itemsRemoved = 0;
    int itemsMoved = 0;
    int itemsChanged = 0;

    bool isEmpty() const;
};

// How many conflicts the question lists; the rest are only counted.
constexpr std::size_t kListedConflicts = 20;

struct MergeOutcome
{
    bool merged = false; // true: `mine` now holds the merged tree; false: it is as it was
    std::vector<MergeConflict> conflicts; // at most kListedConflicts, in the order of this version's rooms and items
    std::size_t conflictCount = 0; // all of them
    MergeCounts takenIn; // when merged
};

// Merges the changes that the other version (`theirs`, the file as it is now) made since `base` (the tree as this
// program last read or wrote the file) into this version (`mine`, the tree in memory), when none of them touches
// what this version changed: then `mine` becomes the merged tree, changed only through its member functions, and
// the outcome counts what was taken in. Otherwise `mine` is left as it was and the outcome lists the conflicts.
//
// Items are matched by inventory number, rooms by number; rooms (or items) that share a number are matched by their
// order where one version holds them just as the base does. The order of rooms and items is no change of either
// side: new elements are appended and a gap is closed by renaming the last element into it, so the merged tree
// wants ordering afterwards. Attributes and child nodes the program does not know belong to their element and go
// with it; comments and processing instructions between rooms and items stay as this version has them.
MergeOutcome mergeVersions(const InventoryDatabase& base, InventoryDatabase& mine, const InventoryDatabase& theirs);

} // namespace vorsel
