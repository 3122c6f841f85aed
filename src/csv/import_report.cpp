/*
 * Turns import results and spreadsheet errors into text for the user, in the language of the
 * message table passed in. A report starts with the summary of changes and then lists refused rows
 * up to a fixed limit. An error text is put together from the file's path, the reason and, where
 * one is known, the row; CSV and XLSX share the reasons and differ only in the opening message.
 */
#include "csv/import_report.h"

#include <QStringList>

namespace vorsel {

namespace {

// Whole megabytes, rounded down: "2147483648" gives "2048". An empty detail counts as 0, because
// std::stoull throws on an empty string.
QString megabytes(const std::string& bytes)
{
    return QString::number(std::stoull(bytes.empty() ? std::string("0") : bytes) >> 20);
}

// The column's enum value is the index into the header names, so the two must keep the same order.
QString quotedHeaders(const std::vector<CsvColumn>& columns, CsvLanguage language)
{
    const bool english = language == CsvLanguage::English;
    QStringList names;
    for (CsvColumn column : columns) {
        const QString name = QString::fromUtf8(csvHeaderNames(language)[static_cast<int>(column)]);
        names << (english ? QStringLiteral("\"%1\"").arg(name) : QStringLiteral("«%1»").arg(name));
    }
    return names.join(QStringLiteral(", "));
}

// A row of 0 means the error belongs to no row, as when readCsvFile() refuses a file for its size;
// the text then stays as it is.
QString withRow(const QString& text, long row, const MessageTexts& texts)
{
    return row > 0 ? text + QLatin1Char('\n') + QString::fromUtf8(texts.errorLine).arg(row) : text;
}

} // namespace

QString importSummaryText(const ImportSummary& summary, const MessageTexts& texts)
{
    // Each arg() fills the lowest placeholder left, so the order of the calls decides which count
    // goes where.
    QString text = QString::fromUtf8(texts.csvImportAdded).arg(summary.roomsAdded).arg(summary.itemsAdded);
    if (summary.roomsChanged || summary.itemsChanged || summary.itemsMoved)
        text += QLatin1Char(' ')
            + QString::fromUtf8(texts.spreadsheetImportChanged)
                  .arg(summary.roomsChanged)
                  .arg(summary.itemsChanged)
                  .arg(summary.itemsMoved);
    return text;
}

QString importReportText(const CsvImportReport& report, const MessageTexts& texts)
{
    QStringList lines;
    lines << importSummaryText(report, texts);
    const int skipped = static_cast<int>(report.skipped.size());
    if (skipped > 0) {
        lines << QString::fromUtf8(texts.csvImportSkipped).arg(skipped);
        for (int i = 0; i < skipped && i < kReportedSkippedRows; ++i) {
            const CsvSkippedRow& row = report.skipped[i];
            // A value with line breaks would break the list apart; it shows on one line.
            QString number = QString::fromStdString(row.number);
            number.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // One arg() call with three strings fills the placeholders in a single pass, so a "%1"
            // inside an inventory number is left alone. That form takes strings, hence the row is
            // converted first.
            lines << QString::fromUtf8(texts.csvSkippedRow)
                         .arg(QString::number(row.line), number, refusalText(row.reason, texts));
        }
        // With 25 refused rows, 20 are named and this line counts the other 5.
        if (skipped > kReportedSkippedRows)
            lines << QString::fromUtf8(texts.csvSkippedMore).arg(skipped - kReportedSkippedRows);
    }
    return lines.join(QLatin1Char('\n'));
}

// The detail's meaning depends on the reason: a byte count for the size limits, or text to be
// split for broken XML and missing shared strings.
QString spreadsheetErrorReason(const SpreadsheetError& error, const MessageTexts& texts)
{
    using Reason = SpreadsheetError::Reason;
    const QString detail = QString::fromStdString(error.detail());
    switch (error.reason()) {
    case Reason::Empty:
        return QString::fromUtf8(texts.csvEmpty);
    case Reason::UnterminatedQuote:
        return QString::fromUtf8(texts.csvUnterminatedQuote);
    case Reason::TextAfterQuote:
        return QString::fromUtf8(texts.csvTextAfterQuote);
    case Reason::NotWindows1251:
        return QString::fromUtf8(texts.csvNotWindows1251);
    case Reason::InvalidUtf8:
        return QString::fromUtf8(texts.csvInvalidUtf8);
    case Reason::MissingColumns: {
        // The language is told by the table's address, so `texts` must be the very object
        // englishMessages() returns; a copy of it would get Russian headers.
        const CsvLanguage language = &texts == &englishMessages() ? CsvLanguage::English : CsvLanguage::Russian;
        std::vector<CsvColumn> all;
        for (int column = 0; column < kCsvColumnCount; ++column)
            all.push_back(static_cast<CsvColumn>(column));
        return QString::fromUtf8(texts.spreadsheetMissingColumns)
            .arg(quotedHeaders(error.missingColumns(), language), quotedHeaders(all, language));
    }
    case Reason::FileTooLarge:
        return QString::fromUtf8(texts.spreadsheetTooLarge).arg(megabytes(error.detail()));
    case Reason::NotZip:
        return QString::fromUtf8(texts.xlsxNotZip);
    case Reason::BrokenArchive:
        return QString::fromUtf8(texts.xlsxBrokenArchive).arg(detail);
    case Reason::UnpackedTooLarge:
        return QString::fromUtf8(texts.xlsxUnpackedTooLarge).arg(megabytes(error.detail()));
    case Reason::TooManyCells:
        return QString::fromUtf8(texts.xlsxTooManyCells).arg(detail);
    case Reason::BrokenXml: {
        // The detail is "part: reason".
        const int colon = detail.indexOf(QStringLiteral(": "));
        // The split is at the first ": ", so a reason that holds a colon itself stays whole.
        return QString::fromUtf8(texts.xlsxBrokenXml).arg(detail.left(colon), detail.mid(colon + 2));
    }
    case Reason::NoWorksheet:
        return QString::fromUtf8(texts.xlsxNoWorksheet);
    case Reason::Encrypted:
        return QString::fromUtf8(texts.xlsxEncrypted);
    case Reason::MissingSharedString: {
        // The detail is "index count".
        const QStringList parts = detail.split(QLatin1Char(' '));
        // value() gives an empty string for a part that is not there, where indexing would go out
        // of range.
        return QString::fromUtf8(texts.xlsxMissingSharedString).arg(parts.value(0), parts.value(1));
    }
    }
    return QString();
}

QString unreadableCsvText(const SpreadsheetError& error, const QString& path, const MessageTexts& texts)
{
    // Path and reason are filled into separate messages before these are joined, so a "%1" in a
    // file name cannot swallow the reason.
    return withRow(QString::fromUtf8(texts.csvUnreadable).arg(path) + QLatin1Char('\n')
                       + QString::fromUtf8(texts.errorReason).arg(spreadsheetErrorReason(error, texts)),
                   error.row(), texts);
}

QString unreadableXlsxText(const SpreadsheetError& error, const QString& path, const MessageTexts& texts)
{
    return withRow(QString::fromUtf8(texts.xlsxUnreadable).arg(path) + QLatin1Char('\n')
                       + QString::fromUtf8(texts.errorReason).arg(spreadsheetErrorReason(error, texts)),
                   error.row(), texts);
}

} // namespace vorsel
