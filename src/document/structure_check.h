#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace vorsel::detail {

// Refuses a loaded tree that is not an inventory database as this program reads one: the root's elements must be
// exactly room1 ... roomN and each room's elements exactly object1 ... objectM, in any order, and neither the root
// nor a room nor an item may hold text. Comments and processing instructions may stand anywhere; what lies below an
// item is not looked at.
// Throws DatabaseError (Load) naming `path`, the first offending element in document order and its line in the
// file; `text` gives the UTF-8 text the tree was built from, and is only asked for when there is a fault.
void checkStructure(const pugi::xml_document& document, const std::string& path,
                    const std::function<std::string()>& text);

// The line on which the element at `ordinal` (0-based, counting the elements of the document in order) starts in a
// well-formed UTF-8 document; 0 when the text holds fewer elements.
long lineOfElement(const std::string& text, std::size_t ordinal);

} // namespace vorsel::detail
