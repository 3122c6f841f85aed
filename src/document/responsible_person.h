#pragma once

#include "document/inventory_database.h"

#include <string_view>

namespace vorsel {

// Whose an item is. An item answers to the responsible person it names, or, where it names none, to the person its
// room names: a room's person answers for what stands in it unclaimed. Every list, label, stocktake and count of "a
// person's items" goes by this one rule, so that a person's printed list and her stocktake count the same items.

// The person `item` answers to, given its own `person` value (read already by a caller walking many items).
std::string_view answeringPerson(std::string_view ownPerson, Element room);

// The person `item` answers to.
std::string_view answeringPerson(Element item);

// Whether `item` is one of `person`'s items. No item is the items of nobody: an empty `person` has none.
bool isPersonsItem(Element item, std::string_view person);

} // namespace vorsel
