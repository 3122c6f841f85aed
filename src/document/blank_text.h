#pragma once

#include <string_view>

namespace vorsel {

// Whether UTF-8 `text` holds nothing but white space: tabs, line ends, spaces of every width (no-break, em, ideographic
// and the other characters Unicode counts as white space). Empty text is blank too. A value of only blanks looks
// empty in every list and sheet, so where data coming from a file must not be empty, it must not be blank either.
bool isBlank(std::string_view text);

} // namespace vorsel
