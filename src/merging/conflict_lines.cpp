/*
 * Turns recorded merge conflicts into readable lines by filling patterns from the message texts.
 * conflictLines walks the outcome's list and calls conflictLine, which first describes the element
 * and quotes both sides' values, then picks the pattern by the kind of clash. Text from the
 * document is shortened before it enters a pattern, except in the Unmatched case, where mine and
 * theirs go in as they are.
 */
#include "merging/conflict_lines.h"

#include <initializer_list>

namespace vorsel {

namespace {

// A value longer than this many characters is cut: a question lists up to twenty lines, and an item's nested
// elements can be a whole document.
constexpr std::size_t kLongestValue = 60;

// `pattern` with %1 ... %9 replaced in one pass, so that a value holding "%2" stays as it is.
std::string fill(const char* pattern, std::initializer_list<std::string> arguments)
{
    const std::vector<std::string> values(arguments);
    std::string text;
    for (const char* p = pattern; *p; ++p) {
        // "%1" takes values[0]. A placeholder without a matching argument, such as "%3" with two
        // values, stays in the text as written. For a '%' at the very end p[1] is the terminating
        // zero, which fails the digit test.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && std::size_t(p[1] - '1') < values.size()) {
            text += values[std::size_t(p[1] - '1')];
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

bool isContinuation(char c)
{
    // In UTF-8 each byte after the first of a character has the form 10xxxxxx. "П" is D0 9F, and
    // 9F & C0 gives 80, so the letter counts once.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The value on one line: line breaks and tabs as spaces, and at most kLongestValue characters.
std::string shortened(const std::string& value)
{
    std::string text;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Counting at first bytes cuts only between characters: a value of 60 characters stays
        // whole, and the 61st is replaced by the ellipsis.
        if (!isContinuation(c) && ++characters > kLongestValue) {
            text += "…";
            break;
        }
        text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    return text;
}

std::string quoted(const std::optional<std::string>& value, const MessageTexts& texts)
{
    // An empty string is still a value and is quoted; only an absent one gets the "no value"
    // words.
    return value ? fill(texts.mergeValue, {shortened(*value)}) : std::string(texts.mergeNoValue);
}

std::string subjectText(const MergeConflict& conflict, const MessageTexts& texts)
{
    switch (conflict.subject) {
    case MergeSubject::Attribute:
        if (conflict.attribute == attributeName(Attribute::Number))
            return texts.mergeNumber;
        if (conflict.attribute == attributeName(Attribute::Name))
            return texts.mergeName;
        if (conflict.attribute == attributeName(Attribute::Description))
            return texts.mergeDescription;
        if (conflict.attribute == attributeName(Attribute::Person))
            return texts.mergePerson;
        // An attribute without words of its own is shown by its raw name.
        return fill(texts.mergeOtherAttribute, {shortened(conflict.attribute)});
    case MergeSubject::Contents:
        return texts.mergeContents;
    case MergeSubject::Placement:
        return texts.mergeRoomOfItem;
    case MergeSubject::Element:
        // A clash over the element itself has no subject to name, so the result is empty.
        break;
    }
    return std::string();
}

// The element where this version has it, else where the other has it.
std::string elementText(const MergeConflict& conflict, const MessageTexts& texts)
{
    // Room 0 means this version does not hold the element. With minePlace.room 0 and
    // theirsPlace.room 3, the line names position 3.
    const MergePlace& place = conflict.minePlace.room != 0 ? conflict.minePlace : conflict.theirsPlace;
    if (conflict.element == MergeElement::Room)
        return fill(texts.mergeRoom, {shortened(conflict.number), std::to_string(place.room)});
    return fill(texts.mergeItem, {shortened(conflict.number), shortened(place.roomNumber), std::to_string(place.item)});
}

} // namespace

std::string conflictLine(const MergeConflict& conflict, const MessageTexts& texts)
{
    const std::string element = elementText(conflict, texts);
    const std::string mine = quoted(conflict.mine, texts);
    const std::string theirs = quoted(conflict.theirs, texts);
    switch (conflict.clash) {
    case MergeClash::BothChanged:
        return fill(texts.mergeBothChanged, {element, subjectText(conflict, texts), mine, theirs});
    case MergeClash::ChangedHereDeletedThere:
        return fill(texts.mergeChangedHereDeletedThere, {element, subjectText(conflict, texts), mine});
    case MergeClash::DeletedHereChangedThere:
        return fill(texts.mergeDeletedHereChangedThere, {element, subjectText(conflict, texts), theirs});
    case MergeClash::PlacedInDeletedRoom:
        // Which side is set tells which version placed the item in the room; only that side's
        // value is quoted.
        return conflict.mine ? fill(texts.mergePlacedHereInDeletedRoom, {element, mine})
                             : fill(texts.mergePlacedThereInDeletedRoom, {element, theirs});
    case MergeClash::DuplicateNumber:
        // The last two arguments are the room numbers on each side. A place with room 0 becomes
        // nullopt, so it reads as "no value" and not as an empty quotation.
        return fill(
            texts.mergeDuplicateNumber,
            {shortened(conflict.number), mine, theirs,
             quoted(conflict.minePlace.room ? std::optional<std::string>(conflict.minePlace.roomNumber) : std::nullopt,
                    texts),
             quoted(conflict.theirsPlace.room ? std::optional<std::string>(conflict.theirsPlace.roomNumber)
                                              : std::nullopt,
                    texts)});
    case MergeClash::Unmatched:
        // A side without a value is shown as 0.
        return fill(conflict.element == MergeElement::Room ? texts.mergeUnmatchedRooms : texts.mergeUnmatchedItems,
                    {shortened(conflict.number), conflict.mine.value_or("0"), conflict.theirs.value_or("0")});
    }
    return element;
}

std::vector<std::string> conflictLines(const MergeOutcome& outcome, const MessageTexts& texts)
{
    std::vector<std::string> lines;
    lines.reserve(outcome.conflicts.size() + 1);
    for (const MergeConflict& conflict : outcome.conflicts)
        lines.push_back(conflictLine(conflict, texts));
    // Comparing first keeps the unsigned subtraction from wrapping. With 25 conflicts counted and
    // 20 listed, the extra line says 5.
    if (outcome.conflictCount > outcome.conflicts.size())
        lines.push_back(
            fill(texts.mergeMoreConflicts, {std::to_string(outcome.conflictCount - outcome.conflicts.size())}));
    return lines;
}

} // namespace vorsel
