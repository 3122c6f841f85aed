#pragma once

#include "document/inventory_database.h"
#include "document/work_progress.h"
#include "language/messages.h"
#include "spreadsheet/sheet_columns.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace vorsel {

// A database that an XLSX sheet cannot hold, or a workbook the library could not make.
class XlsxExportError : public std::runtime_error
{
public:
    enum class Reason {
        ValueTooLong, // a value longer than a cell holds (row(): the sheet row)
        TooManyRows, // more rows than a sheet has
        Library, // libxlsxwriter's own failure (detail(): its text)
    };
    XlsxExportError(Reason reason, long row, std::string detail = {});
    Reason reason() const { return m_reason; }
    long row() const { return m_row; }
    const std::string& detail() const { return m_detail; }

private:
    Reason m_reason;
    long m_row;
    std::string m_detail;
};

// The most characters an Excel cell holds, and the most rows of a sheet.
constexpr long kXlsxCellCharacters = 32767;
constexpr long kXlsxRows = 1048576;

// Writes the database as an XLSX workbook of one sheet with the CSV's columns and header (in `language`), one row per
// item with its room's four attributes first and one row with empty item fields for a room without items. Every
// cell is a text cell, and the room number and inventory number columns are formatted as text too, so that no
// spreadsheet takes a number with leading zeros for a number and drops them, nor a value for a formula. The header
// row is bold and frozen, and each column is as wide as its longest value (up to a limit). The workbook is made in a
// private temporary folder and copied to `path` through writeFileAtomically (WriteThrough), so a failure leaves the
// old file whole. Throws XlsxExportError, FileWriteError; WorkCancelled, before the file is touched, once `progress`
// (when given) is cancelled.
void exportXlsx(const InventoryDatabase& database, const std::string& path, CsvLanguage language,
                WorkProgress* progress = nullptr);

// Why a workbook could not be written, naming the file.
QString xlsxExportErrorText(const XlsxExportError& error, const QString& path, const MessageTexts& texts);

} // namespace vorsel
