#pragma once

#include <cstddef>
#include <string>

namespace vorsel::detail {

// How the bytes of an XML document are encoded, judged the way XML parsers do: a byte order mark or the layout of
// the first characters decides between UTF-8, UTF-16 and UTF-32; an 8-bit document may name a legacy encoding in
// its XML declaration.
struct SourceEncoding
{
    std::string name; // iconv name of the encoding to convert from; empty when the bytes already are UTF-8
    std::size_t skipBytes = 0; // length of a byte order mark that the conversion must not carry over
};

SourceEncoding detectEncoding(const char* data, std::size_t size);

// Converts the bytes from `encoding` to UTF-8. Throws DatabaseError naming the path and the encoding when iconv
// does not know the encoding or the bytes are not valid in it.
std::string convertToUtf8(const char* data, std::size_t size, const std::string& encoding, const std::string& path);

} // namespace vorsel::detail
