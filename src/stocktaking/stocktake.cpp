/*
 * Turns a Stocktake into a text of tab-separated lines, reads such a text back, and keeps it in a
 * file. Writing runs through stocktakeText, which escapes each value so that it stays one field;
 * reading runs through parseStocktake, which pulls lines from a Reader in the same fixed order.
 * The two functions must change together, since a line written in another place or with another
 * number of fields is refused on reading. A fault found while parsing is thrown with its line
 * number, and readStocktakeFile turns it into the state Damaged.
 */
#include "stocktaking/stocktake.h"

#include "files/side_files.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <unordered_set>

namespace vorsel {

namespace {

// The format's first line and its version. Version 1 lacked the institution; files of it are still read.
const char kFormatKey[] = "vorsel-stocktake";
// This must stay one character long: parseStocktake compares exactly one version character and the
// line end after it, and gets the number by subtracting '0'.
const char kVersion[] = "2";

// These words are part of the file format. verdictNamed looks verdicts up through this function,
// so changing a word here makes files that hold the old one unreadable.
const char* verdictWord(StocktakeScan::Verdict verdict)
{
    switch (verdict) {
    case StocktakeScan::Verdict::OtherRoom:
        return "other-room";
    case StocktakeScan::Verdict::Surplus:
        return "surplus";
    case StocktakeScan::Verdict::Found:
        break;
    }
    return "found";
}

// A value on its line: the three characters that end fields and lines, and the escape itself, escaped.
void appendValue(std::string& out, const std::string& value)
{
    // Going byte by byte is enough for UTF-8, because the bytes of a multi-byte character are all
    // 0x80 or above and cannot match one of these ASCII characters.
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// Writes the key and then a tab before each value, so an empty value still counts as a field:
// "room" with "12" and "" gives the key, a tab, 12, a tab and the line end. The pointers are used
// only during the call.
void appendLine(std::string& out, const char* key, std::initializer_list<const std::string*> values)
{
    out += key;
    for (const std::string* value : values) {
        out += '\t';
        appendValue(out, *value);
    }
    out += '\n';
}

// Accepts only well-formed UTF-8: the lead byte tells how many bytes follow, and the decoded
// number is then checked against the range that this length may hold. Empty text passes.
bool validUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int follow = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte is counted in end - p, so follow + 1 bytes are needed. With a three-byte
        // character and two bytes left, 2 <= 2 refuses it before the loop reads past the end.
        if (end - p <= follow)
            return false;
        for (int i = 1; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The smallest code point that needs this many following bytes; anything lower is an
        // overlong form. The bytes C0 80 decode to 0, which is below 0x80, and are refused, as are
        // surrogates and numbers above 0x10FFFF.
        static const std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[follow] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += follow + 1;
    }
    return true;
}

// Splits the text into lines and fields, one line at a time. It keeps a reference to the text,
// which must outlive it, and next() overwrites the fields, so a reference from key() or field()
// holds only until the next line is read.
class Reader
{
public:
    explicit Reader(const std::string& text)
        : m_text(text)
    {
    }

    // The next line's fields, unescaped; false at the end of the text.
    bool next()
    {
        if (m_position >= m_text.size())
            return false;
        // Counted before the line is examined, so that a failure inside it names this line, the
        // first being 1.
        ++m_line;
        const std::size_t end = m_text.find('\n', m_position);
        // The last line needs its line end too, so a text cut off in the middle of a line is
        // noticed.
        if (end == std::string::npos)
            fail("the last line has no line end");
        // There is at least one field after this, which key() and is() rely on. A blank line
        // therefore has an empty key and no fields.
        m_fields.clear();
        m_fields.emplace_back();
        for (std::size_t i = m_position; i < end; ++i) {
            const char c = m_text[i];
            if (c == '\t') {
                m_fields.emplace_back();
            } else if (c == '\r') {
                // The writer escapes carriage returns, so a bare one means the text was altered,
                // for example by converting its line ends.
                fail("a carriage return that is not escaped");
            } else if (c == '\\') {
                // Steps onto the escaped character, and the loop's own step then passes it. An
                // escape with nothing after it on the line fails here.
                if (++i == end)
                    fail("a line ends in an escape");
                switch (m_text[i]) {
                case '\\':
                    m_fields.back() += '\\';
                    break;
                case 't':
                    m_fields.back() += '\t';
                    break;
                case 'n':
                    m_fields.back() += '\n';
                    break;
                case 'r':
                    m_fields.back() += '\r';
                    break;
                default:
                    fail("an unknown escape");
                }
            } else {
                m_fields.back() += c;
            }
        }
        m_position = end + 1;
        return true;
    }

    // Needs a line that was read: before the first next() there are no fields to take the front
    // of.
    const std::string& key() const { return m_fields.front(); }
    std::size_t fieldCount() const { return m_fields.size() - 1; }
    bool is(const char* key) const { return m_fields.front() == key; }
    // Field `index` after the key, of a line that must have `count` of them.
    const std::string& field(std::size_t index, std::size_t count) const
    {
        if (m_fields.size() != count + 1)
            fail("\"" + key() + "\" has " + std::to_string(m_fields.size() - 1) + " fields instead of "
                 + std::to_string(count));
        return m_fields[index + 1];
    }
    // Reads the next line, which must be there.
    void expectMore()
    {
        if (!next())
            fail("the file ends before its last line");
    }

    // The line is still 0 when a check fails before the first next(), as with the UTF-8 and format
    // checks in parseStocktake.
    [[noreturn]] void fail(const std::string& what) const { throw StocktakeFormatError(m_line, what); }

private:
    const std::string& m_text;
    std::size_t m_position = 0;
    int m_line = 0;
    std::vector<std::string> m_fields;
};

// Qt only judges the time; the text itself is returned unchanged, so saving the stocktake again
// writes the same characters.
std::string checkedTime(const Reader& reader, const std::string& text)
{
    const QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!time.isValid())
        reader.fail("not a time: " + text);
    return text;
}

StocktakeScan::Verdict verdictNamed(const Reader& reader, const std::string& word)
{
    for (const StocktakeScan::Verdict verdict :
         {StocktakeScan::Verdict::Found, StocktakeScan::Verdict::OtherRoom, StocktakeScan::Verdict::Surplus}) {
        if (word == verdictWord(verdict))
            return verdict;
    }
    reader.fail("not what a scan can be: " + word);
}

} // namespace

// A linear search. The pointer leads into `scans` and is lost when that vector grows or the scan
// is removed.
const StocktakeScan* Stocktake::scanOf(const std::string& number) const
{
    for (const StocktakeScan& scan : scans) {
        if (scan.number == number)
            return &scan;
    }
    return nullptr;
}

StocktakeFormatError::StocktakeFormatError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what)
    , m_line(line)
{
}

std::string stocktakeText(const Stocktake& stocktake)
{
    std::string out;
    // Only an estimate that spares repeated growth; longer values still fit.
    out.reserve(256 + stocktake.scans.size() * 96);
    out += kFormatKey;
    out += '\t';
    out += kVersion;
    out += '\n';
    appendLine(out, "database", {&stocktake.database});
    appendLine(out, "institution", {&stocktake.institution});
    appendLine(out, "date", {&stocktake.date});
    appendLine(out, "started", {&stocktake.started});
    if (stocktake.scope.kind == StocktakeScope::Kind::Person) {
        // A named string, because appendLine takes pointers to strings.
        const std::string kind = "person";
        appendLine(out, "scope", {&kind, &stocktake.scope.person});
    } else {
        const std::string kind = "rooms";
        appendLine(out, "scope", {&kind});
        for (const StocktakeRoom& room : stocktake.scope.rooms)
            appendLine(out, "room", {&room.number, &room.name});
    }
    // Written even when the chair is empty: the parser recognises the end of the scope's rooms by
    // this line.
    appendLine(out, "chair", {&stocktake.commission.chair});
    for (const std::string& member : stocktake.commission.members)
        appendLine(out, "member", {&member});
    if (stocktake.checkedRoom)
        appendLine(out, "checking", {&stocktake.checkedRoom->number, &stocktake.checkedRoom->name});
    for (const StocktakeScan& scan : stocktake.scans) {
        const std::string how = scan.byHand ? "hand" : "scanner";
        const std::string verdict = verdictWord(scan.verdict);
        appendLine(out, "scan", {&scan.time, &how, &verdict, &scan.room.number, &scan.room.name, &scan.number});
    }
    if (stocktake.isFinished())
        appendLine(out, "finished", {&stocktake.finished});
    // The closing count shows the parser that the text is whole. With three scans the line is
    // "end", a tab and 3; if a scan line was lost, the count no longer agrees.
    const std::string count = std::to_string(stocktake.scans.size());
    appendLine(out, "end", {&count});
    return out;
}

// Mandatory lines up to the scope are fetched by `take`. From there on the reader stands one line
// ahead: each optional or repeated part is read while the key matches and leaves the reader on the
// first line that is not its own.
Stocktake parseStocktake(const std::string& text)
{
    Reader reader(text);
    if (!validUtf8(text))
        reader.fail("the text is not UTF-8");
    const std::string first = std::string(kFormatKey) + '\t';
    int version = 0;
    for (const char* known : {"1", kVersion}) {
        // The first line must match completely, with its line end. A text shorter than that
        // compares as different, so an empty one ends in the failure below.
        if (text.compare(0, first.size() + 2, first + known + '\n') == 0)
            version = known[0] - '0';
    }
    if (version == 0)
        reader.fail("not a stocktake file of this program");
    // Passes the first line, already checked above, so that the next line read is the database's.
    reader.next();

    Stocktake stocktake;
    const auto take = [&](const char* key) {
        reader.expectMore();
        if (!reader.is(key))
            reader.fail("\"" + std::string(key) + "\" expected, \"" + reader.key() + "\" found");
    };
    take("database");
    stocktake.database = reader.field(0, 1);
    // For version 1 the institution stays empty.
    if (version >= 2) {
        take("institution");
        stocktake.institution = reader.field(0, 1);
    }
    take("date");
    stocktake.date = reader.field(0, 1);
    if (!QDate::fromString(QString::fromStdString(stocktake.date), Qt::ISODate).isValid())
        reader.fail("not a date: " + stocktake.date);
    take("started");
    stocktake.started = checkedTime(reader, reader.field(0, 1));

    take("scope");
    if (reader.fieldCount() == 0)
        reader.fail("a scope without its kind");
    // Passing the line's own field count lets the kind be read before it is known how many fields
    // it needs; each branch then checks the exact count.
    const std::string kind = reader.field(0, reader.fieldCount());
    if (kind == "person") {
        stocktake.scope.kind = StocktakeScope::Kind::Person;
        stocktake.scope.person = reader.field(1, 2);
        reader.expectMore();
    } else if (kind == "rooms") {
        // Called only for its check that nothing follows the kind.
        reader.field(0, 1);
        stocktake.scope.kind = StocktakeScope::Kind::Rooms;
        reader.expectMore();
        while (reader.is("room")) {
            stocktake.scope.rooms.push_back({reader.field(0, 2), reader.field(1, 2)});
            reader.expectMore();
        }
        if (stocktake.scope.rooms.empty())
            reader.fail("a stocktake of rooms names no room");
    } else {
        reader.fail("not a scope: " + kind);
    }

    // `take` would skip this line, since the scope's branch has already moved onto it.
    if (!reader.is("chair"))
        reader.fail("\"chair\" expected, \"" + reader.key() + "\" found");
    stocktake.commission.chair = reader.field(0, 1);
    reader.expectMore();
    while (reader.is("member")) {
        stocktake.commission.members.push_back(reader.field(0, 1));
        reader.expectMore();
    }
    if (reader.is("checking")) {
        stocktake.checkedRoom = StocktakeRoom{reader.field(0, 2), reader.field(1, 2)};
        reader.expectMore();
    }
    // Keeps the rule that no number stands twice in `scans`. StocktakeCheck finds scans by number
    // and would mix up two of the same.
    std::unordered_set<std::string> numbers;
    while (reader.is("scan")) {
        StocktakeScan scan;
        scan.time = checkedTime(reader, reader.field(0, 6));
        const std::string& how = reader.field(1, 6);
        if (how != "hand" && how != "scanner")
            reader.fail("a scan neither by hand nor by scanner: " + how);
        scan.byHand = how == "hand";
        scan.verdict = verdictNamed(reader, reader.field(2, 6));
        scan.room = {reader.field(3, 6), reader.field(4, 6)};
        scan.number = reader.field(5, 6);
        // A scan is tied to its item by the number alone, and StocktakeCheck::scan takes no empty
        // text either.
        if (scan.number.empty())
            reader.fail("a scan without a number");
        if (!numbers.insert(scan.number).second)
            reader.fail("a number scanned twice: " + scan.number);
        stocktake.scans.push_back(std::move(scan));
        reader.expectMore();
    }
    if (reader.is("finished")) {
        // An empty time is not valid, so a "finished" line that is accepted makes isFinished()
        // true.
        stocktake.finished = checkedTime(reader, reader.field(0, 1));
        reader.expectMore();
    }
    if (!reader.is("end"))
        reader.fail("\"end\" expected, \"" + reader.key() + "\" found");
    // Compared as text, so only the writer's own form passes: 03 is refused for three scans.
    if (reader.field(0, 1) != std::to_string(stocktake.scans.size()))
        reader.fail("the file names " + reader.field(0, 1) + " scans but holds "
                    + std::to_string(stocktake.scans.size()));
    if (reader.next())
        reader.fail("text after the last line");
    return stocktake;
}

WrittenFile writeStocktakeFile(const std::string& path, const Stocktake& stocktake)
{
    // The whole text is built before the file function is called.
    return writeFileAtomically(path, LinkHandling::ReplaceLink, stocktakeText(stocktake));
}

StocktakeFileRead readStocktakeFile(const std::string& path)
{
    StocktakeFileRead result;
    SideFileRead read = readSideFile(path, kMaxStocktakeFileSize);
    switch (read.state) {
    case SideFileRead::State::Missing:
        result.state = StocktakeFileRead::State::Missing;
        return result;
    case SideFileRead::State::Untrusted:
        result.state = StocktakeFileRead::State::Untrusted;
        return result;
    case SideFileRead::State::Read:
        break;
    }
    // Only a format error becomes Damaged; other exceptions pass through. When parsing throws,
    // nothing is assigned and result.stocktake stays empty.
    try {
        result.stocktake = parseStocktake(read.contents);
        result.state = StocktakeFileRead::State::Read;
    } catch (const StocktakeFormatError& error) {
        result.state = StocktakeFileRead::State::Damaged;
        result.error = error.what();
    }
    return result;
}

} // namespace vorsel
