/*
 * Merges three versions of an inventory database by matching rooms and items across them through
 * their numbers and applying a three-way rule to each value. Each tree is first read into flat
 * records, records with the same number are grouped by hash, and each group is split into entities
 * that say which record stands for the same element in each version. Planning then walks the room
 * entities and after them the item entities, collecting changes and conflicts without touching a
 * tree. Only when no conflict was found are the collected changes carried out on the caller's own
 * version; otherwise that version stays as it was and the conflicts are returned.
 */
#include "document/version_merge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace vorsel {

bool MergeCounts::isEmpty() const
{
    return roomsAdded == 0 && roomsRemoved == 0 && roomsChanged == 0 && itemsAdded == 0 && itemsRemoved == 0
        && itemsMoved == 0 && itemsChanged == 0;
}

namespace {

// The values index the arrays of size kSides, and several arrays below are written out in the
// order base, mine, theirs, so neither the values nor their order can change alone.
enum Side { Base = 0, Mine = 1, Theirs = 2 };
constexpr int kSides = 3;

using Value = std::optional<std::string_view>;

// The view points into the tree and holds only as long as the attribute keeps its value. An
// element without the attribute yields an empty view, so such elements are grouped together like
// any others that share a number.
std::string_view numberOf(Element element)
{
    // Every element this program writes starts with it.
    const pugi::xml_attribute first = element.first_attribute();
    // Looking at the first attribute saves a search by name for each element; the search below is
    // the fallback for files with another attribute order.
    if (first && std::strcmp(first.name(), "number") == 0)
        return first.value();
    return element.attribute("number").value();
}

// The index in kAllAttributes of the attribute of that name, or -1 for one the program does not know.
int knownAttribute(const char* name)
{
    // The index found here also indexes the arrays of four values that fourAttributes() and
    // valuesOf() fill, since both go by the order of kAllAttributes.
    for (int a = 0; a < 4; ++a) {
        if (std::strcmp(name, attributeName(kAllAttributes[a])) == 0)
            return a;
    }
    return -1;
}

bool isKnownAttribute(const char* name)
{
    return knownAttribute(name) >= 0;
}

bool hasOtherAttributes(Element element)
{
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (!isKnownAttribute(a.name()))
            return true;
    }
    return false;
}

using NamedValues = std::vector<std::pair<std::string_view, std::string_view>>;

// The attributes the program does not know, by name.
NamedValues otherAttributes(Element element)
{
    // The views point into the tree, so the list is for comparing at once and not for keeping
    // across a change.
    NamedValues values;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (!isKnownAttribute(a.name()))
            values.emplace_back(a.name(), a.value());
    }
    // Sorted so that two elements with the same attributes in a different order compare equal.
    std::sort(values.begin(), values.end());
    return values;
}

// The four values (absent ones empty) and whether there are other attributes, in one walk for an element that
// holds the four in their usual order and nothing else, as every element this program writes does.
struct Values
{
    // In the order of kAllAttributes, pointing into the element's tree.
    const char* four[4];
    bool others;
};

// Tries the one-walk reading first and falls back to lookups by name as soon as an attribute is
// out of place, missing or additional.
Values valuesOf(Element element)
{
    Values values;
    pugi::xml_attribute attribute = element.first_attribute();
    int a = 0;
    // Stops at the first attribute that is not the expected one. With the second and third
    // swapped, for instance, it ends with a at 1, and the fallback below then fills all four
    // entries anew.
    for (; a < 4 && attribute && std::strcmp(attribute.name(), attributeName(kAllAttributes[a])) == 0; ++a) {
        values.four[a] = attribute.value();
        attribute = attribute.next_attribute();
    }
    // Both conditions are needed: four matches alone would overlook a fifth attribute, which has
    // to be reported through `others`.
    if (a == 4 && !attribute) {
        values.others = false;
        return values;
    }
    InventoryDatabase::fourAttributes(element, values.four);
    values.others = hasOtherAttributes(element);
    return values;
}

// Building and sorting the lists is left for the case where both elements have unknown attributes;
// if neither has, they are equal, and if just one has, they differ.
bool sameOtherAttributes(Element a, Element b)
{
    const bool aHas = hasOtherAttributes(a);
    if (aHas != hasOtherAttributes(b))
        return false;
    return !aHas || otherAttributes(a) == otherAttributes(b);
}

// Lets pugixml print into a string. It keeps a reference, so the string must outlive the writer.
class StringWriter : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& text)
        : m_text(text)
    {
    }
    void write(const void* data, size_t size) override { m_text.append(static_cast<const char*>(data), size); }

private:
    std::string& m_text;
};

// The child nodes of an item as XML text: what the program does not know of an item, compared as one value.
std::string contentsText(Element element)
{
    std::string text;
    StringWriter writer(text);
    // Raw format adds no indentation or line breaks, so the text does not depend on how deep the
    // item stands in its tree.
    for (Element node = element.first_child(); node; node = node.next_sibling())
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return text;
}

bool sameContents(Element a, Element b)
{
    // Avoids printing for items without child nodes. When just one has children the texts decide.
    if (!a.first_child() && !b.first_child())
        return true;
    return contentsText(a) == contentsText(b);
}

// Keeps an absent attribute apart from an empty one: absent gives nothing, while name="" gives an
// empty view. That difference later decides between removing an attribute and setting it to an
// empty text.
Value attributeValue(Element element, const char* name)
{
    const pugi::xml_attribute found = element.attribute(name);
    return found ? Value(found.value()) : Value();
}

// Conflicts are handed to the caller after the merge, so their values must be copies and not views
// into a tree.
std::optional<std::string> owned(const Value& value)
{
    return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
}

// The names of the attributes the program does not know on any of the three elements, each once. Names are taken
// from the base and theirs first: those trees do not change while the merge runs.
std::vector<const char*> otherAttributeNames(const Element (&elements)[kSides])
{
    std::vector<const char*> names;
    // A name pointer taken from mine belongs to an attribute missing in base and theirs. With a
    // base the three-way rule then keeps mine, so no such pointer reaches the planned changes,
    // which are applied while mine is being altered.
    for (int side : {Base, Theirs, Mine}) {
        const Element element = elements[side];
        if (!element)
            continue;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            if (isKnownAttribute(a.name()))
                continue;
            // A linear search over the names so far, by content and not by pointer, because each
            // tree has its own copy of the text.
            const bool known = std::any_of(names.begin(), names.end(),
                                           [&a](const char* name) { return std::strcmp(name, a.name()) == 0; });
            if (!known)
                names.push_back(a.name());
        }
    }
    return names;
}

// Mine means nothing has to be done, since the merge result is built in mine.
enum class Take { Mine, Theirs, Conflict };

// The three-way rule for one value: what only one side changed is taken from that side.
template<typename T>
Take threeWay(bool hasBase, const T& base, const T& mine, const T& theirs)
{
    // Comes before the base is looked at, so that the same change made on both sides is not a
    // conflict. Base "A", mine "B", theirs "B" ends here.
    if (mine == theirs)
        return Take::Mine;
    // Without a base nobody can tell which side changed the value, so any difference is a
    // conflict, and `base` is not read.
    if (!hasBase)
        return Take::Conflict;
    // Base "A", mine "A", theirs "B" takes "B" from theirs; base "A", mine "B", theirs "C" passes
    // both this test and the next and becomes a conflict.
    if (mine == base)
        return Take::Theirs;
    if (theirs == base)
        return Take::Mine;
    return Take::Conflict;
}

struct ItemRecord
{
    Element element;
    // Index into Version::rooms of the same version; reported places add 1 to it.
    int roomPosition; // 0-based
    // Index among the room's children, so position 4 belongs to the element named object5. It
    // describes the tree before the merge and is not updated while changes are applied.
    int position; // 0-based
};

// One version's rooms and items, as read before anything changes.
struct Version
{
    std::vector<Element> rooms; // by position; null where no room is named for it
    // Set to -1 by readVersion() and linked by Groups::add(); the last member of a chain keeps its
    // -1.
    std::vector<int> roomNext; // the next room of the same number in this version, or -1
    // For each position the index of the room's entity in Merge::m_rooms, filled at the end of
    // matchRooms(). It makes rooms of different versions comparable, and stays -1 where there is
    // no room.
    std::vector<int> roomEntity;
    std::vector<ItemRecord> items; // in the order of the rooms, each room's in the order of positions
    std::vector<int> itemNext; // the next item of the same inventory number in this version, or -1
    // One entry more than there are rooms. With 2 items in the first room, no second room and 3
    // items in the third it is 0, 2, 2, 5, so the records of room p run from entry p up to but not
    // including entry p + 1.
    std::vector<std::size_t> roomItems; // where each room's records begin, and where the last one's end
};

// The children at positions 1, 2 ... into `children`: in one walk where they stand in that order, as in every file
// this program writes, else by their names; null where no child is named for a position.
void positionalChildren(const InventoryDatabase& database, Element parent, const char* prefix,
                        std::vector<Element>& children)
{
    children.clear();
    bool inOrder = true;
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        // The next expected number is one more than the children collected so far. After room1 a
        // child named room3 fails the test for room2, and from then on no further names are
        // tested.
        if (inOrder && !InventoryDatabase::isPositionalName(node.name(), prefix, static_cast<int>(children.size()) + 1))
            inOrder = false;
        children.push_back(node);
    }
    // Replaces what the walk collected, because there an element's index says nothing about the
    // number in its name.
    if (!inOrder)
        children = database.existingPositionalChildren(parent, prefix);
}

// Flattens one tree into the records that matching works on. The version must be empty before, as
// its records are appended; the chain and entity lists are only sized here and filled during
// matching.
void readVersion(const InventoryDatabase& database, Version& version)
{
    positionalChildren(database, database.root(), "room", version.rooms);
    version.roomNext.assign(version.rooms.size(), -1);
    version.roomEntity.assign(version.rooms.size(), -1);
    version.roomItems.reserve(version.rooms.size() + 1);
    std::vector<Element> items;
    for (std::size_t p = 0; p < version.rooms.size(); ++p) {
        // Stored before the test for a missing room, so that such a position still gets an entry,
        // with an empty range, and the later ones stay aligned with the rooms.
        version.roomItems.push_back(version.items.size());
        if (!version.rooms[p])
            continue;
        positionalChildren(database, version.rooms[p], "object", items);
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (items[j])
                version.items.push_back(ItemRecord{items[j], static_cast<int>(p), static_cast<int>(j)});
        }
    }
    // The closing entry that lets the last room find its end like the others.
    version.roomItems.push_back(version.items.size());
    version.itemNext.assign(version.items.size(), -1);
}

// The elements of each version that share one number, chained in the order of their version.
struct Group
{
    // Member indices into the version's rooms or items, depending on what is being matched; -1
    // where that version has no such number.
    int first[kSides] = {-1, -1, -1};
    // Where the next member of that side will be linked, so that adding does not have to walk the
    // chain.
    int last[kSides] = {-1, -1, -1};
    int count[kSides] = {0, 0, 0};
};

// A hash of the bytes that takes eight at a time: inventory numbers are short, and there are a hundred thousand.
std::uint64_t hashOf(std::string_view text)
{
    // The length goes into the seed because the last bytes are padded with zeros below: without it
    // a text and the same text followed by a zero byte would hash alike.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        // Copied instead of read through a cast pointer, since the characters need not be aligned
        // for a 64-bit access.
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    std::uint64_t rest = 0;
    // Up to seven bytes remain; a number of 11 characters has one full word and 3 bytes here. The
    // zeroed variable gives the missing bytes a fixed value.
    std::memcpy(&rest, text.data() + i, text.size() - i);
    hash = (hash ^ rest) * 0x94D049BB133111EBull;
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 32);
}

// The groups by number, in an open-addressing table kept at most half full. The versions mostly share their
// numbers, so the table starts at twice the members of the largest and grows only where they do not: a small
// table is one the processor's cache keeps.
class Groups
{
public:
    explicit Groups(std::size_t expected)
    {
        std::size_t capacity = 16;
        // Doubling from 16 keeps the capacity a power of two, which the mask relies on. For 100
        // expected groups the loop stops at 256, the first power of two not below 200.
        while (capacity < 2 * expected)
            capacity *= 2;
        m_slots.assign(capacity, Slot{0, -1});
        m_mask = capacity - 1;
        m_groups.reserve(expected);
        m_numbers.reserve(expected);
    }

    // Finds or creates the group of `number` and appends `member` to the chain of that side.
    // `next` must be the chain list of the same version, and the views passed in must stay valid
    // as long as the table, which stores them without copying.
    void add(std::string_view number, int side, int member, std::vector<int>& next)
    {
        // Tested before probing, so that a free slot remains and the loop below ends. With 16
        // slots the table takes 8 groups; once it holds 8, the next call doubles it, even when its
        // number turns out to be known.
        if (2 * (m_groups.size() + 1) > m_slots.size())
            grow();
        const std::uint64_t hash = hashOf(number);
        std::size_t slot = static_cast<std::size_t>(hash) & m_mask;
        int index;
        // The upper half of the hash, while the slot comes from the lowest bits: numbers that
        // collide on a slot will usually still differ here.
        const std::uint32_t check = static_cast<std::uint32_t>(hash >> 32);
        // Linear probing that wraps round at the end of the table through the mask.
        for (;; slot = (slot + 1) & m_mask) {
            index = m_slots[slot].index;
            if (index < 0) {
                index = static_cast<int>(m_groups.size());
                m_slots[slot] = Slot{check, index};
                // The group and its number are appended together, as the same index is used for
                // both lists.
                m_groups.emplace_back();
                m_numbers.push_back(number);
                break;
            }
            // The stored hash part rejects most other numbers cheaply; equality of the number
            // itself decides, since two numbers can share the same part.
            if (m_slots[slot].check == check && m_numbers[static_cast<std::size_t>(index)] == number)
                break;
        }
        // Taken only now, because appending a group above can move the whole list.
        Group& group = m_groups[static_cast<std::size_t>(index)];
        // The first member of a side starts its chain; later ones are linked behind the previous
        // one. Callers add members by ascending index, so each chain runs in the order of its
        // version.
        if (group.last[side] < 0)
            group.first[side] = member;
        else
            next[static_cast<std::size_t>(group.last[side])] = member;
        group.last[side] = member;
        ++group.count[side];
    }

    std::size_t size() const { return m_groups.size(); }
    const Group& operator[](std::size_t i) const { return m_groups[i]; }
    std::string_view number(std::size_t i) const { return m_numbers[i]; }

private:
    void grow()
    {
        // The old slots are dropped and each is found again from its number, because a slot holds
        // only the upper half of the hash and the position needs the lower bits.
        m_slots.assign(2 * m_slots.size(), Slot{0, -1});
        m_mask = m_slots.size() - 1;
        for (std::size_t index = 0; index < m_numbers.size(); ++index) {
            const std::uint64_t hash = hashOf(m_numbers[index]);
            std::size_t slot = static_cast<std::size_t>(hash) & m_mask;
            // Looking for a free slot is enough here: the numbers in the list are distinct, so no
            // comparison is needed.
            while (m_slots[slot].index >= 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<int>(index)};
        }
    }

    // A slot keeps part of the hash beside the index, so that a probe seldom looks further.
    struct Slot
    {
        std::uint32_t check;
        int index; // -1 where free
    };

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::vector<Group> m_groups; // in the order their numbers were first seen
    std::vector<std::string_view> m_numbers;
};

// The chain as a list, in the order of the version; empty when the side has no member.
std::vector<int> membersOf(const Group& group, int side, const std::vector<int>& next)
{
    std::vector<int> members;
    for (int m = group.first[side]; m >= 0; m = next[static_cast<std::size_t>(m)])
        members.push_back(m);
    return members;
}

// One element as the three versions have it: in each, its room position or item record, or -1.
struct Entity
{
    // For a room the index into Version::rooms, for an item the index into Version::items.
    int at[kSides] = {-1, -1, -1};
    // Index of the group the entity was made from; checkDuplicates() uses it to find items that
    // share a number.
    int group = -1;
    // Set when no pairing could be chosen. Such an entity holds one member of one version and is
    // kept out of planning.
    bool unmatched = false;
};

// The two middle values pair the base with the side that left the elements as they were, and let
// each member of the other side stand alone.
enum class Pairing { ByOrder, BaseWithMine, BaseWithTheirs, None };

// How the members of a group pair up. Alone in every version they pair by themselves. Several that share the number
// pair by their order only where one side holds them exactly as the base does: then whatever the other side did to
// them is taken over whole, and a pairing that is not the true one cannot carry one element's values into another.
template<typename Identical>
Pairing choosePairing(const Group& group, Identical identicalToBase)
{
    int versions = 0;
    int most = 0;
    for (int count : group.count) {
        versions += count > 0 ? 1 : 0;
        most = std::max(most, count);
    }
    // With at most one member in each version there is nothing to mix up, and with members in one
    // version only there is nothing to pair: each then becomes an entity of its own.
    if (most <= 1 || versions <= 1)
        return Pairing::ByOrder;
    const int(&count)[kSides] = group.count;
    // The count is compared first because the identity test walks the base's members and reads the
    // side's member at the same index, which must exist.
    if (count[Base] == count[Mine] && identicalToBase(Mine))
        return count[Theirs] == count[Base] ? Pairing::ByOrder : Pairing::BaseWithMine;
    // Example: base and theirs hold the same 2 elements and mine holds 3. The 2 are paired as base
    // with theirs, and mine's 3 become entities of their own, which look like 2 deleted and 3
    // added here.
    if (count[Base] == count[Theirs] && identicalToBase(Theirs))
        return count[Mine] == count[Base] ? Pairing::ByOrder : Pairing::BaseWithTheirs;
    // Both sides changed the elements that share the number, or there is no base to compare with,
    // so a pairing would be a guess. The callers turn this into a conflict.
    return Pairing::None;
}

// Appends the entities of one group to `entities`. Each member of each version ends up in exactly
// one entity, which the callers rely on when they map records back to entities.
void makeEntities(const Group& group, int groupIndex, Pairing pairing, const std::vector<int>* const (&next)[kSides],
                  std::vector<Entity>& entities)
{
    std::vector<int> members[kSides];
    for (int s = 0; s < kSides; ++s) {
        // The usual single member is known from the group itself, without following a chain.
        if (group.count[s] == 1)
            members[s].push_back(group.first[s]);
        else if (group.count[s] > 1)
            members[s] = membersOf(group, s, *next[s]);
    }
    const auto alone = [&](int side, bool unmatched) {
        for (int member : members[side]) {
            Entity entity;
            entity.at[side] = member;
            entity.group = groupIndex;
            entity.unmatched = unmatched;
            entities.push_back(entity);
        }
    };
    const auto paired = [&](std::initializer_list<int> sides) {
        std::size_t most = 0;
        for (int s : sides)
            most = std::max(most, members[s].size());
        // Runs to the longest side; where a shorter side has run out, its entry stays -1, which
        // planning reads as absent there.
        for (std::size_t k = 0; k < most; ++k) {
            Entity entity;
            entity.group = groupIndex;
            for (int s : sides) {
                if (k < members[s].size())
                    entity.at[s] = members[s][k];
            }
            entities.push_back(entity);
        }
    };
    switch (pairing) {
    case Pairing::ByOrder:
        paired({Base, Mine, Theirs});
        break;
    case Pairing::BaseWithMine:
        paired({Base, Mine});
        alone(Theirs, false);
        break;
    case Pairing::BaseWithTheirs:
        paired({Base, Theirs});
        alone(Mine, false);
        break;
    case Pairing::None:
        // Base members come first here, so the first entity of an unmatched group may exist in
        // neither mine nor theirs. The callers search the group for the places they report.
        for (int s = 0; s < kSides; ++s)
            alone(s, true);
        break;
    }
}

// A change that is planned but not yet made. Name and value are not copied, so they have to come
// from memory that applying other changes does not disturb.
struct AttributeChange
{
    Element target; // in mine
    const char* name; // a known attribute's, or one in a tree that does not change while the merge runs
    Value value; // in a tree that does not change; nothing: remove the attribute
};

struct RoomPlan
{
    // Also true for rooms caught in a conflict, so that their items are not reported again as
    // standing in a deleted room.
    bool survives = false; // stands in the merged tree
    bool add = false; // taken in from theirs
    bool remove = false; // deleted there
    // Mine's element where there is one; for an added room it is null until apply() has created
    // the room.
    Element merged; // the element in the merged tree, once known
    // An index and not a pointer, because m_slots can move its elements when it grows.
    int slotIndex = -1; // of its items' Slots in m_slots, once made
};

struct ItemMove
{
    int item; // mine's record
    int room; // entity
};

struct ItemAddition
{
    int item; // theirs' record
    int room; // entity
};

// The target's child nodes are replaced as a whole by copies of the source's.
struct ContentsChange
{
    Element target; // in mine
    Element source; // in theirs
};

// The child elements of one parent by their position number, while the merge adds and removes them: null where a
// position has become free.
struct Slots
{
    // The element at index i is the one named prefix and i + 1, a rule that nextName() and
    // closeGaps() depend on.
    Element parent;
    const char* prefix;
    std::vector<Element> elements;
};

// A conflict with its place in the list. The two numbers sort by room, the room's own findings
// first and then those of its items.
struct Finding
{
    std::size_t roomOrder;
    std::size_t itemOrder; // 0 for a room
    MergeConflict conflict;
};

// Holds the state of one merge and is meant for a single run(). Its element handles and views
// refer to the three databases, which must outlive it.
class Merge
{
public:
    // All three versions are read up front, since the recorded positions describe the trees before
    // any change and mine is altered later.
    Merge(const InventoryDatabase& base, InventoryDatabase& mine, const InventoryDatabase& theirs)
        : m_mine(mine)
    {
        readVersion(base, m_versions[Base]);
        readVersion(mine, m_versions[Mine]);
        readVersion(theirs, m_versions[Theirs]);
    }

    MergeOutcome run();

private:
    void matchRooms();
    bool roomsIdentical(const Group& group, int side) const;
    void matchItems();
    bool itemsIdentical(const Group& group, int side) const;

    void planRoom(int e);
    void planItem(int e);
    void mergeItemValues(int e);
    void checkDuplicates();

    void apply();
    Slots& itemSlots(int roomEntity);

    Element roomElement(int side, int entity) const;
    const ItemRecord& record(int side, int entity) const;
    Element itemElement(int side, int entity) const;
    int itemRoom(int side, int entity) const;
    std::string_view roomNumber(int roomEntity) const;
    bool roomsDiffer(int a, int b) const;
    bool itemChanged(int e, int side) const;
    bool roomChanged(int e, int side) const;
    MergePlace roomPlace(int side, int entity) const;
    MergePlace itemPlace(int side, int entity) const;

    MergeConflict roomConflict(int e, MergeClash clash, MergeSubject subject) const;
    MergeConflict itemConflict(int e, MergeClash clash, MergeSubject subject) const;
    void reportRoom(int e, MergeConflict conflict);
    void reportItem(int e, MergeConflict conflict);
    void reportDeletion(int e, bool isItem, MergeConflict conflict, int changedSide);

    InventoryDatabase& m_mine;
    Version m_versions[kSides];

    std::vector<Entity> m_rooms;
    // Same indices as m_rooms.
    std::vector<RoomPlan> m_roomPlans;
    std::vector<Entity> m_items;
    // Same indices as m_items. It holds char and not bool so that planItem() can bind a reference
    // to an entry.
    std::vector<char> m_itemStays; // whether the item stands in the merged tree
    // By group index: item groups already reported as unmatched, which the duplicate check must
    // not report again.
    std::vector<bool> m_unmatchedItemGroups;
    std::size_t m_itemGroupCount = 0;

    // The five lists from here on are filled while planning and read by apply(); nothing in them
    // has been carried out before that.
    std::vector<AttributeChange> m_attributeChanges;
    std::vector<ContentsChange> m_contentsChanges;
    std::vector<int> m_itemRemovals; // mine's records
    std::vector<ItemMove> m_itemMoves;
    std::vector<ItemAddition> m_itemAdditions;

    // One entry for each room whose items are added, removed or moved, created on demand by
    // itemSlots().
    std::vector<Slots> m_slots;
    // Any entry at all keeps apply() from running.
    std::vector<Finding> m_findings;
    MergeCounts m_counts;
};

Element Merge::roomElement(int side, int entity) const
{
    const int at = m_rooms[static_cast<std::size_t>(entity)].at[side];
    return at < 0 ? Element() : m_versions[side].rooms[static_cast<std::size_t>(at)];
}

// The entity must have a record on that side: its index is used unchecked, so callers test `at`
// first.
const ItemRecord& Merge::record(int side, int entity) const
{
    return m_versions[side].items[static_cast<std::size_t>(m_items[static_cast<std::size_t>(entity)].at[side])];
}

Element Merge::itemElement(int side, int entity) const
{
    return m_items[static_cast<std::size_t>(entity)].at[side] < 0 ? Element() : record(side, entity).element;
}

// Returns the room's entity and not its position, so results from different versions can be
// compared directly. Needs matchRooms() to have filled roomEntity; -1 when the version lacks the
// item.
int Merge::itemRoom(int side, int entity) const
{
    if (m_items[static_cast<std::size_t>(entity)].at[side] < 0)
        return -1;
    return m_versions[side].roomEntity[static_cast<std::size_t>(record(side, entity).roomPosition)];
}

std::string_view Merge::roomNumber(int roomEntity) const
{
    for (int side : {Mine, Theirs, Base}) {
        if (const Element room = roomElement(side, roomEntity))
            return numberOf(room);
    }
    return {};
}

// Whether an item's rooms on two sides differ. Rooms that could not be matched tell nothing: their group is a
// conflict of its own.
bool Merge::roomsDiffer(int a, int b) const
{
    // Two absent rooms do not differ, while one absent and one present do. Entities 3 and -1 give
    // true, -1 and -1 give false.
    if (a == b || a < 0 || b < 0)
        return a != b;
    return !m_rooms[static_cast<std::size_t>(a)].unmatched && !m_rooms[static_cast<std::size_t>(b)].unmatched;
}

// Whether `side` holds the item otherwise than the base does; both hold it.
bool Merge::itemChanged(int e, int side) const
{
    // Compares the values, the contents and the room. The position within the room is left out, so
    // an item that only got another number in its element name counts as unchanged.
    const Element before = itemElement(Base, e);
    const Element after = itemElement(side, e);
    const char* a[4];
    const char* b[4];
    InventoryDatabase::fourAttributes(before, a);
    InventoryDatabase::fourAttributes(after, b);
    for (int v = 0; v < 4; ++v) {
        if (std::strcmp(a[v], b[v]) != 0)
            return true;
    }
    return !sameOtherAttributes(before, after) || !sameContents(before, after)
        || roomsDiffer(itemRoom(Base, e), itemRoom(side, e));
}

// Looks at the room's own attributes only. Changes to its items do not count, because those are
// planned as items and raise their own conflict when their room is gone.
bool Merge::roomChanged(int e, int side) const
{
    const Element before = roomElement(Base, e);
    const Element after = roomElement(side, e);
    const char* a[4];
    const char* b[4];
    InventoryDatabase::fourAttributes(before, a);
    InventoryDatabase::fourAttributes(after, b);
    for (int v = 0; v < 4; ++v) {
        if (std::strcmp(a[v], b[v]) != 0)
            return true;
    }
    return !sameOtherAttributes(before, after);
}

MergePlace Merge::roomPlace(int side, int entity) const
{
    MergePlace place;
    const int at = m_rooms[static_cast<std::size_t>(entity)].at[side];
    if (at >= 0) {
        // Places count from 1 like the element names; a room the version lacks gives a place left
        // at its defaults.
        place.room = at + 1;
        place.roomNumber = std::string(numberOf(m_versions[side].rooms[static_cast<std::size_t>(at)]));
    }
    return place;
}

MergePlace Merge::itemPlace(int side, int entity) const
{
    MergePlace place;
    if (m_items[static_cast<std::size_t>(entity)].at[side] < 0)
        return place;
    const ItemRecord& item = record(side, entity);
    place.room = item.roomPosition + 1;
    place.item = item.position + 1;
    place.roomNumber = std::string(numberOf(m_versions[side].rooms[static_cast<std::size_t>(item.roomPosition)]));
    return place;
}

// Fills what the conflicts of a room have in common; callers add the attribute and the two values
// as far as the kind of clash has them.
MergeConflict Merge::roomConflict(int e, MergeClash clash, MergeSubject subject) const
{
    MergeConflict conflict;
    conflict.element = MergeElement::Room;
    conflict.clash = clash;
    conflict.subject = subject;
    conflict.number = std::string(roomNumber(e));
    conflict.minePlace = roomPlace(Mine, e);
    conflict.theirsPlace = roomPlace(Theirs, e);
    return conflict;
}

MergeConflict Merge::itemConflict(int e, MergeClash clash, MergeSubject subject) const
{
    MergeConflict conflict;
    conflict.element = MergeElement::Item;
    conflict.clash = clash;
    conflict.subject = subject;
    // The number may itself differ between versions' records only by where it is read from, so the
    // first version that has the item supplies it.
    for (int side : {Mine, Theirs, Base}) {
        if (const Element item = itemElement(side, e)) {
            conflict.number = std::string(numberOf(item));
            break;
        }
    }
    conflict.minePlace = itemPlace(Mine, e);
    conflict.theirsPlace = itemPlace(Theirs, e);
    return conflict;
}

void Merge::reportRoom(int e, MergeConflict conflict)
{
    // Room entities are created from mine's numbers first, so their index serves as the order of
    // the list. The 0 sorts the finding before those of the room's items.
    m_findings.push_back(Finding{static_cast<std::size_t>(e), 0, std::move(conflict)});
}

// Listed under the room the item stands in here, else there, else in the base.
void Merge::reportItem(int e, MergeConflict conflict)
{
    int room = -1;
    for (int side : {Mine, Theirs, Base}) {
        room = itemRoom(side, e);
        if (room >= 0)
            break;
    }
    // The lower bound keeps a -1 from turning into a huge unsigned number, and the added 1 keeps 0
    // reserved for the room itself.
    m_findings.push_back(
        Finding{static_cast<std::size_t>(std::max(room, 0)), static_cast<std::size_t>(e) + 1, std::move(conflict)});
}

// A change on one side to an element the other side deleted, named by the first thing that changed.
void Merge::reportDeletion(int e, bool isItem, MergeConflict conflict, int changedSide)
{
    // Compares in a fixed order, namely the four known attributes, the others, the contents and
    // last the room, and reports only the first difference, so a deleted element gives one
    // conflict however much was changed.
    const Element before = isItem ? itemElement(Base, e) : roomElement(Base, e);
    const Element after = isItem ? itemElement(changedSide, e) : roomElement(changedSide, e);
    // Refers to a field of the local conflict, so it has to be written before the conflict is
    // moved into the report.
    std::optional<std::string>& value = changedSide == Mine ? conflict.mine : conflict.theirs;
    const char* a[4];
    const char* b[4];
    InventoryDatabase::fourAttributes(before, a);
    InventoryDatabase::fourAttributes(after, b);
    for (int v = 0; v < 4; ++v) {
        if (std::strcmp(a[v], b[v]) != 0) {
            conflict.attribute = attributeName(kAllAttributes[v]);
            value = std::string(b[v]);
            isItem ? reportItem(e, std::move(conflict)) : reportRoom(e, std::move(conflict));
            return;
        }
    }
    // The changed version takes the second place whichever side it is, and the third stays null,
    // which the collecting of names skips.
    const Element both[kSides] = {before, after, Element()};
    for (const char* name : otherAttributeNames(both)) {
        const Value old = attributeValue(before, name);
        const Value now = attributeValue(after, name);
        if (old != now) {
            conflict.attribute = name;
            // Nothing when the change was the removal of the attribute.
            value = owned(now);
            isItem ? reportItem(e, std::move(conflict)) : reportRoom(e, std::move(conflict));
            return;
        }
    }
    if (isItem && !sameContents(before, after)) {
        conflict.subject = MergeSubject::Contents;
        value = contentsText(after);
    } else if (isItem) {
        // The caller has established that the item changed; with attributes and contents equal,
        // only its room can be what differs.
        conflict.subject = MergeSubject::Placement;
        value = std::string(roomNumber(itemRoom(changedSide, e)));
    }
    isItem ? reportItem(e, std::move(conflict)) : reportRoom(e, std::move(conflict));
}

// Whether the side holds the group's rooms as the base does, compared pair by pair in their order.
// The side must have as many members as the base, which choosePairing() tests first. Of the items
// only the numbers count, since their values are merged item by item.
bool Merge::roomsIdentical(const Group& group, int side) const
{
    const Version& base = m_versions[Base];
    const Version& other = m_versions[side];
    const std::vector<int> baseRooms = membersOf(group, Base, base.roomNext);
    const std::vector<int> sideRooms = membersOf(group, side, other.roomNext);
    const auto itemNumbers = [](const Version& version, int position) {
        std::vector<std::string_view> numbers;
        const std::size_t end = version.roomItems[static_cast<std::size_t>(position) + 1];
        for (std::size_t i = version.roomItems[static_cast<std::size_t>(position)]; i < end; ++i)
            numbers.push_back(numberOf(version.items[i].element));
        // Sorted so that a different order of items within the room does not make it another room.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    for (std::size_t k = 0; k < baseRooms.size(); ++k) {
        const Element a = base.rooms[static_cast<std::size_t>(baseRooms[k])];
        const Element b = other.rooms[static_cast<std::size_t>(sideRooms[k])];
        const char* aValues[4];
        const char* bValues[4];
        InventoryDatabase::fourAttributes(a, aValues);
        InventoryDatabase::fourAttributes(b, bValues);
        for (int v = 0; v < 4; ++v) {
            if (std::strcmp(aValues[v], bValues[v]) != 0)
                return false;
        }
        if (!sameOtherAttributes(a, b) || itemNumbers(base, baseRooms[k]) != itemNumbers(other, sideRooms[k]))
            return false;
    }
    return true;
}

void Merge::matchRooms()
{
    std::size_t total = 0;
    for (const Version& version : m_versions)
        total += version.rooms.size();
    Groups groups(total);
    // Mine first, so that rooms and conflicts come in the order this version shows them.
    for (int side : {Mine, Theirs, Base}) {
        Version& version = m_versions[side];
        // Ascending positions give each chain the order of its version, on which pairing by order
        // rests.
        for (std::size_t p = 0; p < version.rooms.size(); ++p) {
            if (version.rooms[p])
                groups.add(numberOf(version.rooms[p]), side, static_cast<int>(p), version.roomNext);
        }
    }
    // Indexed by Side, so the base comes first here although the members were added mine first.
    const std::vector<int>* const next[kSides]
        = {&m_versions[Base].roomNext, &m_versions[Mine].roomNext, &m_versions[Theirs].roomNext};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        const Pairing pairing = choosePairing(group, [this, &group](int side) { return roomsIdentical(group, side); });
        // The entities of this group are those from here to the end of the list once they have
        // been made.
        const std::size_t first = m_rooms.size();
        makeEntities(group, static_cast<int>(g), pairing, next, m_rooms);
        if (pairing != Pairing::None)
            continue;
        // One conflict stands for the whole group and is filed under its first entity; an
        // unmatched group has members in at least two versions, so there is one.
        const int e = static_cast<int>(first);
        MergeConflict conflict = roomConflict(e, MergeClash::Unmatched, MergeSubject::Element);
        conflict.number = std::string(groups.number(g));
        // The first entity need not exist in mine or theirs, so the first place on each side is
        // looked up across the group. A room of 0 means none has been found yet.
        for (std::size_t i = first; i < m_rooms.size(); ++i) {
            if (m_rooms[i].at[Mine] >= 0 && conflict.minePlace.room == 0)
                conflict.minePlace = roomPlace(Mine, static_cast<int>(i));
            if (m_rooms[i].at[Theirs] >= 0 && conflict.theirsPlace.room == 0)
                conflict.theirsPlace = roomPlace(Theirs, static_cast<int>(i));
        }
        // For unmatched elements the two values are how many of them each side holds.
        conflict.mine = std::to_string(group.count[Mine]);
        conflict.theirs = std::to_string(group.count[Theirs]);
        reportRoom(e, std::move(conflict));
    }
    // The way back from a version's room to its entity. Matching items needs it, because an item's
    // room is compared by entity.
    for (std::size_t e = 0; e < m_rooms.size(); ++e) {
        for (int side = 0; side < kSides; ++side) {
            const int at = m_rooms[e].at[side];
            if (at >= 0)
                m_versions[side].roomEntity[static_cast<std::size_t>(at)] = static_cast<int>(e);
        }
    }
}

// Like roomsIdentical() for items, with room and contents included. Needs as many members on the
// side as in the base.
bool Merge::itemsIdentical(const Group& group, int side) const
{
    const Version& base = m_versions[Base];
    const Version& other = m_versions[side];
    const std::vector<int> baseItems = membersOf(group, Base, base.itemNext);
    const std::vector<int> sideItems = membersOf(group, side, other.itemNext);
    for (std::size_t k = 0; k < baseItems.size(); ++k) {
        const ItemRecord& a = base.items[static_cast<std::size_t>(baseItems[k])];
        const ItemRecord& b = other.items[static_cast<std::size_t>(sideItems[k])];
        // Rooms must belong to one entity. Members of an unmatched group of rooms never do across
        // versions, so items sharing a number in such rooms do not count as identical.
        if (base.roomEntity[static_cast<std::size_t>(a.roomPosition)]
            != other.roomEntity[static_cast<std::size_t>(b.roomPosition)])
            return false;
        const char* aValues[4];
        const char* bValues[4];
        InventoryDatabase::fourAttributes(a.element, aValues);
        InventoryDatabase::fourAttributes(b.element, bValues);
        for (int v = 0; v < 4; ++v) {
            if (std::strcmp(aValues[v], bValues[v]) != 0)
                return false;
        }
        if (!sameOtherAttributes(a.element, b.element) || !sameContents(a.element, b.element))
            return false;
    }
    return true;
}

void Merge::matchItems()
{
    // Sized by the largest version and not by the sum, as the three mostly hold the same items;
    // the table grows if they do not.
    std::size_t most = 0;
    for (const Version& version : m_versions)
        most = std::max(most, version.items.size());
    Groups groups(most);
    for (int side : {Mine, Theirs, Base}) {
        Version& version = m_versions[side];
        for (std::size_t i = 0; i < version.items.size(); ++i)
            groups.add(numberOf(version.items[i].element), side, static_cast<int>(i), version.itemNext);
    }
    const std::vector<int>* const next[kSides]
        = {&m_versions[Base].itemNext, &m_versions[Mine].itemNext, &m_versions[Theirs].itemNext};
    // At least one entity comes from each group; groups with several can make the list grow.
    m_items.reserve(groups.size());
    m_itemGroupCount = groups.size();
    m_unmatchedItemGroups.assign(groups.size(), false);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        const Pairing pairing = choosePairing(group, [this, &group](int side) { return itemsIdentical(group, side); });
        const std::size_t first = m_items.size();
        makeEntities(group, static_cast<int>(g), pairing, next, m_items);
        if (pairing != Pairing::None)
            continue;
        // Keeps checkDuplicates() from adding a second conflict for the same number.
        m_unmatchedItemGroups[g] = true;
        const int e = static_cast<int>(first);
        MergeConflict conflict = itemConflict(e, MergeClash::Unmatched, MergeSubject::Element);
        conflict.number = std::string(groups.number(g));
        for (std::size_t i = first; i < m_items.size(); ++i) {
            if (m_items[i].at[Mine] >= 0 && conflict.minePlace.room == 0)
                conflict.minePlace = itemPlace(Mine, static_cast<int>(i));
            if (m_items[i].at[Theirs] >= 0 && conflict.theirsPlace.room == 0)
                conflict.theirsPlace = itemPlace(Theirs, static_cast<int>(i));
        }
        conflict.mine = std::to_string(group.count[Mine]);
        conflict.theirs = std::to_string(group.count[Theirs]);
        reportItem(e, std::move(conflict));
    }
}

// Decides the fate of one room from which versions hold it. A room left only in the base was
// deleted on both sides and keeps the plan's defaults, so it neither survives nor needs removing.
void Merge::planRoom(int e)
{
    const Entity& entity = m_rooms[static_cast<std::size_t>(e)];
    RoomPlan& plan = m_roomPlans[static_cast<std::size_t>(e)];
    // Rooms that could not be matched stay out of the way; their group is a conflict.
    if (entity.unmatched) {
        plan.survives = true;
        return;
    }
    const Element room[kSides] = {roomElement(Base, e), roomElement(Mine, e), roomElement(Theirs, e)};
    const bool has[kSides] = {bool(room[Base]), bool(room[Mine]), bool(room[Theirs])};
    if (has[Mine] && has[Theirs]) {
        plan.survives = true;
        plan.merged = room[Mine];
        bool changed = false;
        const char* values[kSides][4] = {};
        for (int s = 0; s < kSides; ++s) {
            if (has[s])
                InventoryDatabase::fourAttributes(room[s], values[s]);
        }
        for (int v = 0; v < 4; ++v) {
            // Without a base the empty text only fills the argument; the three-way rule does not
            // read it then.
            const std::string_view b = has[Base] ? values[Base][v] : "";
            const std::string_view m = values[Mine][v];
            const std::string_view t = values[Theirs][v];
            const Take take = threeWay(has[Base], b, m, t);
            if (take == Take::Theirs) {
                // The value is a view into theirs, which does not change, so it is still valid
                // when the changes are applied.
                m_attributeChanges.push_back(AttributeChange{room[Mine], attributeName(kAllAttributes[v]), t});
                changed = true;
            } else if (take == Take::Conflict) {
                MergeConflict conflict = roomConflict(e, MergeClash::BothChanged, MergeSubject::Attribute);
                conflict.attribute = attributeName(kAllAttributes[v]);
                conflict.mine = std::string(m);
                conflict.theirs = std::string(t);
                reportRoom(e, std::move(conflict));
            }
        }
        for (const char* name : otherAttributeNames(room)) {
            const Value b = has[Base] ? attributeValue(room[Base], name) : Value();
            const Value m = attributeValue(room[Mine], name);
            const Value t = attributeValue(room[Theirs], name);
            const Take take = threeWay(has[Base], b, m, t);
            if (take == Take::Theirs) {
                // When theirs removed the attribute the value is nothing, and apply() removes it
                // from mine.
                m_attributeChanges.push_back(AttributeChange{room[Mine], name, t});
                changed = true;
            } else if (take == Take::Conflict) {
                MergeConflict conflict = roomConflict(e, MergeClash::BothChanged, MergeSubject::Attribute);
                conflict.attribute = name;
                conflict.mine = owned(m);
                conflict.theirs = owned(t);
                reportRoom(e, std::move(conflict));
            }
        }
        // Counts the room once, however many of its attributes are taken over.
        m_counts.roomsChanged += changed ? 1 : 0;
    } else if (has[Mine]) {
        plan.survives = true;
        plan.merged = room[Mine];
        // Without a base the room was added here and stays with nothing more to do.
        if (has[Base]) {
            // Deleted there: gone with it, unless changed here.
            if (roomChanged(e, Mine)) {
                reportDeletion(e, false, roomConflict(e, MergeClash::ChangedHereDeletedThere, MergeSubject::Attribute),
                               Mine);
            } else {
                // Items added here or moved into the room do not prevent this; they are reported
                // when the items are planned and find their room gone.
                plan.survives = false;
                plan.remove = true;
                ++m_counts.roomsRemoved;
            }
        }
    } else if (has[Theirs]) {
        if (has[Base]) {
            // Deleted here: stays deleted, unless changed there.
            if (roomChanged(e, Theirs)) {
                reportDeletion(e, false, roomConflict(e, MergeClash::DeletedHereChangedThere, MergeSubject::Attribute),
                               Theirs);
                // Nothing will be applied because of the conflict just reported. The flag only
                // spares the room's items a further conflict each.
                plan.survives = true;
            }
        } else {
            plan.survives = true;
            // The element is created in apply(); its items are not part of it but are planned one
            // by one.
            plan.add = true;
            ++m_counts.roomsAdded;
        }
    }
}

// The values of an item that both sides hold: each attribute, the contents and the room are taken from whichever
// side changed them.
void Merge::mergeItemValues(int e)
{
    // The item must exist in all three versions, as the base is used without a test and mine's
    // record may be entered as a move.
    const Element item[kSides] = {itemElement(Base, e), itemElement(Mine, e), itemElement(Theirs, e)};
    bool changed = false;
    const Values values[kSides] = {valuesOf(item[Base]), valuesOf(item[Mine]), valuesOf(item[Theirs])};
    for (int v = 0; v < 4; ++v) {
        const std::string_view b = values[Base].four[v];
        const std::string_view m = values[Mine].four[v];
        const std::string_view t = values[Theirs].four[v];
        const Take take = threeWay(true, b, m, t);
        if (take == Take::Theirs) {
            m_attributeChanges.push_back(AttributeChange{item[Mine], attributeName(kAllAttributes[v]), t});
            changed = true;
        } else if (take == Take::Conflict) {
            MergeConflict conflict = itemConflict(e, MergeClash::BothChanged, MergeSubject::Attribute);
            conflict.attribute = attributeName(kAllAttributes[v]);
            conflict.mine = std::string(m);
            conflict.theirs = std::string(t);
            reportItem(e, std::move(conflict));
        }
    }
    // Most items have none, and collecting the names for each would be wasted work.
    if (values[Base].others || values[Mine].others || values[Theirs].others) {
        for (const char* name : otherAttributeNames(item)) {
            const Value b = attributeValue(item[Base], name);
            const Value m = attributeValue(item[Mine], name);
            const Value t = attributeValue(item[Theirs], name);
            const Take take = threeWay(true, b, m, t);
            if (take == Take::Theirs) {
                m_attributeChanges.push_back(AttributeChange{item[Mine], name, t});
                changed = true;
            } else if (take == Take::Conflict) {
                MergeConflict conflict = itemConflict(e, MergeClash::BothChanged, MergeSubject::Attribute);
                conflict.attribute = name;
                conflict.mine = owned(m);
                conflict.theirs = owned(t);
                reportItem(e, std::move(conflict));
            }
        }
    }
    // The child nodes are merged as one value: changes on both sides conflict even when they touch
    // different nodes, unless the results are equal.
    if (item[Base].first_child() || item[Mine].first_child() || item[Theirs].first_child()) {
        const std::string b = contentsText(item[Base]);
        const std::string m = contentsText(item[Mine]);
        const std::string t = contentsText(item[Theirs]);
        const Take take = threeWay(true, b, m, t);
        if (take == Take::Theirs) {
            m_contentsChanges.push_back(ContentsChange{item[Mine], item[Theirs]});
            changed = true;
        } else if (take == Take::Conflict) {
            MergeConflict conflict = itemConflict(e, MergeClash::BothChanged, MergeSubject::Contents);
            conflict.mine = m;
            conflict.theirs = t;
            reportItem(e, std::move(conflict));
        }
    }
    m_counts.itemsChanged += changed ? 1 : 0;

    const int rb = itemRoom(Base, e);
    const int rm = itemRoom(Mine, e);
    const int rt = itemRoom(Theirs, e);
    int room = rm;
    // Examples with room entities for base, mine and theirs: 2, 2, 5 moves the item to 5; 2, 5, 2
    // leaves it in 5; 2, 5, 7 is a conflict.
    if (roomsDiffer(rm, rt)) {
        if (!roomsDiffer(rm, rb)) {
            room = rt;
            m_itemMoves.push_back(ItemMove{m_items[static_cast<std::size_t>(e)].at[Mine], rt});
            ++m_counts.itemsMoved;
        } else if (roomsDiffer(rt, rb)) {
            MergeConflict conflict = itemConflict(e, MergeClash::BothChanged, MergeSubject::Placement);
            conflict.mine = std::string(roomNumber(rm));
            conflict.theirs = std::string(roomNumber(rt));
            reportItem(e, std::move(conflict));
            // The room is undecided, so there is none to test for deletion.
            return;
        }
    }
    // Reached, for example, when the item was moved here into a room that was deleted there, or
    // the other way round.
    if (!m_roomPlans[static_cast<std::size_t>(room)].survives) {
        MergeConflict conflict = itemConflict(e, MergeClash::PlacedInDeletedRoom, MergeSubject::Placement);
        (room == rm ? conflict.mine : conflict.theirs) = std::string(roomNumber(room));
        reportItem(e, std::move(conflict));
    }
}

// Decides one item from which versions hold it. All rooms must be planned already, since an item
// can refer to any of them. An item left only in the base was deleted on both sides and needs
// nothing.
void Merge::planItem(int e)
{
    const Entity& entity = m_items[static_cast<std::size_t>(e)];
    if (entity.unmatched)
        return;
    const bool has[kSides] = {entity.at[Base] >= 0, entity.at[Mine] >= 0, entity.at[Theirs] >= 0};
    char& stays = m_itemStays[static_cast<std::size_t>(e)];
    if (has[Base] && has[Mine] && has[Theirs]) {
        stays = true;
        mergeItemValues(e);
    } else if (has[Base] && has[Mine]) {
        // Deleted there: gone, unless changed here.
        if (itemChanged(e, Mine)) {
            stays = true;
            reportDeletion(e, true, itemConflict(e, MergeClash::ChangedHereDeletedThere, MergeSubject::Attribute),
                           Mine);
        } else {
            m_itemRemovals.push_back(entity.at[Mine]);
            ++m_counts.itemsRemoved;
        }
    } else if (has[Base] && has[Theirs]) {
        // Deleted here: stays deleted, unless changed there.
        if (itemChanged(e, Theirs)) {
            reportDeletion(e, true, itemConflict(e, MergeClash::DeletedHereChangedThere, MergeSubject::Attribute),
                           Theirs);
        }
    } else if (has[Mine] && has[Theirs]) {
        // Added on both sides: one item when the two are the same, else two items with one number.
        stays = true;
        const Element m = itemElement(Mine, e);
        const Element t = itemElement(Theirs, e);
        const char* a[4];
        const char* b[4];
        InventoryDatabase::fourAttributes(m, a);
        InventoryDatabase::fourAttributes(t, b);
        // When everything agrees mine's element already is the merged item, so nothing is planned
        // and nothing counted.
        bool same
            = !roomsDiffer(itemRoom(Mine, e), itemRoom(Theirs, e)) && sameOtherAttributes(m, t) && sameContents(m, t);
        for (int v = 0; v < 4 && same; ++v)
            same = std::strcmp(a[v], b[v]) == 0;
        if (!same) {
            MergeConflict conflict = itemConflict(e, MergeClash::DuplicateNumber, MergeSubject::Element);
            conflict.mine = std::string(a[1]);
            conflict.theirs = std::string(b[1]);
            reportItem(e, std::move(conflict));
        }
    } else if (has[Mine]) {
        stays = true;
        const int room = itemRoom(Mine, e);
        // The item is new here, but its room existed in the base and was deleted there.
        if (!m_roomPlans[static_cast<std::size_t>(room)].survives) {
            MergeConflict conflict = itemConflict(e, MergeClash::PlacedInDeletedRoom, MergeSubject::Placement);
            conflict.mine = std::string(roomNumber(room));
            reportItem(e, std::move(conflict));
        }
    } else if (has[Theirs]) {
        stays = true;
        const int room = itemRoom(Theirs, e);
        // The item is new there, in a room that was deleted here. A room that is itself new there
        // survives and is created before the item is copied.
        if (!m_roomPlans[static_cast<std::size_t>(room)].survives) {
            MergeConflict conflict = itemConflict(e, MergeClash::PlacedInDeletedRoom, MergeSubject::Placement);
            conflict.theirs = std::string(roomNumber(room));
            reportItem(e, std::move(conflict));
        } else {
            m_itemAdditions.push_back(ItemAddition{entity.at[Theirs], room});
            ++m_counts.itemsAdded;
        }
    }
}

// No two items of the merged tree may carry one inventory number, even where both versions agree on them.
void Merge::checkDuplicates()
{
    // Both lists are by group: the first item that stays, and whether the group has had its
    // conflict.
    std::vector<int> firstStaying(m_itemGroupCount, -1);
    std::vector<bool> reported(m_itemGroupCount, false);
    for (std::size_t e = 0; e < m_items.size(); ++e) {
        const Entity& entity = m_items[e];
        const std::size_t g = static_cast<std::size_t>(entity.group);
        // Items that go do not count, so a number freed by a deletion can be used by another item.
        if (!m_itemStays[e] || m_unmatchedItemGroups[g] || reported[g])
            continue;
        if (firstStaying[g] < 0) {
            firstStaying[g] = static_cast<int>(e);
            continue;
        }
        // One conflict for each number, naming its first two items; a third or later one adds
        // nothing.
        reported[g] = true;
        // The two items as this version holds the first and the other the second, where they do.
        const int one = firstStaying[g];
        const int two = static_cast<int>(e);
        MergeConflict conflict = itemConflict(one, MergeClash::DuplicateNumber, MergeSubject::Element);
        // An item that stays exists in mine or theirs, so one of the two is valid. The first is
        // shown from mine and the second from theirs where possible.
        const int oneSide = m_items[static_cast<std::size_t>(one)].at[Mine] >= 0 ? Mine : Theirs;
        const int twoSide = entity.at[Theirs] >= 0 ? Theirs : Mine;
        conflict.minePlace = itemPlace(oneSide, one);
        conflict.theirsPlace = itemPlace(twoSide, two);
        conflict.mine = InventoryDatabase::attribute(itemElement(oneSide, one), Attribute::Name);
        conflict.theirs = InventoryDatabase::attribute(itemElement(twoSide, two), Attribute::Name);
        reportItem(one, std::move(conflict));
    }
}

// Makes the room's slots at the first use. The room's element must be known by then, so rooms have
// to be added before items are placed. The reference holds only until the next call that makes new
// slots, as m_slots may then move.
Slots& Merge::itemSlots(int roomEntity)
{
    RoomPlan& plan = m_roomPlans[static_cast<std::size_t>(roomEntity)];
    if (plan.slotIndex < 0) {
        plan.slotIndex = static_cast<int>(m_slots.size());
        Slots places{plan.merged, "object", {}};
        // A room taken in from theirs has no position in mine and starts without elements.
        const int at = m_rooms[static_cast<std::size_t>(roomEntity)].at[Mine];
        if (at >= 0) {
            // Every record of the room, null where a position had no element.
            const Version& mine = m_versions[Mine];
            const std::size_t begin = mine.roomItems[static_cast<std::size_t>(at)];
            const std::size_t end = mine.roomItems[static_cast<std::size_t>(at) + 1];
            // Sized by the number of children so that each recorded position fits and the next
            // name follows the last child.
            const int count = InventoryDatabase::childCount(plan.merged);
            places.elements.assign(static_cast<std::size_t>(count), Element());
            for (std::size_t i = begin; i < end; ++i)
                places.elements[static_cast<std::size_t>(mine.items[i].position)] = mine.items[i].element;
        }
        m_slots.push_back(std::move(places));
    }
    return m_slots[static_cast<std::size_t>(plan.slotIndex)];
}

std::string nextName(const Slots& places)
{
    // Free positions count as well: 4 entries, one of them free, give object5. The name therefore
    // does not clash with an element still standing behind a gap; closeGaps() deals with the gap
    // later.
    return places.prefix + std::to_string(places.elements.size() + 1);
}

// Renames the last elements into the free positions, so that the names run from 1 without a gap again.
void closeGaps(InventoryDatabase& database, Slots& places)
{
    // Example: positions 1, 3 and 4 are taken and 2 is free. The element at 4 is renamed to number
    // 2, and the list shrinks to 3. Only as many elements are renamed as there are gaps to fill,
    // instead of shifting each one behind a gap.
    std::vector<Element>& elements = places.elements;
    std::size_t low = 0;
    std::size_t high = elements.size();
    for (;;) {
        while (high > 0 && !elements[high - 1])
            --high;
        while (low < high && elements[low])
            ++low;
        // The taken positions now form an unbroken run from the start.
        if (low >= high)
            break;
        database.renameElement(elements[high - 1], places.prefix + std::to_string(low + 1));
        elements[low] = elements[high - 1];
        elements[high - 1] = Element();
    }
    elements.resize(high);
}

// Carries out the plan on mine. The order matters: rooms are added before items are placed in
// them, items are handled while recorded positions still match the slots, and gaps are closed and
// rooms deleted last.
void Merge::apply()
{
    InventoryDatabase& mine = m_mine;
    const Version& theirs = m_versions[Theirs];

    for (const AttributeChange& change : m_attributeChanges) {
        // Known attributes go through the setter for them, others by name.
        const int known = knownAttribute(change.name);
        if (!change.value)
            mine.removeNamedAttribute(change.target, change.name);
        else if (known >= 0)
            mine.setAttributeFromTree(change.target, kAllAttributes[known], *change.value);
        else
            mine.setNamedAttribute(change.target, change.name, *change.value);
    }
    for (const ContentsChange& change : m_contentsChanges) {
        // The old children go first, so that the copies appended next are the only ones left.
        while (const Element node = change.target.first_child())
            mine.removeNode(node);
        for (Element node = change.source.first_child(); node; node = node.next_sibling())
            mine.appendCopy(change.target, node);
    }

    // A copy by position, so that the records of the version keep describing the tree as it was
    // read.
    Slots rooms{mine.root(), "room", m_versions[Mine].rooms};
    for (std::size_t e = 0; e < m_rooms.size(); ++e) {
        RoomPlan& plan = m_roomPlans[e];
        if (!plan.add)
            continue;
        const Element source = roomElement(Theirs, static_cast<int>(e));
        plan.merged = mine.appendChild(mine.root(), nextName(rooms));
        rooms.elements.push_back(plan.merged);
        // Only the attributes are copied here. The room's items follow through the planned
        // additions and moves, which prevents items that already exist in mine from being doubled.
        for (pugi::xml_attribute a = source.first_attribute(); a; a = a.next_attribute())
            mine.setNamedAttribute(plan.merged, a.name(), a.value());
    }

    for (int removal : m_itemRemovals) {
        const ItemRecord& item = m_versions[Mine].items[static_cast<std::size_t>(removal)];
        const int room = m_versions[Mine].roomEntity[static_cast<std::size_t>(item.roomPosition)];
        // The position is freed and not erased, because erasing would shift the later ones away
        // from the positions in the records.
        itemSlots(room).elements[static_cast<std::size_t>(item.position)] = Element();
        mine.removeNode(item.element);
    }
    for (const ItemMove& move : m_itemMoves) {
        const ItemRecord& item = m_versions[Mine].items[static_cast<std::size_t>(move.item)];
        const int from = m_versions[Mine].roomEntity[static_cast<std::size_t>(item.roomPosition)];
        // Finished with before the next call to itemSlots(), which could invalidate the reference.
        itemSlots(from).elements[static_cast<std::size_t>(item.position)] = Element();
        Slots& to = itemSlots(move.room);
        mine.moveChildToEnd(to.parent, item.element);
        // The name is formed before the element joins the list, so it is the one for the next free
        // number.
        mine.renameElement(item.element, nextName(to));
        to.elements.push_back(item.element);
    }
    for (const ItemAddition& addition : m_itemAdditions) {
        Slots& to = itemSlots(addition.room);
        to.elements.push_back(
            mine.appendCopy(to.parent, theirs.items[static_cast<std::size_t>(addition.item)].element, nextName(to)));
    }
    // Comes after the last use of recorded positions and before rooms are removed, since a room
    // about to go may have slots whose elements must still exist.
    for (Slots& places : m_slots)
        closeGaps(mine, places);
    // A room deleted there has no items left here: they went with it there, or elsewhere.
    for (std::size_t e = 0; e < m_rooms.size(); ++e) {
        if (!m_roomPlans[e].remove)
            continue;
        // With rooms 1 to 3, the second deleted and one added, the new room stands as room4 until
        // closeGaps() below renames it to room2.
        rooms.elements[static_cast<std::size_t>(m_rooms[e].at[Mine])] = Element();
        mine.removeNode(m_roomPlans[e].merged);
    }
    closeGaps(mine, rooms);
}

// Plans everything and applies it only if there is no conflict. Items are matched after rooms
// because they are compared by room entity, and planned after all rooms because they ask which
// rooms survive.
MergeOutcome Merge::run()
{
    matchRooms();
    matchItems();
    m_roomPlans.resize(m_rooms.size());
    for (std::size_t e = 0; e < m_rooms.size(); ++e)
        planRoom(static_cast<int>(e));
    m_itemStays.assign(m_items.size(), false);
    for (std::size_t e = 0; e < m_items.size(); ++e)
        planItem(static_cast<int>(e));
    checkDuplicates();

    MergeOutcome outcome;
    // Counts every conflict, while the list below holds at most kListedConflicts of them.
    outcome.conflictCount = m_findings.size();
    if (!m_findings.empty()) {
        // Only the listed ones are put in order; there can be one for every item.
        std::vector<std::size_t> order(m_findings.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const std::size_t listed = std::min(m_findings.size(), kListedConflicts);
        // Sorts indices, which are cheap to swap, instead of the findings with their strings.
        // Comparing the indices last keeps findings of equal rank in the order they were reported,
        // which a partial sort does not ensure by itself.
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(listed), order.end(),
                          [this](std::size_t a, std::size_t b) {
                              const Finding& x = m_findings[a];
                              const Finding& y = m_findings[b];
                              if (x.roomOrder != y.roomOrder)
                                  return x.roomOrder < y.roomOrder;
                              return x.itemOrder != y.itemOrder ? x.itemOrder < y.itemOrder : a < b;
                          });
        outcome.conflicts.reserve(listed);
        // The findings are not needed afterwards, so their conflicts are moved out.
        for (std::size_t i = 0; i < listed; ++i)
            outcome.conflicts.push_back(std::move(m_findings[order[i]].conflict));
        return outcome;
    }
    apply();
    outcome.merged = true;
    // The counts are handed over only here; after conflicts the outcome is returned without them,
    // as nothing was taken in.
    outcome.takenIn = m_counts;
    return outcome;
}

} // namespace

MergeOutcome mergeVersions(const InventoryDatabase& base, InventoryDatabase& mine, const InventoryDatabase& theirs)
{
    return Merge(base, mine, theirs).run();
}

} // namespace vorsel
