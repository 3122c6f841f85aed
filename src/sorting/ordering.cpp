#include "sorting/ordering.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

namespace vorsel {

namespace {

// Code points of the bytes 80..FF of Windows-1251. 98 is unassigned there; Windows maps it to U+0098 both ways,
// and so do we.
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

// Byte of every code point of the Basic Multilingual Plane; 0 where Windows-1251 has no form (no code point from
// U+0080 on maps to byte 0, so 0 is free to mean "none").
struct ReverseTable
{
    unsigned char bytes[0x10000];
};

constexpr ReverseTable makeReverseTable()
{
    ReverseTable table{};
    for (int i = 0; i < 128; ++i)
        table.bytes[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
    return table;
}

constexpr ReverseTable kReverse = makeReverseTable();

constexpr char kNoForm = '?';

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes one well-formed UTF-8 sequence at `pos`; returns its length, or 0 when the bytes there are not one.
int decodeSequence(std::string_view text, std::size_t pos, std::uint32_t& codePoint)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(pos);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    const unsigned char second = at(pos + 1);
    if (second < low || second > high)
        return 0;
    codePoint = (codePoint << 6) | (second & 0x3F);
    for (int i = 2; i < length; ++i) {
        const unsigned char next = at(pos + i);
        if (!isContinuation(next))
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

// Appends the Windows-1251 bytes of `utf8`; a character without a Windows-1251 form becomes '?'.
void appendWindows1251(std::string_view utf8, std::string& bytes)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            ++pos;
            continue;
        }
        std::uint32_t codePoint = 0;
        const int length = decodeSequence(utf8, pos, codePoint);
        if (length == 0) {
            bytes += kNoForm; // one mark per byte that is not part of a well-formed sequence
            ++pos;
            continue;
        }
        const unsigned char byte = codePoint < 0x10000 ? kReverse.bytes[codePoint] : 0;
        bytes += byte != 0 ? static_cast<char>(byte) : kNoForm;
        pos += length;
    }
}

// The sort keys of the values, all in one block of text rather than a string each.
class Keys
{
public:
    explicit Keys(const std::vector<const char*>& values)
    {
        std::vector<std::size_t> ends;
        ends.reserve(values.size());
        for (const char* value : values) {
            appendWindows1251(value, m_text);
            ends.push_back(m_text.size());
        }
        m_keys.reserve(values.size());
        std::size_t begin = 0;
        for (std::size_t end : ends) {
            m_keys.emplace_back(m_text.data() + begin, end - begin);
            begin = end;
        }
    }
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;

    // Compared as std::string_view compares, byte by byte as unsigned numbers.
    const std::vector<std::string_view>& views() const { return m_keys; }

private:
    std::string m_text;
    std::vector<std::string_view> m_keys;
};

// The stable order of `keys`: order[p] is the position whose element ends at p.
std::vector<int> rank(const std::vector<std::string_view>& keys)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

// Puts the elements at positions 1 ... n of `parent` in ascending order of `key`, each element whole: it moves to
// the place and takes the name of the position it ends at. Equal keys keep their order, as adjacent exchanges that
// never swap equal keys leave them.
void orderChildren(InventoryDatabase& database, Element parent, const char* prefix, Attribute key)
{
    // Thousands of rooms lie far apart in memory, each among its items, so the elements and their keys are taken in
    // one visit where they stand in positional order, as in every file this program writes.
    const char* keyName = attributeName(key);
    std::vector<Element> elements;
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            elements.push_back(node);
    }
    if (elements.size() < 2)
        return;
    // Their names and keys, with the memory of those further on asked for ahead: first the element, then its name
    // and the attributes that follow it in the file.
    constexpr std::size_t ahead = 16;
    std::vector<const char*> values;
    values.reserve(elements.size());
    bool positional = true;
    for (std::size_t p = 0; p < elements.size() && positional; ++p) {
        if (p + ahead < elements.size())
            __builtin_prefetch(elements[p + ahead].internal_object());
        if (p + ahead / 2 < elements.size()) {
            const Element soon = elements[p + ahead / 2];
            __builtin_prefetch(soon.first_attribute().internal_object());
            for (int line = 0; line < 3; ++line)
                __builtin_prefetch(soon.name() + 64 * line);
        }
        positional = InventoryDatabase::isPositionalName(elements[p].name(), prefix, static_cast<int>(p) + 1);
        values.push_back(elements[p].attribute(keyName).value());
    }
    if (!positional) {
        // Fetch every position in turn, as a positional walk would, so that a missing element is created in the
        // same place.
        database.positionalChildren(parent, prefix, elements);
        values.clear();
        for (Element element : elements)
            values.push_back(element.attribute(keyName).value());
    }
    const std::vector<int> order = rank(Keys(values).views());
    bool inPlace = true;
    for (std::size_t p = 0; p < order.size() && inPlace; ++p)
        inPlace = order[p] == static_cast<int>(p);
    if (inPlace)
        return;
    std::vector<Element> placed;
    placed.reserve(order.size());
    for (int source : order)
        placed.push_back(elements[static_cast<std::size_t>(source)]);
    database.placeAtPositions(parent, prefix, placed);
}

} // namespace

std::string windows1251Bytes(const std::string& utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    appendWindows1251(utf8, bytes);
    return bytes;
}

bool keyGreater(const std::string& a, const std::string& b)
{
    // std::string compares its chars as unsigned char, which is the byte order we need.
    return windows1251Bytes(a) > windows1251Bytes(b);
}

void orderRooms(InventoryDatabase& database, Attribute key)
{
    orderChildren(database, database.root(), "room", key);
}

void orderItems(InventoryDatabase& database, int room, Attribute key)
{
    orderChildren(database, database.room(room), "object", key);
}

} // namespace vorsel
