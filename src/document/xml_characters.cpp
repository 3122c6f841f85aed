/*
 * Scans UTF-8 text for the first spot that XML 1.0 cannot represent, and puts such a spot into
 * words. Both public functions go through the same strict decoder, so an offset returned by the
 * scan can be handed to the describing function, which decodes the bytes there again and reaches
 * the same verdict.
 */
#include "document/xml_characters.h"

#include <cstdio>

namespace vorsel {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the UTF-8 character at `offset` and sets `length` to its bytes; kInvalid for a byte that starts no
// character, a sequence cut short, an overlong form, a surrogate or a value past U+10FFFF.
char32_t decodeAt(std::string_view text, std::size_t offset, std::size_t& length)
{
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(offset);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return kInvalid;
    }
    if (text.size() - offset <= extra)
        return kInvalid;
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        // Each continuation byte adds six bits: for E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // E0 80 80 passes the bit checks but gives 0, below 0x800, and F4 90 80 80 gives 0x110000;
    // only this test rejects them.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kInvalid;
    length = extra + 1;
    return value;
}

bool xmlCanHold(char32_t character)
{
    if (character < 0x20)
        return character == 0x09 || character == 0x0A || character == 0x0D;
    return character != 0xFFFE && character != 0xFFFF && character != kInvalid;
}

} // namespace

std::size_t firstCharacterXmlCannotHold(std::string_view text)
{
    std::size_t length = 1;
    for (std::size_t offset = 0; offset < text.size(); offset += length) {
        // Most values are plain ASCII letters and digits.
        const auto byte = static_cast<unsigned char>(text[offset]);
        // Bypassing the decoder changes no result, as xmlCanHold accepts all of 0x20 to 0x7F.
        if (byte >= 0x20 && byte < 0x80) {
            length = 1;
            continue;
        }
        if (!xmlCanHold(decodeAt(text, offset, length)))
            return offset;
    }
    return std::string_view::npos;
}

std::string describeCharacterAt(std::string_view text, std::size_t offset)
{
    char buffer[16];
    std::size_t length = 1;
    // `offset` must be below text.size(), since the decoder reads the lead byte unchecked.
    const char32_t character = decodeAt(text, offset, length);
    if (character == kInvalid)
        std::snprintf(buffer, sizeof buffer, "byte 0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(text[offset])));
    else
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

} // namespace vorsel
