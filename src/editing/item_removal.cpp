#include "editing/item_removal.h"

#include <string>

namespace vorsel {

void RemoveItemAt(InventoryDatabase& database, int room, int position)
{
    const int count = database.itemCount(room);
    for (int i = position; i < count; ++i) {
        database.copyFourAttributes(database.item(room, i), database.item(room, i + 1));
    }
    // The last element is now a copy of the one before it (or the chosen item itself when it was the last).
    database.removeChild(database.room(room), "object" + std::to_string(database.itemCount(room)));
}

void removeAllItems(InventoryDatabase& database, int room)
{
    const int count = database.itemCount(room);
    Element parent = database.room(room);
    for (int i = 1; i <= count; ++i)
        database.removeChild(parent, "object" + std::to_string(i));
}

} // namespace vorsel
