#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "document/database_lock.h"
#include "files/side_files.h"
#include "sharing/peer_process.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// The process whose lock stands beside the database: its id, 0 where no lock stands, -1 where something else does.
qint64 lockHolder(const QString& database)
{
    const SideFileRead read = readSideFile(lockFilePath(QFile::encodeName(database).toStdString()), 4096);
    if (read.state == SideFileRead::State::Missing)
        return 0;
    const std::optional<LockOwner> owner = parseLockText(read.contents);
    return read.state == SideFileRead::State::Read && owner ? owner->processId : -1;
}

} // namespace

class LockTableTest : public QObject
{
    Q_OBJECT

private slots:
    void copiesOpeningAndClosing_data();
    void copiesOpeningAndClosing();
};

void LockTableTest::copiesOpeningAndClosing_data()
{
    // Copies open in one order and close (or end) in another: "AB|BA" opens A, then B, then closes B, then A. A
    // lower-case letter ends that copy instead of closing its database.
    QTest::addColumn<QString>("sequence");
    const QStringList twoOpen = {QStringLiteral("AB"), QStringLiteral("BA")};
    for (const QString& open : twoOpen) {
        for (const QString& close : twoOpen)
            QTest::newRow(qPrintable(open + "|" + close)) << open + "|" + close;
    }
    QString three = QStringLiteral("ABC");
    QStringList threeOrders;
    do
        threeOrders << three;
    while (std::next_permutation(three.begin(), three.end()));
    for (const QString& open : threeOrders) {
        for (const QString& close : threeOrders)
            QTest::newRow(qPrintable(open + "|" + close)) << open + "|" + close;
    }
    QTest::newRow("ending copies, first maker last") << QStringLiteral("ABC|cba");
    QTest::newRow("ending copies, first maker first") << QStringLiteral("ABC|abc");
    QTest::newRow("a third copy after the maker ended") << QStringLiteral("AB|aCbc");
}

void LockTableTest::copiesOpeningAndClosing()
{
    QFETCH(QString, sequence);
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("db.xml"));
    {
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(databaseText(QStringLiteral("101,Class,big,Ivanov")));
    }
    std::vector<std::unique_ptr<QTemporaryDir>> appFolders;
    std::vector<std::unique_ptr<PeerProcess>> copies;
    const int count = sequence.count(QLatin1Char('C')) + sequence.count(QLatin1Char('c')) > 0 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        appFolders.push_back(std::make_unique<QTemporaryDir>());
        copies.push_back(std::make_unique<PeerProcess>(appFolders.back()->path()));
        QVERIFY(copies.back()->ready());
    }

    // The rule: the first copy to open the file while no lock stands makes the lock; the others are asked and leave
    // it; it goes when the copy that made it closes the file or ends, and with no other.
    int maker = -1;
    std::vector<bool> open(count, false);
    for (const QChar step : sequence) {
        if (step == QLatin1Char('|'))
            continue;
        const int copy = step.toUpper().unicode() - 'A';
        PeerProcess& peer = *copies[copy];
        const QString at = QStringLiteral("%1 at %2").arg(step).arg(sequence);
        if (!open[copy]) {
            QCOMPARE(peer.ask(QStringLiteral("open ") + database), QStringLiteral("ok"));
            const QString boxes = peer.ask(QStringLiteral("boxes"));
            QVERIFY2(boxes.startsWith(ru("Файл уже открыт")) == (maker >= 0), qPrintable(at + ": " + boxes));
            if (maker < 0)
                maker = copy;
            open[copy] = true;
        } else if (step.isUpper()) {
            QCOMPARE(peer.ask(QStringLiteral("close")), QStringLiteral("ok"));
            open[copy] = false;
            if (maker == copy)
                maker = -1;
        } else {
            QVERIFY2(peer.quit(), qPrintable(at));
            open[copy] = false;
            if (maker == copy)
                maker = -1;
        }
        QCOMPARE(lockHolder(database), maker < 0 ? qint64(0) : copies[maker]->processId());
    }
    for (auto& copy : copies) {
        if (copy->ready())
            copy->quit();
    }
    QCOMPARE(lockHolder(database), qint64(0));
}

VORSEL_TEST_GUILESS_MAIN(LockTableTest)
#include "lock_table_test.moc"
