#pragma once

#include "csv/csv_import.h"
#include "csv/csv_reader.h"
#include "language/messages.h"

#include <QString>

namespace vorsel {

// At most this many skipped rows are named one by one; the report counts the rest.
constexpr int kReportedSkippedRows = 20;

// What an import added and, for every skipped row up to kReportedSkippedRows, its line, inventory number and why.
QString importReportText(const CsvImportReport& report, const MessageTexts& texts);

// Why a file could not be read as CSV, naming the file and the line.
QString unreadableCsvText(const CsvError& error, const QString& path, const MessageTexts& texts);

} // namespace vorsel
