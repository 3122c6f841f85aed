#include "move/item_moves.h"

#include "editing/item_removal.h"

namespace vorsel {

void moveAllItems(InventoryDatabase& database, int source, int target)
{
    if (source == target)
        return;
    const int targetCount = database.itemCount(target);
    const int sourceCount = database.itemCount(source);
    for (int i = 1; i <= sourceCount; ++i) {
        const Element moved = database.appendItem(target, targetCount + i);
        database.copyFourAttributes(moved, database.item(source, i));
    }
    removeAllItems(database, source);
}

void moveItem(InventoryDatabase& database, int source, int position, int target)
{
    const Element moved = database.appendItem(target, database.itemCount(target) + 1);
    database.copyFourAttributes(moved, database.item(source, position));
    RemoveItemAt(database, source, position);
}

} // namespace vorsel
