#pragma once

#include "document/inventory_database.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace vorsel::test {

// A room with its items, each given by inventory number and name; the other attributes are made up.
struct LabelTestRoom
{
    QString number;
    QString name;
    std::vector<std::pair<QString, QString>> items;
};

inline void fillLabelDatabase(InventoryDatabase& database, const std::vector<LabelTestRoom>& rooms)
{
    database.loadFromBuffer("<baza/>");
    int k = 0;
    for (const LabelTestRoom& room : rooms) {
        const Element element = database.appendRoom(++k);
        database.setAttribute(element, Attribute::Number, room.number.toStdString());
        database.setAttribute(element, Attribute::Name, room.name.toStdString());
        database.setAttribute(element, Attribute::Description, "");
        database.setAttribute(element, Attribute::Person, "");
        int j = 0;
        for (const auto& [number, name] : room.items) {
            const Element item = database.appendItem(k, ++j);
            database.setAttribute(item, Attribute::Number, number.toStdString());
            database.setAttribute(item, Attribute::Name, name.toStdString());
            database.setAttribute(item, Attribute::Description, "");
            database.setAttribute(item, Attribute::Person, "");
        }
    }
}

// Runs a tool and gives its standard output; an error text in brackets when it fails.
inline QString toolOutput(const QString& program, const QStringList& arguments, int okExitCodes = 0)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("[%1 did not finish]").arg(program);
    if (process.exitCode() != 0 && process.exitCode() != okExitCodes)
        return QStringLiteral("[%1 failed: %2]").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QString& pdf)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(toolOutput(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// A word of a PDF page with its box in points, as `pdftotext -bbox` gives it.
struct PdfWord
{
    int page; // 1-based
    double left, top, right, bottom;
    QString text;
};

inline std::vector<PdfWord> pdfWords(const QString& pdf)
{
    const QString html = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = match.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        words.push_back({page, match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                         match.captured(4).toDouble(), text});
    }
    return words;
}

// The codes zbarimg finds within one area of a PDF page (mm from the paper's top left corner) rendered at 300 dpi,
// as "CODE-128:..." and "QR-Code:..." lines, sorted. A scanner is aimed at one label at a time; a whole page of equal
// QR codes standing in line can make zbar pair the finder patterns of neighbouring codes.
inline QStringList scannedCodes(const QString& pdf, int page, const QRectF& areaMm, const QString& folder)
{
    const QString prefix = folder + QStringLiteral("/scan");
    const QString number = QString::number(page);
    const auto pixels = [](double mm) { return QString::number(qRound(mm * 300 / 25.4)); };
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-x"), pixels(areaMm.x()),
                QStringLiteral("-y"), pixels(areaMm.y()), QStringLiteral("-W"), pixels(areaMm.width()),
                QStringLiteral("-H"), pixels(areaMm.height()), QStringLiteral("-png"), pdf, prefix});
    // zbarimg exits with 4 when it finds no code at all.
    const QString output
        = toolOutput(QStringLiteral("zbarimg"),
                     {QStringLiteral("-q"), QStringLiteral("-Sdisable"), QStringLiteral("-Scode128.enable"),
                      QStringLiteral("-Sqrcode.enable"), prefix + QStringLiteral(".png")},
                     4);
    QStringList codes = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

} // namespace vorsel::test
