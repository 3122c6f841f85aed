#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vorsel;

class ConcurrentSavesTest : public QObject
{
    Q_OBJECT

private slots:
    void twoProgramsSavingOneFile();
};

void ConcurrentSavesTest::twoProgramsSavingOneFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.xml"));
    constexpr int kSaves = 300;
    // Each save ends by cleaning up the temporary files it takes for leftovers; a third program doing nothing else
    // makes the moments in which a save's own temporary file could be taken for one far more frequent.
    QProcess cleaner;
    cleaner.start(vorsel::test::helperProgram("VORSEL_PEER", VORSEL_PEER), {QStringLiteral("clean-up"), path});
    QVERIFY(cleaner.waitForStarted());
    const auto stopCleaner = qScopeGuard([&] {
        cleaner.kill();
        cleaner.waitForFinished();
    });

    std::unique_ptr<QProcess> peers[2];
    for (auto& peer : peers) {
        peer = std::make_unique<QProcess>();
        peer->setProcessChannelMode(QProcess::MergedChannels);
        peer->start(vorsel::test::helperProgram("VORSEL_PEER", VORSEL_PEER),
                    {QStringLiteral("save-loop"), path, QString::number(kSaves)});
        QVERIFY(peer->waitForStarted());
    }

    // While they save, every read finds one of the two whole trees, never a part or a mixture.
    int reads = 0;
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()
           && (peers[0]->state() != QProcess::NotRunning || peers[1]->state() != QProcess::NotRunning)) {
        if (QFile::exists(path)) {
            InventoryDatabase database;
            try {
                database.load(QFile::encodeName(path).toStdString());
                ++reads;
                QVERIFY(database.roomCount() == 1 || database.roomCount() == 200);
            } catch (const DatabaseError& error) {
                // Between the peers' renames the name always stands for a whole file; only its absence before
                // the first save may fail a read.
                QVERIFY2(error.reason().find("No such file") != std::string::npos, error.what());
            }
        }
        for (auto& peer : peers)
            peer->waitForFinished(5);
    }
    for (auto& peer : peers) {
        if (peer->state() != QProcess::NotRunning && !peer->waitForFinished(1000)) {
            peer->kill();
            peer->waitForFinished();
            QFAIL("the saves did not end in time");
        }
        QVERIFY2(peer->exitStatus() == QProcess::NormalExit && peer->exitCode() == 0, peer->readAll().constData());
    }
    QVERIFY(reads > 0);
    // No temporary file is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("db.xml")});
}

VORSEL_TEST_GUILESS_MAIN(ConcurrentSavesTest)
#include "concurrent_saves_test.moc"
