#pragma once

#include "document/inventory_database.h"

#include <array>
#include <string>

namespace vorsel {

// The four values of a room or an item as its fields hold them: number, name, description, person.
using FieldValues = std::array<std::string, 4>;

// Refuses, with the document's error, values the document would not store; nothing is changed.
void checkValuesStorable(const FieldValues& values);

// Sets `element`'s number, name, description and person, in this order, to the values exactly as typed; an empty
// value writes an empty attribute. When one value cannot be stored, none is written.
void writeValues(InventoryDatabase& database, Element element, const FieldValues& values);

// The element's four values; an absent attribute, or a null element, reads as empty.
FieldValues valuesOf(Element element);

// Whether giving `item` the inventory number `number` would take one that another item of the database carries.
// Keeping the item's own number is always allowed, even where another item shares it.
bool numberTakenByAnother(InventoryDatabase& database, Element item, const std::string& number);

} // namespace vorsel
