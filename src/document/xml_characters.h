#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorsel {

// XML 1.0 has no way to write U+0000, the control characters below U+0020 other than tab, line feed and carriage
// return, U+FFFE, U+FFFF or a surrogate; a file holding one, even as a character reference, is not well-formed and
// the loader refuses it. Bytes that are not UTF-8 cannot be written either.

// The byte offset of the first character of `text` that an XML file cannot hold, or of the first byte that is not
// part of valid UTF-8; std::string_view::npos when there is none.
std::size_t firstCharacterXmlCannotHold(std::string_view text);

// The character at `offset` as "U+000B", or "byte 0xFF" where no valid UTF-8 character starts there.
std::string describeCharacterAt(std::string_view text, std::size_t offset);

} // namespace vorsel
