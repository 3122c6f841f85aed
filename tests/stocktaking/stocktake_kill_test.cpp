// A stocktake killed with SIGKILL in the middle of its scans, then resumed: every scan it reported is there, and the
// file is whole.

#include "stocktaking/stocktake_window_fixture.h"
#include "support/test_main.h"

#include <QDialog>
#include <QProcess>

#include <csignal>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// One room of 400 items N-1 ... N-400.
QByteArray database()
{
    QByteArray xml = "<baza><room1 number=\"101\" name=\"Физика\">";
    for (int i = 1; i <= 400; ++i)
        xml += "<object" + QByteArray::number(i) + " number=\"N-" + QByteArray::number(i) + "\" name=\"Стул\"/>";
    return xml + "</room1></baza>";
}

} // namespace

class StocktakeKillTest : public QObject
{
    Q_OBJECT
private slots:
    void resumedStocktakeHoldsEveryScan_data();
    void resumedStocktakeHoldsEveryScan();
};

void StocktakeKillTest::resumedStocktakeHoldsEveryScan_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::newRow("after the first scan") << 1;
    QTest::newRow("after 25 scans") << 25;
    QTest::newRow("after 150 scans") << 150;
}

void StocktakeKillTest::resumedStocktakeHoldsEveryScan()
{
    QFETCH(int, killAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("school.xml"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(database());
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(vorsel::test::helperProgram("VORSEL_STOCKTAKER", VORSEL_STOCKTAKER), {path, QStringLiteral("800")});
    QVERIFY(child.waitForStarted());
    QStringList reported;
    while (reported.size() < killAfter) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        while (child.canReadLine())
            reported << QString::fromUtf8(child.readLine()).trimmed().section(QLatin1Char(' '), 1);
    }
    // Killed at once, wherever it is: between scans, or in the middle of writing one.
    QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    while (child.canReadLine())
        reported << QString::fromUtf8(child.readLine()).trimmed().section(QLatin1Char(' '), 1);
    QVERIFY2(reported.size() >= killAfter, qPrintable(QString::number(reported.size())));
    QVERIFY(reported.size() < 800);

    // Resumed as a person resumes it, in a window over the same database.
    InventoryDatabase opened;
    opened.load(localPath(path));
    TForm6 window(opened, UiLanguage::Russian, StocktakeActions());
    // A box saying what went wrong answers itself instead of waiting, and fails the test below.
    DialogScript::reset();
    DialogScript::queueAnswer(ResultOk);
    DialogScript::queueDialogStep(QStringLiteral("StocktakeListDialog"), [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OpenButton")), Qt::LeftButton);
    });
    QVERIFY(window.chooseStocktake(path));
    QCOMPARE(DialogScript::shownBoxes().size(), 0);
    DialogScript::reset();
    const QString stocktakeFile = QFile::decodeName(QByteArray::fromStdString(window.filePath()));
    QTableView* view = window.findChild<QTableView*>(QStringLiteral("LinesView"));
    QHash<QString, QString> states;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        states.insert(view->model()->index(row, 0).data().toString(), view->model()->index(row, 3).data().toString());
    for (const QString& code : reported) {
        const QString expected = code.startsWith(QLatin1Char('N')) ? ru("найден") : ru("нет в базе");
        QVERIFY2(states.value(code) == expected, qPrintable(code));
    }
    // At most the one scan it was writing when it was killed is there beyond those it reported.
    const StocktakeFileRead read = readStocktakeFile(localPath(stocktakeFile));
    QCOMPARE(read.state, StocktakeFileRead::State::Read);
    const int kept = int(read.stocktake.scans.size());
    QVERIFY2(kept == reported.size() || kept == reported.size() + 1, qPrintable(QString::number(kept)));
    for (int i = 0; i < reported.size(); ++i)
        QCOMPARE(QString::fromStdString(read.stocktake.scans[i].number), reported[i]);

    // And it goes on: the next scan is kept beside them.
    QLineEdit* field = window.findChild<QLineEdit*>(QStringLiteral("ScanEdit"));
    typeKeys(field, QStringLiteral("N-400\r"), 0);
    QCOMPARE(int(readStocktakeFile(localPath(stocktakeFile)).stocktake.scans.size()), kept + 1);
    // A writer killed in the middle leaves no temporary file behind once the next scan is written.
    QCOMPARE(QFileInfo(stocktakeFile).dir().entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

VORSEL_TEST_MAIN(StocktakeKillTest)
#include "stocktake_kill_test.moc"
