#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// Removes item `position` of room `room`: the following items take over the attributes of their successors one
// position down and the last item element is removed, so the names stay object1 ... without gaps.
void RemoveItemAt(InventoryDatabase& database, int room, int position);

// Removes every item of room `room`, one by one by name.
void removeAllItems(InventoryDatabase& database, int room);

} // namespace vorsel
