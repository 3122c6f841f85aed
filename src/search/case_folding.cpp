#include "search/case_folding.h"

namespace vorsel {

namespace {

// The small letter of a two-byte capital (U+0080-U+07FF), or the letter itself.
char32_t smallLetter(char32_t c)
{
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // À-Þ, but not ×
        return c + 0x20;
    if (c == 0x178) // Ÿ
        return 0xFF;
    if (c >= 0x100 && c <= 0x137 && c != 0x130) // Ā-ķ: capitals at even places; İ has no small letter of its own
        return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) // Ĺ-ň, Ź-ž: capitals at odd places
        return c % 2 == 1 ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) // Ŋ-ŷ
        return c % 2 == 0 ? c + 1 : c;
    if (c >= 0x400 && c <= 0x40F) // Ѐ-Џ, Ё among them
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) // А-Я
        return c + 0x20;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
        return c % 2 == 0 ? c + 1 : c;
    if (c >= 0x4C1 && c <= 0x4CE) // Ӂ-ӎ
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x4C0) // Ӏ
        return 0x4CF;
    return c;
}

} // namespace

std::string foldCase(std::string_view text)
{
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte + ('a' - 'A'));
            continue;
        }
        // Every letter folded here is written in two bytes, 110xxxxx 10xxxxxx, and so is its small letter.
        if ((byte & 0xE0) != 0xC0 || i + 1 >= folded.size())
            continue;
        const auto next = static_cast<unsigned char>(folded[i + 1]);
        if ((next & 0xC0) != 0x80)
            continue;
        const char32_t c = (char32_t(byte & 0x1F) << 6) | char32_t(next & 0x3F);
        const char32_t small = smallLetter(c);
        if (small != c) {
            folded[i] = static_cast<char>(0xC0 | (small >> 6));
            folded[i + 1] = static_cast<char>(0x80 | (small & 0x3F));
        }
        ++i;
    }
    return folded;
}

} // namespace vorsel
