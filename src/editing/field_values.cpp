/*
 * Copies the four values of an element to and from the database, pairing index `a` of the array
 * with kAllAttributes[a], and tells whether a number is already taken by a different item.
 */
#include "editing/field_values.h"

#include "editing/inventory_numbers.h"

namespace vorsel {

void checkValuesStorable(const FieldValues& values)
{
    for (const std::string& value : values)
        InventoryDatabase::checkStorable(value);
}

void writeValues(InventoryDatabase& database, Element element, const FieldValues& values)
{
    checkValuesStorable(values);
    for (std::size_t a = 0; a < values.size(); ++a)
        database.setAttribute(element, kAllAttributes[a], values[a]);
}

FieldValues valuesOf(Element element)
{
    FieldValues values;
    for (std::size_t a = 0; a < values.size(); ++a)
        values[a] = element ? InventoryDatabase::attribute(element, kAllAttributes[a]) : std::string();
    return values;
}

bool numberTakenByAnother(InventoryDatabase& database, Element item, const std::string& number)
{
    // The item's own number is compared first, so an unchanged number skips the walk over the
    // items.
    return number != InventoryDatabase::attribute(item, Attribute::Number) && inventoryNumberInUse(database, number);
}

} // namespace vorsel
