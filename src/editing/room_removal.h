#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// Removes room `room`: the following rooms move one position down with their attributes and whole item lists
// (items keep their names object1 ... in order) and the last room element is removed. Costs time proportional to
// the rooms and items that move.
void removeRoomAt(InventoryDatabase& database, int room);

// Removes every room with all its items.
void removeAllRooms(InventoryDatabase& database);

} // namespace vorsel
