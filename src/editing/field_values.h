#pragma once

#include "document/inventory_database.h"

#include <string>

class QLineEdit;

namespace vorsel {

// Sets `element`'s number, name, description and person, in this order, to the texts of the four fields exactly as
// typed; an empty field writes an empty value.
void writeFields(InventoryDatabase& database, Element element, const QLineEdit* number, const QLineEdit* name,
                 const QLineEdit* description, const QLineEdit* person);

// Whether giving `item` the inventory number `number` would take one that another item of the database carries.
// Keeping the item's own number is always allowed, even where another item shares it.
bool numberTakenByAnother(InventoryDatabase& database, Element item, const std::string& number);

} // namespace vorsel
