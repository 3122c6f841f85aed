#include "document/text_encoding.h"

#include "document/inventory_database.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace vorsel::detail {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isEncodingNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

std::string upperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The value of the encoding pseudo-attribute of an XML declaration at the very start of the text; empty when there
// is no declaration or it names no encoding.
std::string declaredEncoding(const char* data, std::size_t size)
{
    static const char opening[] = "<?xml";
    const std::size_t openingSize = sizeof(opening) - 1;
    if (size <= openingSize || std::memcmp(data, opening, openingSize) != 0 || !isSpace(data[openingSize]))
        return {};

    const char* end = data + size;
    const char* p = data + openingSize;
    for (;;) {
        while (p < end && isSpace(*p))
            ++p;
        const char* nameBegin = p;
        while (p < end && *p != '=' && *p != '?' && !isSpace(*p))
            ++p;
        const std::string name(nameBegin, p);
        if (name.empty())
            return {};
        while (p < end && isSpace(*p))
            ++p;
        if (p == end || *p != '=')
            return {};
        ++p;
        while (p < end && isSpace(*p))
            ++p;
        if (p == end || (*p != '"' && *p != '\''))
            return {};
        const char quote = *p++;
        const char* valueEnd = std::find(p, end, quote);
        if (valueEnd == end)
            return {};
        if (name == "encoding")
            return std::string(p, valueEnd);
        p = valueEnd + 1;
    }
}

bool namesUnicode(const std::string& upperName)
{
    return upperName == "UTF-8" || upperName == "UTF8" || upperName.rfind("UTF-16", 0) == 0
        || upperName.rfind("UTF-32", 0) == 0 || upperName.rfind("UCS-2", 0) == 0 || upperName.rfind("UCS-4", 0) == 0
        || upperName == "UNICODE";
}

long lineAt(const std::string& text)
{
    return static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

} // namespace

SourceEncoding detectEncoding(const char* data, std::size_t size)
{
    const auto byte = [&](std::size_t i) { return i < size ? static_cast<unsigned char>(data[i]) : 0x100u; };
    const unsigned d0 = byte(0), d1 = byte(1), d2 = byte(2), d3 = byte(3);

    // Byte order marks first, the longer UTF-32 marks before the UTF-16 marks they begin with.
    if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF)
        return {"UTF-32BE", 4};
    if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0)
        return {"UTF-32LE", 4};
    if (d0 == 0xFE && d1 == 0xFF)
        return {"UTF-16BE", 2};
    if (d0 == 0xFF && d1 == 0xFE)
        return {"UTF-16LE", 2};
    if (d0 == 0xEF && d1 == 0xBB && d2 == 0xBF)
        return {};

    // Without a mark, a '<' padded with zero bytes shows the width and the byte order.
    if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == '<')
        return {"UTF-32BE", 0};
    if (d0 == '<' && d1 == 0 && d2 == 0 && d3 == 0)
        return {"UTF-32LE", 0};
    if (d0 == 0 && d1 == '<')
        return {"UTF-16BE", 0};
    if (d0 == '<' && d1 == 0)
        return {"UTF-16LE", 0};

    // An 8-bit text: its declaration decides. A declaration that names a Unicode form is taken as UTF-8, because
    // the bytes evidently are not UTF-16 or UTF-32.
    const std::string name = declaredEncoding(data, size);
    if (name.empty() || namesUnicode(upperCase(name)))
        return {};
    return {name, 0};
}

std::string convertToUtf8(const char* data, std::size_t size, const std::string& encoding, const std::string& path)
{
    const auto failure = [&path](const std::string& reason, long line = 0) {
        return DatabaseError(DatabaseError::Operation::Load, path, reason, line);
    };
    // iconv_open() reads an empty name as the locale's encoding and suffixes like "//IGNORE" as options; neither may
    // come from a file.
    if (encoding.empty() || !std::all_of(encoding.begin(), encoding.end(), isEncodingNameChar))
        throw failure("invalid encoding name \"" + encoding + "\"");

    iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        if (errno == EINVAL)
            throw failure("unknown encoding \"" + encoding + "\"");
        throw failure("cannot convert from encoding \"" + encoding + "\": " + std::strerror(errno));
    }

    std::string output;
    output.resize(size + size / 2 + 16);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    std::size_t written = 0;
    int error = 0;
    while (inLeft > 0) {
        char* out = &output[written];
        std::size_t outLeft = output.size() - written;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        error = errno;
        break;
    }
    iconv_close(converter);
    output.resize(written);

    if (error == EILSEQ || error == EINVAL) {
        const char* what = error == EILSEQ ? "invalid" : "incomplete";
        throw failure(std::string(what) + " " + encoding + " byte sequence", lineAt(output));
    }
    if (error != 0)
        throw failure("cannot convert from encoding \"" + encoding + "\": " + std::strerror(error));
    return output;
}

} // namespace vorsel::detail
