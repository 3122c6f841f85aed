#include "search/item_search.h"

#include <algorithm>
#include <cstring>

namespace vorsel {

int occurrences(std::string_view value, std::string_view query)
{
    if (query.empty())
        return 0;
    // Both are UTF-8, in which a match of whole characters can only start at a character boundary, so counting
    // byte positions counts character positions.
    int count = 0;
    for (std::size_t at = value.find(query); at != std::string_view::npos; at = value.find(query, at + 1))
        ++count;
    return count;
}

std::vector<SearchHit> findItems(const InventoryDatabase& database, std::string_view query, Attribute field, int room)
{
    std::vector<SearchHit> hits;
    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    const int first = room == 0 ? 1 : room;
    const int last = room == 0 ? static_cast<int>(rooms.size()) : std::min(room, static_cast<int>(rooms.size()));
    const char* attributeText = attributeName(field);
    for (int r = first; r <= last; ++r) {
        const std::vector<Element> items = database.existingPositionalChildren(rooms[r - 1], "object");
        for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
            const Element item = items[i - 1];
            const char* value = item.attribute(attributeText).value();
            const int count = occurrences(std::string_view(value, std::strlen(value)), query);
            for (int k = 0; k < count; ++k)
                hits.push_back({r, i, item});
        }
    }
    return hits;
}

} // namespace vorsel
