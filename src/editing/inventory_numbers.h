#pragma once

#include "document/inventory_database.h"

#include <string>

namespace vorsel {

// True when any item of any room carries exactly this inventory number (case-sensitive, nothing trimmed).
// Visits every item once.
bool inventoryNumberInUse(InventoryDatabase& database, const std::string& number);

} // namespace vorsel
