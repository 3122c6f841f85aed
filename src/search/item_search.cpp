#include "search/item_search.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorsel {

namespace {

// The name "object" + position, counted up in place: a scan of 100,000 items would otherwise spend more time
// formatting names than reading values.
class PositionalName
{
public:
    explicit PositionalName(const char* prefix)
        : m_text(prefix)
        , m_prefixLength(m_text.size())
    {
        m_text += '1';
    }

    const std::string& text() const { return m_text; }

    void next()
    {
        std::size_t digit = m_text.size();
        while (digit > m_prefixLength && m_text[digit - 1] == '9')
            m_text[--digit] = '0';
        if (digit == m_prefixLength)
            m_text.insert(m_prefixLength, 1, '1');
        else
            ++m_text[digit - 1];
    }

private:
    std::string m_text;
    std::size_t m_prefixLength;
};

// Occurrences in a value as the tree holds it, without measuring it first.
int occurrencesIn(const char* value, const char* query)
{
    int count = 0;
    for (const char* at = std::strstr(value, query); at; at = std::strstr(at + 1, query))
        ++count;
    return count;
}

void addHits(std::vector<SearchHit>& hits, int room, int item, Element element, int count)
{
    for (int k = 0; k < count; ++k)
        hits.push_back({room, item, element});
}

// The hits among the items of `room`, when they stand as object1, object2 ... in document order, as in every file
// this program writes; false, with nothing added, when they do not.
bool scanItemsInOrder(std::vector<SearchHit>& hits, Element room, int r, const char* query, const char* field)
{
    const std::size_t before = hits.size();
    PositionalName name("object");
    int i = 1;
    for (Element node = room.first_child(); node; node = node.next_sibling(), ++i, name.next()) {
        if (node.type() != pugi::node_element || name.text() != node.name()) {
            hits.resize(before);
            return false;
        }
        addHits(hits, r, i, node, occurrencesIn(node.attribute(field).value(), query));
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

std::vector<SearchHit> findItems(const InventoryDatabase& database, std::string_view query, Attribute field, int room)
{
    std::vector<SearchHit> hits;
    // A value is a NUL-terminated text in the tree, so a query holding NUL matches nothing.
    if (query.empty() || query.find('\0') != std::string_view::npos)
        return hits;
    const std::string wanted(query);
    const char* fieldName = attributeName(field);

    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    const int first = room == 0 ? 1 : room;
    const int last = room == 0 ? static_cast<int>(rooms.size()) : std::min(room, static_cast<int>(rooms.size()));
    for (int r = first; r <= last; ++r) {
        const Element roomElement = rooms[r - 1];
        if (!roomElement || scanItemsInOrder(hits, roomElement, r, wanted.c_str(), fieldName))
            continue;
        const std::vector<Element> items = database.existingPositionalChildren(roomElement, "object");
        for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
            const Element item = items[i - 1];
            addHits(hits, r, i, item, occurrencesIn(item.attribute(fieldName).value(), wanted.c_str()));
        }
    }
    return hits;
}

} // namespace vorsel
