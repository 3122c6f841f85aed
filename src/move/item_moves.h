#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// Moves every item of room `source` whole, with every attribute and child it holds, to the end of room `target`,
// in their order, named after the positions that follow the target's own items. The source keeps its own attributes
// and ends without items. Nothing happens when the rooms are the same.
void moveAllItems(InventoryDatabase& database, int source, int target);

// Moves item `position` of room `source` whole to the end of room `target` as its new last item, after closing its
// gap in the source as RemoveItemAt does. With the item's own room as target the item becomes the last of its room.
// A position the source does not hold changes nothing.
void moveItem(InventoryDatabase& database, int source, int position, int target);

} // namespace vorsel
