#include "csv/csv_reader.h"

#include "document/database_error.h"
#include "document/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorsel {

namespace {

using Reason = SpreadsheetError::Reason;

// Text is handed to the progress callback in steps of this size.
constexpr std::size_t kProgressStep = std::size_t(4) << 20;

// The length of the valid UTF-8 sequence starting at p (1 for ASCII), or 0 when the bytes there are no UTF-8.
int utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = *p;
    if (c < 0x80)
        return 1;
    int length;
    unsigned int codePoint;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        codePoint = c & 0x07;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static const unsigned int kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Windows-1251's bytes 0x80 to 0xBF; 0 for 0x98, which it leaves unused. 0xC0 to 0xFF are U+0410 to U+044F.
const char16_t kWindows1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t windows1251(unsigned char c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xC0)
        return static_cast<char16_t>(0x0410 + (c - 0xC0));
    return kWindows1251High[c - 0x80];
}

// The row a byte stands in, as a spreadsheet counts rows: records end at line ends outside quotes.
long rowAtOffset(const char* text, std::size_t offset)
{
    long row = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || (c == '\r' && !(i + 1 < offset && text[i + 1] == '\n'))))
            ++row;
    }
    return row;
}

char delimiterOf(const char* text, std::size_t size)
{
    std::size_t counts[3] = {0, 0, 0};
    const char candidates[3] = {';', ',', '\t'};
    bool quoted = false;
    bool started = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            // Blank lines before the header are no header.
            if (started)
                break;
        } else if (!quoted) {
            started = true;
            for (int k = 0; k < 3; ++k)
                counts[k] += c == candidates[k];
        }
    }
    const int best = static_cast<int>(std::max_element(counts, counts + 3) - counts);
    return counts[best] > 0 ? candidates[best] : ';';
}

void report(const SpreadsheetProgress& progress, std::size_t done, std::size_t total)
{
    if (progress && !progress(static_cast<qint64>(done), static_cast<qint64>(total)))
        throw SpreadsheetCancelled();
}

// The export puts one apostrophe before a value that a spreadsheet would run as a formula (and before apostrophes
// standing before such a value, so that those come back too); reading takes that one away.
bool guardedByApostrophe(const char* value, std::size_t length)
{
    std::size_t i = 0;
    while (i < length && value[i] == '\'')
        ++i;
    if (i == 0 || i == length)
        return false;
    const char c = value[i];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

struct Field
{
    std::size_t start;
    std::size_t length;
    bool quoted;
};

class CsvParser
{
public:
    CsvParser(SheetTable& table, const SpreadsheetProgress& progress)
        : m_table(table)
        , m_text(table.text().data())
        , m_size(table.text().size())
        , m_progress(progress)
    {
    }

    void run()
    {
        m_delimiter = delimiterOf(m_text, m_size);
        // One row per line end is the most there can be; reserving them spares the copies of a growing index.
        std::size_t lineEnds = 0;
        for (const char* p = m_text; (p = static_cast<const char*>(std::memchr(p, '\n', m_text + m_size - p))); ++p)
            ++lineEnds;
        m_table.rowsForBuilding().reserve(std::min(lineEnds + 1, m_size / 2 + 1));

        long row = 0;
        std::size_t i = 0;
        std::size_t nextProgress = kProgressStep;
        bool headerSeen = false;
        std::vector<Field> fields;
        while (i < m_size) {
            if (i >= nextProgress) {
                report(m_progress, i, m_size);
                nextProgress = i + kProgressStep;
            }
            ++row;
            const std::size_t start = i;
            i = readRecord(i, row, fields);
            const bool empty = std::all_of(fields.begin(), fields.end(), [](const Field& f) { return f.length == 0; });
            if (empty)
                continue;
            if (!headerSeen) {
                std::vector<std::string_view> names;
                for (const Field& f : fields)
                    names.emplace_back(m_text + f.start, f.length);
                m_table.setHeader(names, row);
                headerSeen = true;
                continue;
            }
            addRow(start, row, fields);
        }
        if (!headerSeen)
            throw SpreadsheetError(Reason::Empty, 1);
        m_table.rowsForBuilding().shrink_to_fit();
        report(m_progress, m_size, m_size);
    }

private:
    // Reads the record at i into `fields`, unquoting quoted ones in place; returns where the next record begins.
    std::size_t readRecord(std::size_t i, long row, std::vector<Field>& fields)
    {
        fields.clear();
        char* const text = m_table.text().data();
        for (;;) {
            Field field{i, 0, false};
            if (i < m_size && text[i] == '"') {
                // The value is written over its own quotes: it never grows, so it stays inside the record.
                field.quoted = true;
                std::size_t out = i;
                ++i;
                for (;;) {
                    if (i >= m_size)
                        throw SpreadsheetError(Reason::UnterminatedQuote, row);
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < m_size && text[i] == '"') {
                            text[out++] = '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    text[out++] = c;
                }
                field.length = out - field.start;
                if (i < m_size && text[i] != m_delimiter && text[i] != '\r' && text[i] != '\n')
                    throw SpreadsheetError(Reason::TextAfterQuote, row);
            } else {
                while (i < m_size && text[i] != m_delimiter && text[i] != '\r' && text[i] != '\n')
                    ++i;
                field.length = i - field.start;
            }
            fields.push_back(field);
            if (i < m_size && text[i] == m_delimiter) {
                ++i;
                continue;
            }
            if (i < m_size && text[i] == '\r') {
                ++i;
                if (i < m_size && text[i] == '\n')
                    ++i;
            } else if (i < m_size && text[i] == '\n') {
                ++i;
            }
            return i;
        }
    }

    void addRow(std::size_t start, long row, const std::vector<Field>& fields)
    {
        SheetTable::Row out;
        out.base = start;
        out.number = static_cast<std::uint32_t>(row);
        out.fieldCount = static_cast<std::uint32_t>(fields.size());
        for (int column = 0; column < kCsvColumnCount; ++column) {
            const int index = m_table.headerIndex(static_cast<CsvColumn>(column));
            if (index < 0 || index >= static_cast<int>(fields.size()))
                continue;
            Field field = fields[index];
            if (guardedByApostrophe(m_text + field.start, field.length)) {
                ++field.start;
                --field.length;
            }
            const std::size_t offset = field.start - start;
            if (offset > std::numeric_limits<std::uint32_t>::max()
                || field.length > std::numeric_limits<std::uint32_t>::max())
                throw SpreadsheetError(Reason::FileTooLarge, row, std::to_string(kMaxCsvBytes));
            out.cells[column] = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(field.length)};
        }
        m_table.rowsForBuilding().push_back(out);
    }

    SheetTable& m_table;
    const char* m_text;
    std::size_t m_size;
    const SpreadsheetProgress& m_progress;
    char m_delimiter = ';';
};

} // namespace

void decodeCsvText(TextBuffer& bytes)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const auto* end = begin + size;

    bool multiByte = false;
    std::size_t firstInvalid = std::string::npos;
    std::size_t converted = 0; // the size as Windows-1251 text in UTF-8
    for (const unsigned char* p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            ++converted;
            continue;
        }
        const char16_t wide = windows1251(*p);
        converted += wide < 0x800 ? 2 : 3;
        const int length = utf8SequenceLength(p, end);
        if (length == 0) {
            if (firstInvalid == std::string::npos)
                firstInvalid = static_cast<std::size_t>(p - begin);
            ++p;
            continue;
        }
        multiByte = true;
        // The other bytes of the sequence would count as Windows-1251 too, if the file turns out to be that.
        for (int k = 1; k < length; ++k)
            converted += windows1251(p[k]) < 0x800 ? 2 : 3;
        p += length;
    }

    if (multiByte) {
        if (firstInvalid != std::string::npos)
            throw SpreadsheetError(Reason::InvalidUtf8, rowAtOffset(bytes.data(), firstInvalid));
        const std::size_t skip = size >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
        if (skip) {
            std::memmove(bytes.data(), bytes.data() + skip, size - skip);
            bytes.resize(size - skip);
        }
        return;
    }
    if (firstInvalid == std::string::npos)
        return; // ASCII

    for (const unsigned char* p = begin; p < end; ++p) {
        if (windows1251(*p) == 0 && *p != 0)
            throw SpreadsheetError(Reason::NotWindows1251, rowAtOffset(bytes.data(), p - begin));
    }
    // Converted from the end backwards inside the grown buffer: each character takes at least as many bytes as
    // before, so nothing is overwritten before it has been read.
    bytes.resize(converted);
    auto* text = reinterpret_cast<unsigned char*>(bytes.data());
    std::size_t out = converted;
    for (std::size_t in = size; in-- > 0;) {
        const char16_t c = windows1251(text[in]);
        if (c < 0x80) {
            text[--out] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            text[--out] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            text[--out] = static_cast<unsigned char>(0xC0 | (c >> 6));
        } else {
            text[--out] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            text[--out] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            text[--out] = static_cast<unsigned char>(0xE0 | (c >> 12));
        }
    }
}

std::shared_ptr<const SheetTable> readCsv(TextBuffer bytes, const SpreadsheetProgress& progress)
{
    decodeCsvText(bytes);
    auto table = std::make_shared<SheetTable>();
    table->text() = std::move(bytes);
    CsvParser(*table, progress).run();
    return table;
}

std::shared_ptr<const SheetTable> readCsv(const std::string& bytes, const SpreadsheetProgress& progress)
{
    TextBuffer buffer(bytes.size());
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    return readCsv(std::move(buffer), progress);
}

std::shared_ptr<const SheetTable> readCsvFile(const std::string& path, const SpreadsheetProgress& progress)
{
    using Operation = DatabaseError::Operation;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw systemError(Operation::Load, path, errno);
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        throw systemError(Operation::Load, path, errno);
    if (!S_ISREG(info.st_mode))
        throw DatabaseError(Operation::Load, path, "not a regular file", 0, DatabaseError::Cause::NotRegularFile);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxCsvBytes)
        throw SpreadsheetError(Reason::FileTooLarge, 0, std::to_string(kMaxCsvBytes));
    // Its text, the index of its rows and the plan of the import take up to twice its size.
    detail::refuseBeyondMemory(path, size, 2 * size);

    TextBuffer bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 1 << 24));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw systemError(Operation::Load, path, errno);
        if (got == 0)
            break; // the file shrank while it was read: what is there is the file
        done += static_cast<std::size_t>(got);
        // Reading is the first half of the work; parsing the second.
        report(progress, done / 2, bytes.size());
    }
    bytes.resize(done);
    const auto whole = static_cast<qint64>(done);
    const SpreadsheetProgress second = [&](qint64 at, qint64 total) {
        return progress(whole / 2 + (total > 0 ? at * (whole - whole / 2) / total : 0), whole);
    };
    return readCsv(std::move(bytes), progress ? second : SpreadsheetProgress());
}

} // namespace vorsel
