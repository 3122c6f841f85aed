#include "document/well_formed_check.h"

#include "document/inventory_database.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorsel::detail {

namespace {

using Table = std::array<unsigned char, 256>;

// Bytes that stand for themselves as a character in a run of the given kind: tab, line feed, carriage return and
// printable ASCII, less the bytes that end such a run. Bytes from 0x80 begin or continue a multi-byte character and
// are looked at one character at a time; the controls that XML does not allow end every run and are refused there.
constexpr Table ordinaryBytes(const char* stops)
{
    Table table{};
    for (int byte = 0x20; byte < 0x80; ++byte)
        table[byte] = 1;
    table['\t'] = table['\n'] = table['\r'] = 1;
    for (; *stops; ++stops)
        table[static_cast<unsigned char>(*stops)] = 0;
    return table;
}

// A kind of run: its ordinary bytes, and the (at most four) ASCII bytes that end it, repeated to fill the four.
struct RunKind
{
    Table ordinary;
    char stops[4];
};

constexpr RunKind kText{ordinaryBytes("<&]"), {'<', '&', ']', ']'}};
constexpr RunKind kValue{ordinaryBytes("<&\"'"), {'<', '&', '"', '\''}};
constexpr RunKind kComment{ordinaryBytes("-"), {'-', '-', '-', '-'}};
constexpr RunKind kInstruction{ordinaryBytes("?"), {'?', '?', '?', '?'}};
constexpr RunKind kCdata{ordinaryBytes("]"), {']', ']', ']', ']'}};

// Only plain ASCII names are taken: anything else may be right, but that is for expat to say.
constexpr Table nameBytes(bool first)
{
    Table table{};
    for (int byte = 'a'; byte <= 'z'; ++byte)
        table[byte] = 1;
    for (int byte = 'A'; byte <= 'Z'; ++byte)
        table[byte] = 1;
    table['_'] = 1;
    if (!first) {
        for (int byte = '0'; byte <= '9'; ++byte)
            table[byte] = 1;
        table['.'] = table['-'] = 1;
    }
    return table;
}

constexpr Table kNameStart = nameBytes(true);
constexpr Table kNameChar = nameBytes(false);

// Expat keeps a token that a piece leaves unfinished and gives up on one longer than about half a gigabyte; far
// below that, a token is left to it.
constexpr std::size_t kMaxTokenLength = std::size_t(64) << 20;

// An XML declaration is a few dozen bytes; a longer one is unusual enough for expat.
constexpr std::size_t kMaxDeclarationLength = 256;

inline unsigned char byteAt(const char* p)
{
    return static_cast<unsigned char>(*p);
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

bool isXmlChar(std::uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

enum class Scan { Done, NeedMore, Unsure };

// The length of the valid UTF-8 sequence of an XML character from 0x80 up that starts at `p`, 0 when it is not one,
// or -1 when it is cut off by `end`.
int multiByteLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned lead = p[0];
    int length;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (end - p < length) {
        // A sequence cut off by the end may still be judged wrong by what there is of it.
        if (end - p >= 2 && (p[1] < low || p[1] > high))
            return 0;
        return -1;
    }
    if (p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
    }
    if (lead == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
        return 0; // U+FFFE and U+FFFF are no characters
    return length;
}

#if defined(__SSE2__)
// Moves `q` over ordinary ASCII bytes and complete two-byte characters, the bulk of a database, 16 bytes at a time,
// and stops at the first byte that is anything else.
template<const RunKind& kind>
const unsigned char* skipPlainBlocks(const unsigned char* q, const unsigned char* end)
{
    const __m128i stop0 = _mm_set1_epi8(kind.stops[0]);
    const __m128i stop1 = _mm_set1_epi8(kind.stops[1]);
    const __m128i stop2 = _mm_set1_epi8(kind.stops[2]);
    const __m128i stop3 = _mm_set1_epi8(kind.stops[3]);
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i belowLead = _mm_set1_epi8(char(0xC1)); // as signed bytes, C2..DF lie above C1 and below E0
    const __m128i fromE0 = _mm_set1_epi8(char(0xE0));
    const __m128i fromC0 = _mm_set1_epi8(char(0xC0)); // 80..BF lie below C0
    // One byte beyond the block is read, for a character that begins in its last byte.
    while (end - q > 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, stop0), _mm_cmpeq_epi8(bytes, stop1)),
                                           _mm_or_si128(_mm_cmpeq_epi8(bytes, stop2), _mm_cmpeq_epi8(bytes, stop3)));
        const unsigned high = unsigned(_mm_movemask_epi8(bytes));
        // Signed, the bytes below 0x20 are the controls and all bytes from 0x80.
        const unsigned controls = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, space))) & ~high;
        const unsigned leads = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(bytes, belowLead), _mm_cmplt_epi8(bytes, fromE0))));
        const unsigned continuations = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, fromC0)));
        const unsigned lastLead = leads >> 15;
        // A bit for each byte that is no ordinary byte nor part of a complete two-byte character: a stop, a
        // control, another byte from 0x80, a continuation without its lead, or the byte after a lead without one.
        const unsigned unusual = unsigned(_mm_movemask_epi8(stops)) | controls | (high & ~(leads | continuations))
            | (continuations ^ ((leads << 1) & 0xFFFF)) | (lastLead && !isContinuation(q[16]) ? 0x8000u : 0u);
        if (unusual != 0) {
            // Up to the first character that has to be looked at byte by byte.
            unsigned first = unsigned(__builtin_ctz(unusual));
            if (first > 0 && (leads >> (first - 1)) & 1)
                --first;
            return q + first;
        }
        q += 16 + lastLead;
    }
    return q;
}
#endif

// Moves `p` over valid characters up to the first byte that `kind` does not take as ordinary (a stop byte or a
// control the caller refuses) or to `end`. NeedMore leaves `p` at a character cut off by `end`.
template<const RunKind& kind>
Scan scanCharacters(const char*& p, const char* end)
{
    const unsigned char* q = reinterpret_cast<const unsigned char*>(p);
    const unsigned char* const stop = reinterpret_cast<const unsigned char*>(end);
    for (;;) {
#if defined(__SSE2__)
        q = skipPlainBlocks<kind>(q, stop);
#endif
        // Byte by byte across what stopped the blocks, then the blocks again.
        const unsigned char* const limit = stop - q > 32 ? q + 32 : stop;
        while (q < limit) {
            if (kind.ordinary[*q]) {
                ++q;
                continue;
            }
            if (*q < 0x80) {
                p = reinterpret_cast<const char*>(q);
                return Scan::Done;
            }
            const int length = multiByteLength(q, stop);
            if (length == 0)
                return Scan::Unsure;
            if (length < 0) {
                p = reinterpret_cast<const char*>(q);
                return Scan::NeedMore;
            }
            q += length;
        }
        if (q >= stop) {
            p = end;
            return Scan::Done;
        }
    }
}

// A character or entity reference at `p` ('&'); moves `p` past it.
Scan reference(const char*& p, const char* end)
{
    const char* q = p + 1;
    if (q == end)
        return Scan::NeedMore;
    if (*q == '#') {
        ++q;
        if (q == end)
            return Scan::NeedMore;
        const bool hex = *q == 'x';
        if (hex)
            ++q;
        const char* const digits = q;
        std::uint32_t code = 0;
        for (; q < end; ++q) {
            int digit;
            if (*q >= '0' && *q <= '9')
                digit = *q - '0';
            else if (hex && *q >= 'a' && *q <= 'f')
                digit = *q - 'a' + 10;
            else if (hex && *q >= 'A' && *q <= 'F')
                digit = *q - 'A' + 10;
            else
                break;
            code = code * (hex ? 16 : 10) + std::uint32_t(digit);
            if (code > 0x10FFFF)
                return Scan::Unsure;
        }
        if (q == end)
            return Scan::NeedMore;
        if (q == digits || *q != ';' || !isXmlChar(code))
            return Scan::Unsure;
        p = q + 1;
        return Scan::Done;
    }
    if (!kNameStart[byteAt(q)])
        return Scan::Unsure;
    const char* const name = q;
    while (q < end && kNameChar[byteAt(q)])
        ++q;
    if (q == end)
        return Scan::NeedMore;
    if (*q != ';')
        return Scan::Unsure;
    // Without a document type declaration only the predefined entities exist.
    const std::string_view entity(name, std::size_t(q - name));
    if (entity != "amp" && entity != "lt" && entity != "gt" && entity != "apos" && entity != "quot")
        return Scan::Unsure;
    p = q + 1;
    return Scan::Done;
}

enum class Prefix { Match, Partial, Mismatch };

Prefix startsWith(const char* p, const char* end, std::string_view literal)
{
    const std::size_t available = std::min(literal.size(), std::size_t(end - p));
    if (std::memcmp(p, literal.data(), available) != 0)
        return Prefix::Mismatch;
    return available == literal.size() ? Prefix::Match : Prefix::Partial;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

// The inside of an XML declaration, between "<?xml" and "?>", in its plain form: version 1.0, then optionally an
// encoding that is UTF-8 and a standalone yes or no.
bool isPlainDeclaration(const char* q, const char* stop)
{
    const auto spaces = [&q, stop] {
        const char* const before = q;
        while (q < stop && isSpace(*q))
            ++q;
        return q != before;
    };
    const auto pseudoAttribute = [&q, stop, &spaces](std::string_view name, std::string_view& value) {
        if (std::size_t(stop - q) < name.size() || std::memcmp(q, name.data(), name.size()) != 0)
            return false;
        q += name.size();
        spaces();
        if (q == stop || *q != '=')
            return false;
        ++q;
        spaces();
        if (q == stop || (*q != '"' && *q != '\''))
            return false;
        const char quote = *q++;
        const char* const begin = q;
        while (q < stop && *q != quote)
            ++q;
        if (q == stop)
            return false;
        value = std::string_view(begin, std::size_t(q - begin));
        ++q;
        return true;
    };
    std::string_view value;
    if (!spaces() || !pseudoAttribute("version", value) || value != "1.0")
        return false;
    bool space = spaces();
    if (space && startsWith(q, stop, "encoding") == Prefix::Match) {
        if (!pseudoAttribute("encoding", value) || !equalsIgnoringCase(value, "utf-8"))
            return false;
        space = spaces();
    }
    if (space && startsWith(q, stop, "standalone") == Prefix::Match) {
        if (!pseudoAttribute("standalone", value) || (value != "yes" && value != "no"))
            return false;
        spaces();
    }
    return q == stop;
}

} // namespace

std::size_t WellFormedCheck::feed(const char* data, std::size_t size)
{
    const char* p = data;
    const char* const end = data + size;
    while (p < end && !m_unsure) {
        Step step = Step::Done;
        const char* const tokenStart = p;
        if (m_place == Place::Beginning) {
            // A UTF-8 byte order mark may stand before everything; any other is for expat to judge.
            const Prefix mark = startsWith(p, end, "\xEF\xBB\xBF");
            if (mark == Prefix::Partial)
                return std::size_t(p - data);
            if (mark == Prefix::Match)
                p += 3;
            m_place = Place::Start;
            continue;
        }
        if (*p == '<') {
            step = markup(p, end);
            if (step == Step::Done && std::size_t(p - tokenStart) > kMaxTokenLength)
                step = Step::Unsure;
        } else if (m_place == Place::Content) {
            step = text(p, end);
        } else if (isSpace(*p)) {
            while (p < end && isSpace(*p))
                ++p;
            if (m_place == Place::Start)
                m_place = Place::Prolog;
        } else {
            step = Step::Unsure;
        }
        if (step == Step::Unsure)
            m_unsure = true;
        if (step == Step::NeedMore) {
            if (std::size_t(end - p) > kMaxTokenLength)
                m_unsure = true;
            break;
        }
    }
    return m_unsure ? 0 : std::size_t(p - data);
}

bool WellFormedCheck::finish(std::size_t leftOver) const
{
    return !m_unsure && leftOver == 0 && m_place == Place::Epilog;
}

WellFormedCheck::Step WellFormedCheck::markup(const char*& p, const char* end)
{
    if (end - p < 2)
        return Step::NeedMore;
    Step step;
    switch (p[1]) {
    case '/':
        return endTag(p, end);
    case '?':
        step = instruction(p, end);
        break;
    case '!': {
        const Prefix isComment = startsWith(p, end, "<!--");
        const Prefix isCdata = startsWith(p, end, "<![CDATA[");
        if (isComment == Prefix::Match)
            step = comment(p, end);
        else if (isCdata == Prefix::Match && m_place == Place::Content)
            return cdataSection(p, end);
        else if (isComment == Prefix::Partial || isCdata == Prefix::Partial)
            return Step::NeedMore;
        else
            return Step::Unsure; // a document type declaration, or a CDATA section outside the root
        break;
    }
    default:
        return startTag(p, end);
    }
    if (step == Step::Done && m_place == Place::Start)
        m_place = Place::Prolog;
    return step;
}

WellFormedCheck::Step WellFormedCheck::startTag(const char*& p, const char* end)
{
    if (m_place == Place::Epilog)
        return Step::Unsure; // a second root
    const char* q = p + 1;
    if (!kNameStart[byteAt(q)])
        return Step::Unsure;
    const char* const name = q;
    while (q < end && kNameChar[byteAt(q)])
        ++q;
    if (q == end)
        return Step::NeedMore;
    const std::string_view elementName(name, std::size_t(q - name));

    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const char* const beforeSpace = q;
        while (q < end && isSpace(*q))
            ++q;
        if (q == end)
            return Step::NeedMore;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (end - q < 2)
                return Step::NeedMore;
            if (q[1] != '>')
                return Step::Unsure;
            q += 2;
            empty = true;
            break;
        }
        if (q == beforeSpace || !kNameStart[byteAt(q)])
            return Step::Unsure;
        const char* const attribute = q;
        while (q < end && kNameChar[byteAt(q)])
            ++q;
        const std::string_view attributeName(attribute, std::size_t(q - attribute));
        while (q < end && isSpace(*q))
            ++q;
        if (q == end)
            return Step::NeedMore;
        if (*q != '=')
            return Step::Unsure;
        ++q;
        while (q < end && isSpace(*q))
            ++q;
        if (q == end)
            return Step::NeedMore;
        const Step value = attributeValue(q, end);
        if (value != Step::Done)
            return value;
        m_attributes.push_back(attributeName);
    }

    // Pairs for the few attributes of an ordinary tag; sorted names for a tag with many.
    const std::size_t count = m_attributes.size();
    if (count <= 16) {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
                if (m_attributes[i] == m_attributes[j])
                    return Step::Unsure;
            }
        }
    } else {
        std::sort(m_attributes.begin(), m_attributes.end());
        if (std::adjacent_find(m_attributes.begin(), m_attributes.end()) != m_attributes.end())
            return Step::Unsure;
    }

    // The loader refuses deeper files; even an empty element counts as a level.
    if (m_nameEnds.size() + 1 > std::size_t(kMaxNestingDepth))
        return Step::Unsure;
    if (empty) {
        if (m_nameEnds.empty())
            m_place = Place::Epilog;
    } else {
        m_openNames.append(elementName);
        m_nameEnds.push_back(m_openNames.size());
        m_place = Place::Content;
    }
    p = q;
    return Step::Done;
}

// A quoted value at `p`; moves `p` past the closing quote.
WellFormedCheck::Step WellFormedCheck::attributeValue(const char*& p, const char* end)
{
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return Step::Unsure;
    const char* q = p + 1;
    for (;;) {
        const Scan scan = scanCharacters<kValue>(q, end);
        if (scan == Scan::Unsure)
            return Step::Unsure;
        if (scan == Scan::NeedMore || q == end)
            return Step::NeedMore;
        if (*q == quote) {
            p = q + 1;
            return Step::Done;
        }
        if (*q == '"' || *q == '\'') {
            ++q;
        } else if (*q == '&') {
            const Scan scanned = reference(q, end);
            if (scanned != Scan::Done)
                return scanned == Scan::NeedMore ? Step::NeedMore : Step::Unsure;
        } else {
            return Step::Unsure; // '<' or a control
        }
    }
}

WellFormedCheck::Step WellFormedCheck::endTag(const char*& p, const char* end)
{
    if (m_nameEnds.empty())
        return Step::Unsure;
    const char* q = p + 2;
    if (q == end)
        return Step::NeedMore;
    if (!kNameStart[byteAt(q)])
        return Step::Unsure;
    const char* const name = q;
    while (q < end && kNameChar[byteAt(q)])
        ++q;
    if (q == end)
        return Step::NeedMore;
    const std::size_t nameEnd = m_nameEnds.back();
    const std::size_t nameStart = m_nameEnds.size() > 1 ? m_nameEnds[m_nameEnds.size() - 2] : 0;
    if (std::string_view(name, std::size_t(q - name))
        != std::string_view(m_openNames.data() + nameStart, nameEnd - nameStart))
        return Step::Unsure;
    while (q < end && isSpace(*q))
        ++q;
    if (q == end)
        return Step::NeedMore;
    if (*q != '>')
        return Step::Unsure;
    m_nameEnds.pop_back();
    m_openNames.resize(nameStart);
    if (m_nameEnds.empty())
        m_place = Place::Epilog;
    p = q + 1;
    return Step::Done;
}

WellFormedCheck::Step WellFormedCheck::comment(const char*& p, const char* end)
{
    const char* q = p + 4;
    for (;;) {
        const Scan scan = scanCharacters<kComment>(q, end);
        if (scan == Scan::Unsure)
            return Step::Unsure;
        if (scan == Scan::NeedMore || q == end)
            return Step::NeedMore;
        if (*q != '-')
            return Step::Unsure;
        if (end - q < 2)
            return Step::NeedMore;
        if (q[1] != '-') {
            ++q;
            continue;
        }
        // "--" ends the comment, and only as "-->".
        if (end - q < 3)
            return Step::NeedMore;
        if (q[2] != '>')
            return Step::Unsure;
        p = q + 3;
        return Step::Done;
    }
}

WellFormedCheck::Step WellFormedCheck::cdataSection(const char*& p, const char* end)
{
    const char* q = p + 9;
    for (;;) {
        const Scan scan = scanCharacters<kCdata>(q, end);
        if (scan == Scan::Unsure)
            return Step::Unsure;
        if (scan == Scan::NeedMore || q == end)
            return Step::NeedMore;
        if (*q != ']')
            return Step::Unsure;
        if (end - q < 3)
            return Step::NeedMore;
        if (q[1] == ']' && q[2] == '>') {
            p = q + 3;
            return Step::Done;
        }
        ++q;
    }
}

WellFormedCheck::Step WellFormedCheck::instruction(const char*& p, const char* end)
{
    const char* q = p + 2;
    if (q == end)
        return Step::NeedMore;
    if (!kNameStart[byteAt(q)])
        return Step::Unsure;
    const char* const target = q;
    while (q < end && kNameChar[byteAt(q)])
        ++q;
    if (q == end)
        return Step::NeedMore;
    const std::string_view name(target, std::size_t(q - target));
    if (equalsIgnoringCase(name, "xml")) {
        // Only the declaration at the very start, in its plain form.
        if (name != "xml" || m_place != Place::Start)
            return Step::Unsure;
        const char* close = q;
        for (;;) {
            close = static_cast<const char*>(std::memchr(close, '?', std::size_t(end - close)));
            if (!close || end - close < 2)
                return std::size_t(end - p) > kMaxDeclarationLength ? Step::Unsure : Step::NeedMore;
            if (close[1] == '>')
                break;
            ++close;
        }
        if (!isPlainDeclaration(q, close))
            return Step::Unsure;
        p = close + 2;
        return Step::Done;
    }
    if (*q == '?') {
        if (end - q < 2)
            return Step::NeedMore;
        if (q[1] != '>')
            return Step::Unsure;
        p = q + 2;
        return Step::Done;
    }
    if (!isSpace(*q))
        return Step::Unsure;
    for (;;) {
        const Scan scan = scanCharacters<kInstruction>(q, end);
        if (scan == Scan::Unsure)
            return Step::Unsure;
        if (scan == Scan::NeedMore || q == end)
            return Step::NeedMore;
        if (*q != '?')
            return Step::Unsure;
        if (end - q < 2)
            return Step::NeedMore;
        if (q[1] == '>') {
            p = q + 2;
            return Step::Done;
        }
        ++q;
    }
}

// Text inside the root, up to the next markup; on NeedMore `p` stands where the judgement has to wait for more.
WellFormedCheck::Step WellFormedCheck::text(const char*& p, const char* end)
{
    for (;;) {
        const Scan scan = scanCharacters<kText>(p, end);
        if (scan == Scan::Unsure)
            return Step::Unsure;
        if (scan == Scan::NeedMore)
            return Step::NeedMore;
        if (p == end || *p == '<')
            return Step::Done;
        if (*p == '&') {
            if (end - p >= 2 && p[1] == '#')
                m_textHasCharacterReferences = true;
            const Scan scanned = reference(p, end);
            if (scanned != Scan::Done)
                return scanned == Scan::NeedMore ? Step::NeedMore : Step::Unsure;
        } else if (*p == ']') {
            // "]]>" may not stand in text.
            if (end - p < 2)
                return Step::NeedMore;
            if (p[1] == ']') {
                if (end - p < 3)
                    return Step::NeedMore;
                if (p[2] == '>')
                    return Step::Unsure;
            }
            ++p;
        } else {
            return Step::Unsure; // a control
        }
    }
}

void WellFormedStream::add(const char* data, std::size_t size)
{
    while (size > 0 && !unsure()) {
        if (m_carry.empty()) {
            const std::size_t taken = m_check.feed(data, size);
            if (unsure())
                return;
            m_carry.assign(data + taken, size - taken);
            m_tried = m_carry.size();
            return;
        }
        // The carry holds an unfinished token: add to it until it has doubled, then try it again.
        const std::size_t part = std::min(size, 2 * m_tried - m_carry.size());
        m_carry.append(data, part);
        data += part;
        size -= part;
        if (m_carry.size() < 2 * m_tried)
            return;
        const std::size_t taken = m_check.feed(m_carry.data(), m_carry.size());
        if (unsure())
            return;
        const std::size_t left = m_carry.size() - taken;
        if (left <= part) {
            // The token is done and what is left lies in this piece: go on from there without copying.
            data -= left;
            size += left;
            m_carry.clear();
        } else {
            m_carry.erase(0, taken);
            m_tried = m_carry.size();
        }
    }
}

bool WellFormedStream::finish()
{
    if (unsure())
        return false;
    std::size_t left = m_carry.size();
    if (left > 0)
        left -= m_check.feed(m_carry.data(), m_carry.size());
    return m_check.finish(left);
}

bool isCertainlyWellFormed(const char* data, std::size_t size)
{
    WellFormedCheck check;
    const std::size_t taken = check.feed(data, size);
    return check.finish(size - taken);
}

} // namespace vorsel::detail
