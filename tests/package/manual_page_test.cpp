#include "command_line/command_line.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The manual page is written by hand; this keeps its options and the program's --help from drifting apart.
class ManualPageTest : public QObject
{
    Q_OBJECT
private slots:
    void optionsMatchTheHelp();
};

namespace {

QStringList sorted(QStringList list)
{
    list.removeDuplicates();
    list.sort();
    return list;
}

} // namespace

void ManualPageTest::optionsMatchTheHelp()
{
    QFile page(QFINDTESTDATA("../../packaging/vorsel.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString source = QString::fromUtf8(page.readAll());

    // The options --help lists: "  -h, --help     Displays ...".
    QStringList helped;
    const QRegularExpression helpLine(QStringLiteral("^  (-[^ ]+(?:, -[^ ]+)*)  "),
                                      QRegularExpression::MultilineOption);
    for (auto match = helpLine.globalMatch(vorsel::commandLineHelp()); match.hasNext();)
        helped << match.next().captured(1).split(QStringLiteral(", "));
    QVERIFY(helped.contains(QStringLiteral("--help")));

    // The options the page's OPTIONS section describes: the line after each .TP, with roff's "\-" for "-".
    const qsizetype from = source.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
    const qsizetype to = source.indexOf(QStringLiteral("\n.SH "), from + 1);
    QVERIFY(from > 0 && to > from);
    QStringList described;
    const QRegularExpression tagged(QStringLiteral("\\.TP\n\\.BR? (.*)\n"));
    for (auto match = tagged.globalMatch(source.mid(from, to - from)); match.hasNext();) {
        const QString tag = match.next().captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        for (const QString& word : tag.split(QRegularExpression(QStringLiteral("[ \",]+")), Qt::SkipEmptyParts))
            described << word;
    }
    QCOMPARE(sorted(described), sorted(helped));

    // The argument too.
    QVERIFY(vorsel::commandLineHelp().contains(QStringLiteral("[FILE]")));
    QVERIFY(source.contains(QStringLiteral(".RI [ FILE ]")));
}

QTEST_MAIN(ManualPageTest)
#include "manual_page_test.moc"
