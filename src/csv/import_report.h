#pragma once

#include "csv/csv_import.h"
#include "language/messages.h"
#include "spreadsheet/import_plan.h"
#include "spreadsheet/refusal_text.h"
#include "spreadsheet/sheet_table.h"

#include <QString>

namespace vorsel {

// At most this many refused rows are named one by one; the report counts the rest.
constexpr int kReportedSkippedRows = 20;


// What an applied import did, for a final box or the status bar: "Добавлено кабинетов: 1, элементов: 2." and, when
// anything was changed or moved, a second sentence with those counts.
QString importSummaryText(const ImportSummary& summary, const MessageTexts& texts);

// importSummaryText() and, for every refused row up to kReportedSkippedRows, its row, inventory number and why.
QString importReportText(const CsvImportReport& report, const MessageTexts& texts);

// Why a file could not be read: the reason alone, in the texts' language (missing columns are named, with every
// header expected, in that language too).
QString spreadsheetErrorReason(const SpreadsheetError& error, const MessageTexts& texts);

// Why a file could not be read as CSV, naming the file and the row.
QString unreadableCsvText(const SpreadsheetError& error, const QString& path, const MessageTexts& texts);
// The same for an XLSX workbook.
QString unreadableXlsxText(const SpreadsheetError& error, const QString& path, const MessageTexts& texts);

} // namespace vorsel
