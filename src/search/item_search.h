#pragma once

#include "document/inventory_database.h"

#include <string_view>
#include <vector>

namespace vorsel {

// One hit line of a search: the item at position `item` of the room at position `room` (both from 1).
struct SearchHit
{
    int room;
    int item;
    Element element;
};

// How often `query` stands in `value`, counting every start position, so overlapping occurrences count apart:
// "11" stands twice in "111". Exact and case-sensitive; an empty query or a shorter value never matches.
int occurrences(std::string_view value, std::string_view query);

// Whether a search tells capitals from small letters: exactly, or ignoring the case of Latin and Cyrillic letters
// (see foldCase).
enum class LetterCase { Exact, Ignored };

// One hit per occurrence of `query` in the attribute `field` of every item of the room at position `room`, or of
// every room when `room` is 0, in document order: rooms by position, items by position, occurrences by start.
// A missing attribute reads as empty text. The search only reads: a position no element is named for, such as a room
// beyond the last, finds nothing and is never created.
std::vector<SearchHit> findItems(const InventoryDatabase& database, std::string_view query, Attribute field, int room,
                                 LetterCase letterCase = LetterCase::Exact);

} // namespace vorsel
