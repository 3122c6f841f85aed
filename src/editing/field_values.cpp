#include "editing/field_values.h"

#include "editing/inventory_numbers.h"

#include <QLineEdit>

namespace vorsel {

void writeFields(InventoryDatabase& database, Element element, const QLineEdit* number, const QLineEdit* name,
                 const QLineEdit* description, const QLineEdit* person)
{
    database.setAttribute(element, Attribute::Number, number->text().toStdString());
    database.setAttribute(element, Attribute::Name, name->text().toStdString());
    database.setAttribute(element, Attribute::Description, description->text().toStdString());
    database.setAttribute(element, Attribute::Person, person->text().toStdString());
}

bool numberTakenByAnother(InventoryDatabase& database, Element item, const std::string& number)
{
    return number != InventoryDatabase::attribute(item, Attribute::Number) && inventoryNumberInUse(database, number);
}

} // namespace vorsel
