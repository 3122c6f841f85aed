#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vorsel {

// A file that cannot be read as a spreadsheet at all; nothing of it may be used.
class CsvError : public std::runtime_error
{
public:
    enum class Reason {
        Empty, // no header line
        UnterminatedQuote, // a quoted field runs to the end of the file
        TextAfterQuote, // a quoted field's closing quote is followed by something other than a delimiter or line end
        NotWindows1251, // neither UTF-8 nor Windows-1251 text
        UnknownHeader, // the header names no column this program knows, or not the room number
    };

    CsvError(Reason reason, long line);

    Reason reason() const { return m_reason; }
    long line() const { return m_line; } // 1-based line of the file where the fault stands

private:
    Reason m_reason;
    long m_line;
};

struct CsvRecord
{
    long line = 0; // the 1-based line of the file on which the record starts
    std::vector<std::string> fields;
};

struct CsvTable
{
    char delimiter = ';';
    std::vector<CsvRecord> records; // the header first; lines holding nothing at all are left out
};

// The bytes as UTF-8 text without a byte order mark: UTF-8 stays as it is (its mark removed); anything that is not
// valid UTF-8, with a mark or without, is read as Windows-1251.
std::string csvTextAsUtf8(const std::string& bytes);

// Splits the text into records by RFC 4180: the delimiter is the first line's most frequent one of `;`, `,` and tab
// (`;` when it has none), records end at CR LF, LF or CR outside quotes, a quoted field may hold delimiters, line
// breaks and doubled quotes. A quote inside an unquoted field is kept as it is. Throws CsvError.
CsvTable parseCsv(const std::string& bytes);

} // namespace vorsel
