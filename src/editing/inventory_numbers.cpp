#include "editing/inventory_numbers.h"

namespace vorsel {

bool inventoryNumberInUse(InventoryDatabase& database, const std::string& number)
{
    // No early exit: every item is looked up once, so the walk touches the tree the same way whatever it finds.
    bool inUse = false;
    const int rooms = database.roomCount();
    for (int r = 1; r <= rooms; ++r) {
        const int items = database.itemCount(r);
        for (int i = 1; i <= items; ++i) {
            if (InventoryDatabase::attribute(database.item(r, i), Attribute::Number) == number)
                inUse = true;
        }
    }
    return inUse;
}

} // namespace vorsel
