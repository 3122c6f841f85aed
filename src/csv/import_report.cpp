#include "csv/import_report.h"

#include <QStringList>

namespace vorsel {

namespace {

QString reasonText(CsvSkippedRow::Reason reason, const MessageTexts& texts)
{
    switch (reason) {
    case CsvSkippedRow::Reason::WrongFieldCount:
        return QString::fromUtf8(texts.csvWrongFieldCount);
    case CsvSkippedRow::Reason::ForbiddenCharacter:
        return QString::fromUtf8(texts.csvForbiddenCharacter);
    case CsvSkippedRow::Reason::NoNumber:
        return QString::fromUtf8(texts.csvNoNumber);
    case CsvSkippedRow::Reason::NoName:
        return QString::fromUtf8(texts.csvNoName);
    case CsvSkippedRow::Reason::NumberInDatabase:
        return QString::fromUtf8(texts.csvNumberInDatabase);
    case CsvSkippedRow::Reason::NumberRepeated:
        return QString::fromUtf8(texts.csvNumberRepeated);
    }
    return QString();
}

QString reasonText(CsvError::Reason reason, const MessageTexts& texts)
{
    switch (reason) {
    case CsvError::Reason::Empty:
        return QString::fromUtf8(texts.csvEmpty);
    case CsvError::Reason::UnterminatedQuote:
        return QString::fromUtf8(texts.csvUnterminatedQuote);
    case CsvError::Reason::TextAfterQuote:
        return QString::fromUtf8(texts.csvTextAfterQuote);
    case CsvError::Reason::NotWindows1251:
        return QString::fromUtf8(texts.csvNotWindows1251);
    case CsvError::Reason::UnknownHeader:
        return QString::fromUtf8(texts.csvUnknownHeader);
    }
    return QString();
}

} // namespace

QString importReportText(const CsvImportReport& report, const MessageTexts& texts)
{
    QStringList lines;
    lines << QString::fromUtf8(texts.csvImportAdded).arg(report.roomsAdded).arg(report.itemsAdded);
    const int skipped = static_cast<int>(report.skipped.size());
    if (skipped > 0) {
        lines << QString::fromUtf8(texts.csvImportSkipped).arg(skipped);
        for (int i = 0; i < skipped && i < kReportedSkippedRows; ++i) {
            const CsvSkippedRow& row = report.skipped[i];
            // A value with line breaks would break the list apart; it shows on one line.
            QString number = QString::fromStdString(row.number);
            number.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines << QString::fromUtf8(texts.csvSkippedRow)
                         .arg(QString::number(row.line), number, reasonText(row.reason, texts));
        }
        if (skipped > kReportedSkippedRows)
            lines << QString::fromUtf8(texts.csvSkippedMore).arg(skipped - kReportedSkippedRows);
    }
    return lines.join(QLatin1Char('\n'));
}

QString unreadableCsvText(const CsvError& error, const QString& path, const MessageTexts& texts)
{
    return QString::fromUtf8(texts.csvUnreadable).arg(path) + QLatin1Char('\n')
        + QString::fromUtf8(texts.errorReason).arg(reasonText(error.reason(), texts)) + QLatin1Char('\n')
        + QString::fromUtf8(texts.errorLine).arg(error.line());
}

} // namespace vorsel
