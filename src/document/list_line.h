#pragma once

#include "document/inventory_database.h"

#include <string>

namespace vorsel {

// The four show-flags of one kind of list line (rooms or items).
struct ListLineOptions
{
    bool number = true;
    bool name = true;
    bool description = true;
    bool person = false;
};

// Assembles the line of `element` into `lineText` (cleared first) by the one line rule every list uses,
// and returns it.
const std::string& buildListLine(const ListLineOptions& options, Element element, std::string& lineText);

// Convenience form for callers that keep no working text of their own.
std::string listLine(const ListLineOptions& options, Element element);

} // namespace vorsel
