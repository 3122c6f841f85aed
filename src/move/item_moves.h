#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// Appends every item of room `source` to room `target` as its new last items, in their order, then removes them
// from the source, which keeps its own attributes and ends without items. Nothing happens when the rooms are the same.
void moveAllItems(InventoryDatabase& database, int source, int target);

// Appends a copy of item `position` of room `source` to room `target` as its new last item, then closes the gap in
// the source with RemoveItemAt. With the item's own room as target the item becomes the last of its room.
void moveItem(InventoryDatabase& database, int source, int position, int target);

} // namespace vorsel
