/*
 * Decodes UTF-8 one character at a time and stops at the first that is not white space; malformed
 * bytes count as content, so such text is not blank.
 */
#include "document/blank_text.h"

namespace vorsel {

namespace {

// Unicode's White_Space characters.
bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace

bool isBlank(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        std::size_t length = 0;
        if (byte < 0x80) {
            c = byte;
            length = 1;
        } else if ((byte & 0xE0) == 0xC0) {
            c = byte & 0x1F;
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            c = byte & 0x0F;
            length = 3;
        } else {
            return false; // four-byte characters hold no white space; anything else is no character at all
        }
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: C2 A0 starts as 0x02 and becomes 0x80 | 0x20 =
            // 0xA0, the no-break space.
            c = (c << 6) | (next & 0x3F);
        }
        if (!isWhiteSpace(c))
            return false;
        i += length;
    }
    return true;
}

} // namespace vorsel
