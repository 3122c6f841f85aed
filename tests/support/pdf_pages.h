#pragma once

// The text of PDF files as poppler's tools give it back, and small inventory databases written for the sheets.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vorsel::test {

// The tool's output; on a failure a bracketed note that no expectation matches.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("[%1 failed: %2]").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QString& pdf)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of every page, laid out as on the page.
inline QStringList pdfPageTexts(const QString& pdf)
{
    // One run for the whole file: pages are parted by form feeds.
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The text in the order it was drawn.
inline QString pdfRawText(const QString& pdf)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
}

// The pages, counted from 0, on which `text` stands.
inline QList<int> pagesWith(const QStringList& pages, const QRegularExpression& text)
{
    QList<int> found;
    for (int i = 0; i < pages.size(); ++i) {
        if (text.match(pages.at(i)).hasMatch())
            found << i;
    }
    return found;
}

inline QList<int> pagesWith(const QStringList& pages, const QString& text)
{
    return pagesWith(pages, QRegularExpression(QRegularExpression::escape(text)));
}

struct ItemRow
{
    QString number, name, description, person;
};

struct RoomRow
{
    QString number, name, description, person;
    QList<ItemRow> items;
};

inline QString xmlEscaped(QString text)
{
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    text.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    return text;
}

inline QByteArray sheetDatabase(const QList<RoomRow>& rooms)
{
    const auto attributes
        = [](const QString& number, const QString& name, const QString& description, const QString& person) {
              return QStringLiteral(" number=\"%1\" name=\"%2\" description=\"%3\" person=\"%4\"")
                  .arg(xmlEscaped(number), xmlEscaped(name), xmlEscaped(description), xmlEscaped(person));
          };
    QString xml = QStringLiteral("<baza>");
    for (int r = 0; r < rooms.size(); ++r) {
        const RoomRow& room = rooms.at(r);
        xml += QStringLiteral("<room%1%2>")
                   .arg(r + 1)
                   .arg(attributes(room.number, room.name, room.description, room.person));
        for (int i = 0; i < room.items.size(); ++i) {
            const ItemRow& item = room.items.at(i);
            xml += QStringLiteral("<object%1%2/>")
                       .arg(i + 1)
                       .arg(attributes(item.number, item.name, item.description, item.person));
        }
        xml += QStringLiteral("</room%1>").arg(r + 1);
    }
    return (xml + QStringLiteral("</baza>")).toUtf8();
}

} // namespace vorsel::test
