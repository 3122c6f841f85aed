#include "search/item_search.h"

#include "search/case_folding.h"

#include <algorithm>

namespace vorsel {

namespace {

void addHits(std::vector<SearchHit>& hits, int room, int item, Element element, int count)
{
    for (int k = 0; k < count; ++k)
        hits.push_back({room, item, element});
}

// How often the query, folded already when the case is ignored, stands in `value`.
int occurrencesIn(const char* value, std::string_view query, LetterCase letterCase)
{
    if (letterCase == LetterCase::Exact)
        return occurrences(value, query);
    const std::string_view text(value);
    // Only a value at least as long as the query can hold it; most values of a large database are skipped unfolded.
    return text.size() < query.size() ? 0 : occurrences(foldCase(text), query);
}

// The hits among the items of `room`, when they stand as object1, object2 ... in document order, as in every file
// this program writes: one walk, with nothing to collect first. False, with nothing added, when they do not.
bool scanItemsInOrder(std::vector<SearchHit>& hits, Element room, int r, std::string_view query, const char* field,
                      LetterCase letterCase)
{
    const std::size_t before = hits.size();
    int i = 1;
    for (Element node = room.first_child(); node; node = node.next_sibling(), ++i) {
        if (node.type() != pugi::node_element || !InventoryDatabase::isPositionalName(node.name(), "object", i)) {
            hits.resize(before);
            return false;
        }
        addHits(hits, r, i, node, occurrencesIn(node.attribute(field).value(), query, letterCase));
    }
    return true;
}

} // namespace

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

std::vector<SearchHit> findItems(const InventoryDatabase& database, std::string_view query, Attribute field, int room,
                                 LetterCase letterCase)
{
    std::vector<SearchHit> hits;
    // A value is a NUL-terminated text in the tree, so a query holding NUL matches nothing.
    if (query.empty() || query.find('\0') != std::string_view::npos)
        return hits;
    const char* fieldName = attributeName(field);
    const std::string folded = letterCase == LetterCase::Ignored ? foldCase(query) : std::string();
    if (letterCase == LetterCase::Ignored)
        query = folded;

    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    const int first = room == 0 ? 1 : room;
    const int last = room == 0 ? static_cast<int>(rooms.size()) : std::min(room, static_cast<int>(rooms.size()));
    for (int r = first; r <= last; ++r) {
        const Element roomElement = rooms[r - 1];
        if (!roomElement || scanItemsInOrder(hits, roomElement, r, query, fieldName, letterCase))
            continue;
        const std::vector<Element> items = database.existingPositionalChildren(roomElement, "object");
        for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
            const Element item = items[i - 1];
            addHits(hits, r, i, item, occurrencesIn(item.attribute(fieldName).value(), query, letterCase));
        }
    }
    return hits;
}

} // namespace vorsel
