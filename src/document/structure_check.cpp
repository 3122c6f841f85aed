/*
 * Checks the shape of a loaded tree: the root's N element children must carry the names room1 to
 * roomN, each once and in whatever order, and the element children of a room likewise object1 to
 * objectN. The root, rooms and items may hold no text; what lies below an item is not checked. The
 * walk stops at the first fault and notes the element's ordinal in document order, since the tree
 * is searched without line numbers. Only then is the text fetched and run through expat, which
 * counts start tags up to that ordinal to find the line for the exception.
 */
#include "document/structure_check.h"

#include "document/database_error.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

namespace vorsel::detail {

namespace {

using Cause = DatabaseError::Cause;

struct Fault
{
    // Number of elements that start before this one: 0 for the root, 1 for the first room, 2 for
    // that room's first item.
    std::size_t ordinal;
    Cause cause;
    std::string element;
};

// The position k when `name` is `prefix` followed by k in decimal as this program writes it (no sign, no leading
// zero), and 1 <= k <= count; 0 otherwise.
std::size_t positionIn(const char* name, const char* prefix, std::size_t count)
{
    const std::size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0)
        return 0;
    const char* digits = name + prefixLength;
    if (*digits < '1' || *digits > '9')
        return 0;
    std::size_t position = 0;
    for (const char* p = digits; *p; ++p) {
        // Testing position before it grows keeps it from overflowing on long digit strings: with
        // count 12, "130" goes 1, 13 and is refused at the 0.
        if (*p < '0' || *p > '9' || position > count)
            return 0;
        position = position * 10 + std::size_t(*p - '0');
    }
    return position <= count ? position : 0;
}

// The names the children of one room or of the root may still take.
struct Positions
{
    const char* prefix = nullptr;
    // Indexed by position, so slot 0 stays unused. With as many slots as there are children, a gap
    // shows up as a fault too: of three rooms, room1, room2 and room4 fail at room4, because 4 >
    // 3.
    std::vector<bool> taken;

    void reset(const char* newPrefix, std::size_t count)
    {
        prefix = newPrefix;
        taken.assign(count + 1, false);
    }

    // Whether `name` is one of the names and not taken yet; takes it.
    bool take(const char* name)
    {
        const std::size_t position = positionIn(name, prefix, taken.size() - 1);
        if (position == 0 || taken[position])
            return false;
        taken[position] = true;
        return true;
    }
};

// Looks at direct children only. A text node counts even if it is blank, so whitespace must have
// been dropped from the tree beforehand; comments and instructions are passed over. The count is
// written only when the result is false.
bool holdsText(pugi::xml_node element, std::size_t* elementCount)
{
    std::size_t count = 0;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            return true;
        if (type == pugi::node_element)
            ++count;
    }
    *elementCount = count;
    return false;
}

std::optional<Fault> findFault(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    if (!root)
        return std::nullopt;
    // Elements before the root, of which there are none in a well-formed document, would count in the ordinals.
    Positions rooms;
    Positions items;
    std::size_t ordinal = 0;
    // Iterative walk in document order: trees below an item can be deep, the stack is not.
    pugi::xml_node node = root;
    int depth = 0; // 0 root, 1 room, 2 item, deeper below an item
    while (node) {
        if (node.type() == pugi::node_element) {
            if (depth == 1 && !rooms.take(node.name()))
                return Fault{ordinal, Cause::MisplacedElement, node.name()};
            if (depth == 2 && !items.take(node.name()))
                return Fault{ordinal, Cause::MisplacedElement, node.name()};
            std::size_t elements = 0;
            if (depth <= 2 && holdsText(node, &elements))
                return Fault{ordinal, Cause::ElementHoldsText, node.name()};
            // Must happen before the walk descends, as the children take their names from this
            // set. Items start afresh in each room, so object1 may occur once in every room.
            if (depth == 0)
                rooms.reset("room", elements);
            else if (depth == 1)
                items.reset("object", elements);
            // Raised only after the checks, so that a fault carries the element's own ordinal.
            ++ordinal;
            if (pugi::xml_node child = node.first_child()) {
                node = child;
                ++depth;
                continue;
            }
        }
        // Climbs to the nearest ancestor with a sibling left, keeping depth in step; stopping at
        // the root keeps the walk off the root's own siblings.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return std::nullopt;
}

struct LineSearch
{
    XML_Parser parser;
    std::size_t wanted;
    std::size_t seen = 0;
    // Expat counts lines from 1, so 0 means not found.
    long line = 0;
};

void XMLCALL countElement(void* userData, const XML_Char*, const XML_Char**)
{
    auto& search = *static_cast<LineSearch*>(userData);
    if (search.seen++ == search.wanted) {
        search.line = static_cast<long>(XML_GetCurrentLineNumber(search.parser));
        XML_StopParser(search.parser, XML_FALSE);
    }
}

} // namespace

long lineOfElement(const std::string& text, std::size_t ordinal)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        throw std::bad_alloc();
    LineSearch search{parser, ordinal};
    XML_SetUserData(parser, &search);
    XML_SetStartElementHandler(parser, countElement);
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    for (std::size_t offset = 0; offset < text.size() && search.line == 0;) {
        const std::size_t piece = std::min(kPiece, text.size() - offset);
        const bool last = offset + piece == text.size();
        // Stopping the parser in countElement makes this call return an error, which ends the loop
        // with the line already set. A real parse error ends it too, and the result is then 0.
        if (XML_Parse(parser, text.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE)
            != XML_STATUS_OK)
            break;
        offset += piece;
    }
    XML_ParserFree(parser);
    return search.line;
}

void checkStructure(const pugi::xml_document& document, const std::string& path,
                    const std::function<std::string()>& text)
{
    const std::optional<Fault> fault = findFault(document);
    if (!fault)
        return;
    const std::string reason = fault->cause == Cause::ElementHoldsText ? "element <" + fault->element + "> holds text"
                                                                       : "unexpected element <" + fault->element + ">";
    // The text must be the one the tree was built from, or the ordinal would point at another
    // element.
    throw DatabaseError(DatabaseError::Operation::Load, path, reason, lineOfElement(text(), fault->ordinal),
                        fault->cause, fault->element);
}

} // namespace vorsel::detail
