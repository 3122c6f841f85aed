#include "csv/csv_reader.h"

#include "document/database_error.h"
#include "document/text_encoding.h"

#include <algorithm>

namespace vorsel {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isValidUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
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
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        static const unsigned int kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

char delimiterOf(const std::string& text)
{
    std::size_t counts[3] = {0, 0, 0};
    const char candidates[3] = {';', ',', '\t'};
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\r' || c == '\n'))
            break;
        else if (!quoted)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    const int best = static_cast<int>(std::max_element(counts, counts + 3) - counts);
    return counts[best] > 0 ? candidates[best] : ';';
}

} // namespace

CsvError::CsvError(Reason reason, long line)
    : std::runtime_error("unreadable CSV at line " + std::to_string(line))
    , m_reason(reason)
    , m_line(line)
{
}

std::string csvTextAsUtf8(const std::string& bytes)
{
    // Text that is not UTF-8 would reach the database file as it is and make it unreadable, byte order mark or not.
    const std::size_t skip = bytes.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    if (isValidUtf8(bytes))
        return bytes.substr(skip);
    try {
        return detail::convertToUtf8(bytes.data() + skip, bytes.size() - skip, "WINDOWS-1251", "");
    } catch (const DatabaseError& error) {
        throw CsvError(CsvError::Reason::NotWindows1251, std::max(error.line(), 1L));
    }
}

CsvTable parseCsv(const std::string& bytes)
{
    const std::string text = csvTextAsUtf8(bytes);
    CsvTable table;
    table.delimiter = delimiterOf(text);
    const char delimiter = table.delimiter;

    long line = 1;
    std::size_t i = 0;
    std::size_t fieldsPerRecord = 8;
    const std::size_t size = text.size();
    while (i < size) {
        CsvRecord record;
        record.line = line;
        record.fields.reserve(fieldsPerRecord);
        std::string field;
        bool quotedSeen = false;
        bool recordEnded = false;
        while (!recordEnded) {
            field.clear();
            if (i < size && text[i] == '"') {
                const long quoteLine = line;
                quotedSeen = true;
                ++i;
                for (;;) {
                    if (i >= size)
                        throw CsvError(CsvError::Reason::UnterminatedQuote, quoteLine);
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < size && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    // A line break inside quotes belongs to the value; CR LF counts as one line.
                    if (c == '\n' || (c == '\r' && (i >= size || text[i] != '\n')))
                        ++line;
                    field += c;
                }
                if (i < size && text[i] != delimiter && text[i] != '\r' && text[i] != '\n')
                    throw CsvError(CsvError::Reason::TextAfterQuote, line);
            } else {
                const std::size_t start = i;
                while (i < size && text[i] != delimiter && text[i] != '\r' && text[i] != '\n')
                    ++i;
                field.assign(text, start, i - start);
            }
            record.fields.push_back(field);
            if (i < size && text[i] == delimiter) {
                ++i;
                continue;
            }
            // The end of the record: a line end or the end of the text.
            if (i < size && text[i] == '\r') {
                ++i;
                if (i < size && text[i] == '\n')
                    ++i;
            } else if (i < size && text[i] == '\n') {
                ++i;
            }
            ++line;
            recordEnded = true;
        }
        if (record.fields.size() == 1 && record.fields[0].empty() && !quotedSeen)
            continue;
        fieldsPerRecord = record.fields.size();
        table.records.push_back(std::move(record));
    }
    if (table.records.empty())
        throw CsvError(CsvError::Reason::Empty, 1);
    return table;
}

} // namespace vorsel
