/*
 * Moves items between rooms and renames them to fit their new positions, since an item's element
 * name is "object" plus its position counted from 1.
 */
#include "move/item_moves.h"

#include "editing/item_removal.h"

#include <string>
#include <vector>

namespace vorsel {

namespace {

std::string itemName(int position)
{
    return "object" + std::to_string(position);
}

} // namespace

void moveAllItems(InventoryDatabase& database, int source, int target)
{
    if (source == target)
        return;
    const Element targetRoom = database.room(target);
    const Element sourceRoom = database.room(source);
    // Counted before the move, or the moved items would be included: with 3 items in the target,
    // two moved ones become object4 and object5.
    const int targetCount = InventoryDatabase::childCount(targetRoom);
    const std::vector<Element> items = database.positionalChildren(sourceRoom, "object");
    database.moveChildrenToEnd(targetRoom, items.data(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        database.renameElement(items[i], itemName(targetCount + static_cast<int>(i) + 1));
}

void moveItem(InventoryDatabase& database, int source, int position, int target)
{
    const Element targetRoom = database.room(target);
    const Element moved = moveItemToLastPosition(database, database.room(source), position);
    // With the same room as target, the call above has already made the item the last one.
    if (!moved || moved.parent() == targetRoom)
        return;
    const int targetCount = InventoryDatabase::childCount(targetRoom);
    database.moveChildToEnd(targetRoom, moved);
    database.renameElement(moved, itemName(targetCount + 1));
}

} // namespace vorsel
