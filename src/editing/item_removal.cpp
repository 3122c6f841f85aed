/*
 * Removes one item or all items of a room. A single removal takes two steps: the item is moved to
 * the last position and then deleted there, so the items left need no renaming afterwards.
 */
#include "editing/item_removal.h"

#include <string>
#include <vector>

namespace vorsel {

Element moveItemToLastPosition(InventoryDatabase& database, Element room, int position)
{
    const std::vector<Element> items = database.positionalChildren(room, "object");
    if (position < 1 || position > static_cast<int>(items.size()))
        return Element();
    const Element moved = items[static_cast<std::size_t>(position - 1)];
    std::vector<Element> order;
    order.reserve(items.size());
    for (Element each : items) {
        if (each != moved)
            order.push_back(each);
    }
    // With items A, B, C and position 1 the order becomes B, C, A.
    order.push_back(moved);
    database.placeAtPositions(room, "object", order);
    return moved;
}

void RemoveItemAt(InventoryDatabase& database, int room, int position)
{
    const Element removed = moveItemToLastPosition(database, database.room(room), position);
    if (removed)
        database.removeElement(removed);
}

void removeAllItems(InventoryDatabase& database, int room)
{
    // Counted once before the loop, because the removals shrink the room.
    const int count = database.itemCount(room);
    Element parent = database.room(room);
    for (int i = 1; i <= count; ++i)
        database.removeChild(parent, "object" + std::to_string(i));
}

} // namespace vorsel
