#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// Removes room `room` (1 ... number of rooms; any other position changes nothing) with everything it holds. Each
// following room moves whole one position down, into the place in the file and under the name of the room before
// it, keeping every attribute and item; the place of the last room goes. Rooms that hold the four attributes in
// their usual order and nothing else come out as if each had taken over its successor's values and items.
void removeRoomAt(InventoryDatabase& database, int room);

// Removes every room with all its items.
void removeAllRooms(InventoryDatabase& database);

} // namespace vorsel
