#pragma once

#include "document/inventory_database.h"

namespace vorsel {

// The position, counted from 1, of the element among its parent's element children; 0 for none. The windows keep
// rooms and items by position, so this is how an element found by what it is becomes a line again.
inline int positionOf(Element element)
{
    if (!element || !element.parent())
        return 0;
    int position = 0;
    for (Element node = element; node; node = node.previous_sibling()) {
        if (node.type() == pugi::node_element)
            ++position;
    }
    return position;
}

} // namespace vorsel
