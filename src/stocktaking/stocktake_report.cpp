/*
 * Copies a stocktake's lines into a report of plain values and writes such a report as CSV.
 * stocktakeReport() is the only step that reads the check and its database elements;
 * stocktakeCsvText() and exportStocktakeCsv() work from the finished report alone. A report
 * therefore stays as it was made, even when the stocktake goes on.
 */
#include "stocktaking/stocktake_report.h"

#include "csv/csv_export.h"
#include "files/atomic_write.h"
#include "stocktaking/stocktake_texts.h"

#include <QDate>
#include <QDateTime>

namespace vorsel {

namespace {

QString attributeOf(Element element, const char* name)
{
    return QString::fromUtf8(element.attribute(name).value());
}

} // namespace

StocktakeReport stocktakeReport(StocktakeCheck& check, UiLanguage language, const QString& databaseName)
{
    // Has to come before anything else is read: after a change of the database the elements in the
    // lines and rooms must not be used.
    check.refreshIfChanged();
    const Stocktake& stocktake = check.stocktake();
    StocktakeReport report;
    report.databaseName = databaseName;
    report.institution = QString::fromStdString(stocktake.institution);
    report.scope = scopeText(language, stocktake.scope);
    report.date
        = QDate::fromString(QString::fromStdString(stocktake.date), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    report.finished = stocktake.isFinished();
    report.commission = stocktake.commission;

    // A person's stocktake names that person alone, even though its rooms may belong to others.
    // Otherwise the rooms' persons are gathered in room order, each once, and rooms without a
    // person are passed over.
    if (stocktake.scope.kind == StocktakeScope::Kind::Person) {
        report.responsible << QString::fromStdString(stocktake.scope.person);
    } else {
        for (Element room : check.rooms()) {
            const QString person = attributeOf(room, "person");
            if (!person.isEmpty() && !report.responsible.contains(person))
                report.responsible << person;
        }
    }

    const std::vector<StocktakeLine>& lines = check.lines();
    report.rows.reserve(lines.size());
    for (const StocktakeLine& line : lines) {
        StocktakeReport::Row row;
        row.state = line.state;
        row.expected = line.expected;
        const StocktakeScan* scan = check.scanOf(line);
        if (line.item) {
            row.number = attributeOf(line.item, "number");
            row.name = attributeOf(line.item, "name");
            row.description = attributeOf(line.item, "description");
            row.person = attributeOf(line.item, "person");
            row.listedRoom = StocktakeCheck::roomOf(line.item.parent());
        } else if (scan) {
            // Without an element the scanned number is all there is; name, description, person and
            // listed room stay empty.
            row.number = QString::fromStdString(scan->number);
        }
        if (scan) {
            row.byHand = scan->byHand;
            row.foundRoom = scan->room;
            const QDateTime time = QDateTime::fromString(QString::fromStdString(scan->time), Qt::ISODateWithMs);
            // The date is kept along with the local time. A time that cannot be parsed gives an
            // empty text.
            row.time = time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        // The state's value is the index, so kItemStateCount must grow with the enum. A surplus
        // line outside the scope raises counts but not expectedCounts.
        ++report.counts[static_cast<int>(row.state)];
        if (row.expected)
            ++report.expectedCounts[static_cast<int>(row.state)];
        report.rows.push_back(std::move(row));
    }
    report.expectedCount = check.expectedCount();
    return report;
}

std::string stocktakeCsvText(const StocktakeReport& report, UiLanguage language)
{
    const StocktakeTexts& texts = stocktakeTexts(language);
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    std::string out = "\xEF\xBB\xBF";
    // Appended as it stands, without quoting, so the text must hold its own separators and name
    // the columns in the order of the field() calls below.
    out += texts.csvColumns;
    out += "\r\n";
    // Puts a separator after every field, the last one too; the end of the row relies on that.
    const auto field = [&out](const QString& value) {
        appendCsvField(out, value.toStdString());
        out += ';';
    };
    for (const StocktakeReport::Row& row : report.rows) {
        field(row.number);
        field(row.name);
        field(row.description);
        field(row.person);
        field(QString::fromStdString(row.listedRoom.number));
        field(QString::fromStdString(row.listedRoom.name));
        // The state is given without the by-hand mark, which has a column of its own at the end.
        field(stateText(language, row.state));
        field(QString::fromStdString(row.foundRoom.number));
        field(QString::fromStdString(row.foundRoom.name));
        field(row.time);
        field(row.byHand ? QString::fromUtf8(texts.csvByHand) : QString());
        // Turns the last field's separator into the CR of the line end: "a;b;" becomes "a;b"
        // followed by CR LF.
        out.back() = '\r';
        out += '\n';
    }
    return out;
}

void exportStocktakeCsv(const std::string& path, const StocktakeReport& report, UiLanguage language)
{
    // The whole text is built in memory before the writing starts.
    writeFileAtomically(path, LinkHandling::WriteThrough, stocktakeCsvText(report, language));
}

} // namespace vorsel
