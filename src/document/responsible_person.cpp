/*
 * Looks for an item's person in its own attribute, then in its parent's, and no higher.
 */
#include "document/responsible_person.h"

namespace vorsel {

std::string_view answeringPerson(std::string_view ownPerson, Element room)
{
    if (!ownPerson.empty() || !room)
        return ownPerson;
    return room.attribute(attributeName(Attribute::Person)).value();
}

std::string_view answeringPerson(Element item)
{
    if (!item)
        return {};
    return answeringPerson(item.attribute(attributeName(Attribute::Person)).value(), item.parent());
}

bool isPersonsItem(Element item, std::string_view person)
{
    // Without the first test, an item with no person anywhere would match an empty one.
    return !person.empty() && answeringPerson(item) == person;
}

} // namespace vorsel
