#pragma once

#include "spreadsheet/sheet_columns.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorsel {

// Long reading and planning report how far they are, in units of their own (bytes, rows); returning false cancels,
// and the work then throws SpreadsheetCancelled. Called from the thread that does the work.
using SpreadsheetProgress = std::function<bool(qint64 done, qint64 total)>;

// The person cancelled through the progress callback; nothing was changed.
class SpreadsheetCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// A file that cannot be read as an inventory spreadsheet at all; nothing of it may be used.
class SpreadsheetError : public std::runtime_error
{
public:
    enum class Reason {
        Empty, // no header row
        UnterminatedQuote, // a quoted field runs to the end of the file
        TextAfterQuote, // a quoted field's closing quote is followed by something other than a delimiter or line end
        NotWindows1251, // a byte Windows-1251 has no character for, in a file with no UTF-8 in it
        InvalidUtf8, // a byte that breaks the UTF-8 of a file that holds UTF-8
        MissingColumns, // the header lacks a column the import needs (see missingColumns())
        FileTooLarge, // the file is larger than an import takes (detail(): the limit in bytes)
        NotZip, // not a ZIP archive, so no XLSX workbook
        BrokenArchive, // a ZIP archive that cannot be unpacked (detail(): the library's reason)
        UnpackedTooLarge, // the parts unpack to more than the limit (detail(): the limit in bytes)
        TooManyCells, // the sheet has more cells than the limit (detail(): the limit)
        BrokenXml, // a part of the workbook is not well-formed (detail(): the part and the reason)
        NoWorksheet, // the workbook names no sheet, or its first sheet is missing
        Encrypted, // a workbook protected by a password: an encrypted package, not a ZIP archive
        MissingSharedString, // a cell names a shared string the workbook lacks (detail(): its index and the count)
    };

    SpreadsheetError(Reason reason, long row, std::string detail = {}, std::vector<CsvColumn> missing = {});

    Reason reason() const { return m_reason; }
    // The 1-based row where the fault stands, as a spreadsheet numbers its rows (the header is row 1, and a record
    // holding line breaks is still one row); 0 when the fault has no row.
    long row() const { return m_row; }
    // Kept for callers that spoke of lines before rows were counted: the same number as row().
    long line() const { return m_row; }
    const std::string& detail() const { return m_detail; }
    const std::vector<CsvColumn>& missingColumns() const { return m_missing; }

private:
    Reason m_reason;
    long m_row;
    std::string m_detail;
    std::vector<CsvColumn> m_missing;
};

// Memory from malloc that can grow in place: a large text is converted inside it instead of beside a copy.
class TextBuffer
{
public:
    TextBuffer() = default;
    explicit TextBuffer(std::size_t size);
    ~TextBuffer();
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Grows or shrinks, keeping the bytes that stay; throws std::bad_alloc.
    void resize(std::size_t size);

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// The rows of an inventory spreadsheet, CSV or XLSX, after its header: for each row the cells of the eight columns
// the import knows, as views into text the table owns. Rows whose every field is empty are left out; the others
// keep their row numbers. Built by readCsv() and readXlsx(); read by the import planning.
class SheetTable
{
public:
    struct Cell
    {
        std::uint32_t offset = 0; // from the row's base
        std::uint32_t length = 0;
    };
    struct Row
    {
        std::uint64_t base = 0; // where the row's text begins in the table's text
        std::uint32_t number = 0; // the spreadsheet's row number
        std::uint32_t fieldCount = 0; // fields the row has, counting those of unknown columns
        std::array<Cell, kCsvColumnCount> cells = {};
    };

    // Whether the header names the column. A column it does not name reads as empty text in every row, and an import
    // leaves that attribute of existing rooms and items as it is.
    bool hasColumn(CsvColumn column) const { return m_columnOf[static_cast<int>(column)] >= 0; }
    // The header's field for the column, or -1.
    int headerIndex(CsvColumn column) const { return m_columnOf[static_cast<int>(column)]; }
    std::uint32_t headerFieldCount() const { return m_headerFieldCount; }
    long headerRow() const { return m_headerRow; }

    const std::vector<Row>& rows() const { return m_rows; }
    std::string_view cell(const Row& row, CsvColumn column) const
    {
        const Cell& c = row.cells[static_cast<int>(column)];
        return std::string_view(m_text.data() + row.base + c.offset, c.length);
    }

    // Building: the header's fields (UTF-8) name the columns; throws SpreadsheetError (MissingColumns) when the room
    // number or the inventory number column is missing. Matching ignores case and surrounding blanks.
    void setHeader(const std::vector<std::string_view>& fields, long row);
    TextBuffer& text() { return m_text; }
    std::vector<Row>& rowsForBuilding() { return m_rows; }

private:
    TextBuffer m_text;
    std::vector<Row> m_rows;
    std::array<int, kCsvColumnCount> m_columnOf = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::uint32_t m_headerFieldCount = 0;
    long m_headerRow = 0;
};

// The columns an import cannot do without: the room number and the inventory number, by which rooms and items are
// found.
constexpr CsvColumn kNeededColumns[] = {CsvColumn::RoomNumber, CsvColumn::Number};

} // namespace vorsel
