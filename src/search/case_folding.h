#pragma once

#include <string>
#include <string_view>

namespace vorsel {

// `text` (UTF-8) with the capitals of the Latin and Cyrillic alphabets made small: A-Z, the accented Latin capitals
// (À-Þ, Ā-Ž, Ÿ), А-Я with Ё, and the other Cyrillic capitals (Ѐ-Џ, Ѡ-Ҁ, Ґ-Ӿ). Everything else stays as it is, so a
// comparison of two folded texts ignores the letter case of those alphabets and nothing more. Each folded character
// takes as many bytes as the original, so positions and counts of characters carry over.
std::string foldCase(std::string_view text);

} // namespace vorsel
