#include "editing/inventory_numbers.h"

#include <cstring>

namespace vorsel {

bool inventoryNumberInUse(InventoryDatabase& database, const std::string& number)
{
    // No early exit: every item is visited once, so the walk touches the tree the same way whatever it finds.
    // Values are compared where they stand; copying 100,000 of them would cost more than the walk.
    bool inUse = false;
    const char* wanted = number.c_str();
    for (Element room : database.positionalChildren(database.root(), "room")) {
        for (Element item : database.positionalChildren(room, "object")) {
            if (std::strcmp(item.attribute("number").value(), wanted) == 0)
                inUse = true;
        }
    }
    return inUse;
}

} // namespace vorsel
