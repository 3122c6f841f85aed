/*
 * Kills a process at random moments while it saves over one file, and checks that the file then
 * holds one of two known versions byte for byte. Each forked child inherits both databases from
 * the test and saves them in turn; the parent waits a random time, sends SIGKILL, reaps the child
 * and reads the file. A round starts from whatever the one before left on disk. At the end an
 * undisturbed save must leave the target alone in its folder.
 */
#include "document/inventory_database.h"
#include "files/temporary_files.h"
#include "support/test_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vorsel;

namespace {

// A database of a few megabytes whose every value carries `mark`, so that two of them differ throughout.
std::string databaseText(const std::string& mark)
{
    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    for (int k = 1; k <= 120; ++k) {
        const Element room = database.appendRoom(k);
        database.setAttribute(room, Attribute::Number, std::to_string(k));
        database.setAttribute(room, Attribute::Name, mark + " кабинет " + std::to_string(k));
        for (int j = 1; j <= 100; ++j) {
            const Element item = database.appendItem(k, j);
            // Room 3, item 7 gets "A3007" for the mark A; j stops at 100, so no two items share a
            // number.
            database.setAttribute(item, Attribute::Number, mark + std::to_string(k * 1000 + j));
            database.setAttribute(item, Attribute::Name, "Стол ученический двухместный");
            database.setAttribute(item, Attribute::Description, mark + " регулируемый по высоте");
            database.setAttribute(item, Attribute::Person, "Иванова Мария Петровна");
        }
    }
    return database.serialize();
}

QStringList temporariesIn(const QString& folder, const std::string& name)
{
    QStringList found;
    const std::string key = detail::temporaryKey(name, detail::longestNameIn(folder.toStdString()));
    // Without QDir::Hidden the listing would leave out names that begin with a dot, and a leftover
    // could go unseen.
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (detail::isTemporaryName(entry.toStdString(), key))
            found << entry;
    }
    return found;
}

} // namespace

class CrashSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void killedSavesLeaveOneWholeVersion();
};

void CrashSafetyTest::killedSavesLeaveOneWholeVersion()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string target = folder.filePath("db.xml").toStdString();

    InventoryDatabase first, second;
    first.loadFromBuffer(databaseText("A"));
    second.loadFromBuffer(databaseText("B"));
    // The expected bytes come from the loaded databases, the very ones the children save, not from
    // the text they were loaded from.
    const QByteArray firstText = QByteArray::fromStdString(first.serialize());
    const QByteArray secondText = QByteArray::fromStdString(second.serialize());
    // A save must last long enough for a kill to land inside it, hence the demand on size.
    QVERIFY(firstText.size() > 2'000'000);

    QElapsedTimer clock;
    clock.start();
    // This save is timed, and it also puts a whole version in place, so that a child killed before
    // it finishes any save still leaves a file to read.
    first.save(target);
    // Kills fall anywhere within about three saves, whatever a save costs on this machine and build.
    const qint64 saveMicroseconds = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);

    const unsigned seed = std::random_device()();
    qInfo("seed %u, one save %lld us", seed, static_cast<long long>(saveMicroseconds));
    std::mt19937 random(seed);
    // With a save of 4 ms the delay falls anywhere from 0 to 12 ms.
    std::uniform_int_distribution<qint64> delay(0, 3 * saveMicroseconds);

    const int rounds = 50;
    int leftTemporary = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child must leave through _exit: a normal end would run the destructors and exit
        // handlers of the copied process, and could remove the folder the parent still uses.
        if (child == 0) {
            // The child saves the two versions in turn until it is killed; it never returns to the test.
            try {
                for (unsigned i = 1;; ++i)
                    (i % 2 ? second : first).save(target);
            } catch (...) {
                ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Only once the child is reaped is it certain that nothing more gets written to the file.
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A save that throws ends the child with code 3, which is no signal, so it is reported
        // here instead of counting as a kill.
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the saving process ended by itself");

        if (!temporariesIn(folder.path(), "db.xml").isEmpty())
            ++leftTemporary;
        QFile file(QString::fromStdString(target));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        if (onDisk != firstText && onDisk != secondText)
            QFAIL(qPrintable(
                QString("round %1: the file holds %2 bytes of neither version").arg(round).arg(onDisk.size())));
        InventoryDatabase loaded;
        loaded.load(target);
        QCOMPARE(loaded.roomCount(), 120);
    }
    qInfo("%d kills survived, %d of them left a temporary file", rounds, leftTemporary);
    // Most kills must have hit a save midway, or the test proves nothing.
    QVERIFY2(leftTemporary >= rounds / 4, qPrintable(QString("only %1 kills hit a save").arg(leftTemporary)));

    second.save(target);
    QCOMPARE(temporariesIn(folder.path(), "db.xml"), QStringList());
    // The whole listing is compared as well, so a stray file whose name does not match the
    // temporary key fails the test too.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"db.xml"});
}

VORSEL_TEST_GUILESS_MAIN(CrashSafetyTest)
#include "crash_safety_test.moc"
