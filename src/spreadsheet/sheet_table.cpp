/*
 * Holds the parts that the building of a sheet relies on: the error that reports an unreadable
 * file, the malloc block that holds the text, and the mapping of header fields to known columns.
 * setHeader() fills that mapping, which hasColumn() and headerIndex() then read.
 */
#include "spreadsheet/sheet_table.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace vorsel {

// Row 3 with detail "x" reads "unreadable spreadsheet at row 3: x"; row 0 leaves the row out. The
// base is built first, so the message uses detail before it is moved away.
SpreadsheetError::SpreadsheetError(Reason reason, long row, std::string detail, std::vector<CsvColumn> missing)
    : std::runtime_error("unreadable spreadsheet" + (row > 0 ? " at row " + std::to_string(row) : std::string())
                         + (detail.empty() ? std::string() : ": " + detail))
    , m_reason(reason)
    , m_row(row)
    , m_detail(std::move(detail))
    , m_missing(std::move(missing))
{
}

TextBuffer::TextBuffer(std::size_t size)
{
    resize(size);
}

TextBuffer::~TextBuffer()
{
    std::free(m_data);
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void TextBuffer::resize(std::size_t size)
{
    // realloc moves the pages of a large block instead of copying them, so growing a large text costs no second copy.
    void* grown = std::realloc(m_data, size ? size : 1);
    // A failed realloc leaves the old block in place, so m_data and m_size still describe it when
    // this throws. Size 0 asks for one byte, because realloc to zero may return null without
    // having failed.
    if (!grown)
        throw std::bad_alloc();
    m_data = static_cast<char*>(grown);
    m_size = size;
}

void SheetTable::setHeader(const std::vector<std::string_view>& fields, long row)
{
    m_columnOf.fill(-1);
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const int column = csvColumnNamed(std::string(fields[index]));
        // The first of two equal headers wins, and unknown names are passed over.
        if (column >= 0 && m_columnOf[column] < 0)
            m_columnOf[column] = static_cast<int>(index);
    }
    std::vector<CsvColumn> missing;
    for (CsvColumn column : kNeededColumns) {
        if (!hasColumn(column))
            missing.push_back(column);
    }
    if (!missing.empty())
        throw SpreadsheetError(SpreadsheetError::Reason::MissingColumns, row, {}, missing);
    m_headerFieldCount = static_cast<std::uint32_t>(fields.size());
    m_headerRow = row;
}

} // namespace vorsel
