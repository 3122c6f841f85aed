#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// Removes item `position` of room `room` (1 ... number of items; any other position changes nothing) with everything
// it holds. Each following item moves whole one position down, into the place in the file and under the name of the
// item before it, so the names stay object1 ... without gaps; the place of the last item goes.
void RemoveItemAt(InventoryDatabase& database, int room, int position);

// Removes every item of room `room`, one by one by name.
void removeAllItems(InventoryDatabase& database, int room);

// Moves the item at `position` of `room` (an element) whole to its last position, each following item one position
// down into the place and name of the one before it. Returns the item, now named after the last position.
Element moveItemToLastPosition(InventoryDatabase& database, Element room, int position);

} // namespace vorsel
