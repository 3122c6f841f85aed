/*
 * Tests SideFileLock, the lock file taken beside a database for a save. One test puts different
 * things at the lock's name and checks whether tryTake() accepts them; the other passes a lock
 * between two holders in one process. A plain file is no obstacle in itself, since what counts is
 * the lock held on it, while links and folders are refused.
 */
#include "files/side_files.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorsel;

class SaveLockTest : public QObject
{
    Q_OBJECT

private slots:
    void whatStandsAtTheName_data();
    void whatStandsAtTheName();
    void secondHolderWaitsForTheFirst();
};

void SaveLockTest::whatStandsAtTheName_data()
{
    QTest::addColumn<QString>("standing"); // "", "file", "link", "dangling link", "folder"
    QTest::addColumn<int>("attempt");
    QTest::newRow("nothing: made") << QString() << int(SideFileLock::Attempt::Taken);
    QTest::newRow("a file left by an earlier save") << QStringLiteral("file") << int(SideFileLock::Attempt::Taken);
    QTest::newRow("a link") << QStringLiteral("link") << int(SideFileLock::Attempt::Unavailable);
    QTest::newRow("a dangling link") << QStringLiteral("dangling link") << int(SideFileLock::Attempt::Unavailable);
    QTest::newRow("a folder") << QStringLiteral("folder") << int(SideFileLock::Attempt::Unavailable);
}

void SaveLockTest::whatStandsAtTheName()
{
    QFETCH(QString, standing);
    QFETCH(int, attempt);
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral(".db.xml.vorsel-save"));
    const QString target = folder.filePath(QStringLiteral("target"));
    // The "link" row needs an existing target with known bytes; the "dangling link" row gets none.
    if (standing == QLatin1String("file") || standing == QLatin1String("link")) {
        QFile file(standing == QLatin1String("file") ? name : target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // Matches both link rows, as "dangling link" ends the same way.
    if (standing.endsWith(QLatin1String("link")))
        QVERIFY(QFile::link(target, name));
    if (standing == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral(".db.xml.vorsel-save")));

    SideFileLock lock;
    QCOMPARE(int(lock.tryTake(QFile::encodeName(name).toStdString())), attempt);
    // held() must agree with the attempt: true after Taken, false after Unavailable.
    QCOMPARE(lock.held(), attempt == int(SideFileLock::Attempt::Taken));
    // Nothing is made or changed through a link.
    if (standing == QLatin1String("link")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    }
    if (standing == QLatin1String("dangling link"))
        QVERIFY(!QFile::exists(target));
    // Where nothing stood, taking the lock has made a plain file.
    if (standing.isEmpty())
        QVERIFY(QFileInfo(name).isFile());
}

void SaveLockTest::secondHolderWaitsForTheFirst()
{
    QTemporaryDir folder;
    const std::string name = QFile::encodeName(folder.filePath(QStringLiteral(".db.xml.vorsel-save"))).toStdString();
    // Each lock opens the file on its own, as another process does: flock() tells their descriptions apart.
    SideFileLock first;
    SideFileLock second;
    QCOMPARE(first.tryTake(name), SideFileLock::Attempt::Taken);
    // tryTake() answers Busy at once instead of blocking, and leaves the second lock empty.
    QCOMPARE(second.tryTake(name), SideFileLock::Attempt::Busy);
    QVERIFY(!second.held());
    // The move hands the lock over without a gap: were it dropped on the way, the next attempt
    // would succeed.
    SideFileLock moved = std::move(first);
    QCOMPARE(second.tryTake(name), SideFileLock::Attempt::Busy);
    moved.release();
    // The same object can try again after Busy.
    QCOMPARE(second.tryTake(name), SideFileLock::Attempt::Taken);
    // The file stays for the next save.
    second.release();
    QVERIFY(QFileInfo::exists(QString::fromStdString(name)));
}

VORSEL_TEST_GUILESS_MAIN(SaveLockTest)
#include "save_lock_test.moc"
