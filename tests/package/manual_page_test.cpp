/*
 * Checks the hand-written roff page packaging/vorsel.1 from two sides: its OPTIONS section against
 * the text of commandLineHelp(), and its FILES section against names taken from the program's own
 * path functions. Each test cuts its section out of the page, from its .SH heading up to the next
 * one, and turns roff's escaped hyphens into plain ones before comparing. Options have to match in
 * both directions, while files are checked one way: a name in the test's list must occur somewhere
 * in the section.
 */
#include "command_line/command_line.h"
#include "document/database_lock.h"
#include "files/temporary_files.h"
#include "platform/app_folder.h"
#include "stocktaking/stocktake_store.h"
#include "support/test_main.h"
#include "user_files/recovery_copies.h"
#include "user_files/user_files.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The manual page is written by hand; this keeps its options and the program's --help from drifting apart.
class ManualPageTest : public QObject
{
    Q_OBJECT
private slots:
    void optionsMatchTheHelp();
    void filesNameEveryFileTheProgramMakes();
};

namespace {

// Reduces a list to its distinct entries in a fixed order, so that neither the order nor a
// repeated mention of an option affects the comparison.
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
    // The options must be followed by at least two spaces. From "  -h, --help     Displays" the
    // capture is "-h, --help", which the split turns into two entries.
    const QRegularExpression helpLine(QStringLiteral("^  (-[^ ]+(?:, -[^ ]+)*)  "),
                                      QRegularExpression::MultilineOption);
    for (auto match = helpLine.globalMatch(vorsel::commandLineHelp()); match.hasNext();)
        helped << match.next().captured(1).split(QStringLiteral(", "));
    // Proves that the expression matched something; two empty lists would compare equal further
    // down.
    QVERIFY(helped.contains(QStringLiteral("--help")));

    // The options the page's OPTIONS section describes: the line after each .TP, with roff's "\-" for "-".
    const qsizetype from = source.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
    // Starting one past the heading's own newline keeps the search from finding OPTIONS itself.
    // Another section has to follow, because a result of -1 fails the next check.
    const qsizetype to = source.indexOf(QStringLiteral("\n.SH "), from + 1);
    QVERIFY(from > 0 && to > from);
    QStringList described;
    const QRegularExpression tagged(QStringLiteral("\\.TP\n\\.BR? (.*)\n"));
    for (auto match = tagged.globalMatch(source.mid(from, to - from)); match.hasNext();) {
        const QString tag = match.next().captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // Quotes and commas are separators too, so a tag such as -h ", " --help yields just -h and
        // --help.
        for (const QString& word : tag.split(QRegularExpression(QStringLiteral("[ \",]+")), Qt::SkipEmptyParts))
            described << word;
    }
    QCOMPARE(sorted(described), sorted(helped));

    // The argument too.
    QVERIFY(vorsel::commandLineHelp().contains(QStringLiteral("[FILE]")));
    QVERIFY(source.contains(QStringLiteral(".RI [ FILE ]")));
}

void ManualPageTest::filesNameEveryFileTheProgramMakes()
{
    QFile page(QFINDTESTDATA("../../packaging/vorsel.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QString source = QString::fromUtf8(page.readAll());
    const qsizetype from = source.indexOf(QStringLiteral("\n.SH FILES\n"));
    const qsizetype to = source.indexOf(QStringLiteral("\n.SH "), from + 1);
    QVERIFY(from > 0 && to > from);
    const QString files = source.mid(from, to - from).replace(QStringLiteral("\\-"), QStringLiteral("-"));

    // The names as the program makes them, less the part that names the database: what each one ends with.
    QTemporaryDir dir;
    // Set before the names are collected and cleared before they are checked: a failing QVERIFY2
    // returns at once and would skip a reset placed after it.
    vorsel::AppFolder::setOverride(dir.path());
    const std::string database = QFile::encodeName(dir.filePath(QStringLiteral("db.xml"))).toStdString();
    // Returns what follows the last occurrence of the stem, so a path ending in "db.xml.abc" gives
    // ".abc". The stem must occur in the name.
    const auto after = [](const std::string& name, const std::string& stem) {
        return QString::fromStdString(name.substr(name.rfind(stem) + stem.size()));
    };
    const QStringList made = {
        QFileInfo(vorsel::UserFiles::settingsFile()).fileName(),
        QFileInfo(vorsel::UserFiles::backupFolder()).fileName() + QLatin1Char('/'),
        QFileInfo(vorsel::RecoveryCopies::noteFile()).fileName(),
        after(vorsel::lockFilePath(database), "db.xml"),
        after(vorsel::saveLockFilePath(database), "db.xml"),
        after(vorsel::detail::temporaryTemplate(QFile::encodeName(dir.path()).toStdString(), "db.xml"), "XXXXXX"),
        after(vorsel::stocktakeFolderPath(database), "db.xml"),
        after(vorsel::singleStocktakeFilePath(database), "db.xml"),
        QStringLiteral(" recovery "),
    };
    vorsel::AppFolder::setOverride(QString());
    for (const QString& name : made)
        QVERIFY2(files.contains(name), qPrintable(name));
}

VORSEL_TEST_MAIN(ManualPageTest)
#include "manual_page_test.moc"
