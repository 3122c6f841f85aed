#include "sharing/database_lock.h"
#include "support/main_window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kFirst = QStringLiteral("101,Class,big,Ivanov");
const QString kSecond = QStringLiteral("202,Hall,long,Petrov");

QByteArray lockText(const QString& host, qint64 processId)
{
    return "host=" + host.toUtf8() + "\npid=" + QByteArray::number(processId)
        + "\nuser=olga\nsince=2026-03-05T09:07:02Z\n";
}

// A process of this host that runs until the test ends it.
struct OtherProcess
{
    OtherProcess()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        process.waitForStarted();
    }
    ~OtherProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    qint64 id() const { return process.processId(); }
    QProcess process;
};

// Makes a folder read-only for this process too: by its mode, and for the superuser, whom modes do not stop, by the
// immutable flag.
bool makeReadOnly(const QString& folder, bool readOnly)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::geteuid() == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        if (!done)
            return false;
    }
    return ::chmod(name.constData(), readOnly ? 0555 : 0755) == 0 || !readOnly;
}

} // namespace

class DatabaseLockTest : public QObject
{
    Q_OBJECT

private slots:
    void lockNamesThisProgramWhileOpen();
    void lockGoesWithTheDatabase_data();
    void lockGoesWithTheDatabase();
    void heldLockAsks_data();
    void heldLockAsks();
    void lockOfAKilledProcessIsReplaced();
    void createOverAHeldLockAsks();
    void readOnlyFolderOpensWithoutLock();
    void lockInTheWayIsNoReasonToRefuse();
};

void DatabaseLockTest::lockNamesThisProgramWhileOpen()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    fixture.openDatabase(path);

    const QString lock = fixture.path(QStringLiteral(".db.xml.vorsel-lock"));
    QCOMPARE(lockFilePath(path), lock);
    const std::optional<LockOwner> owner = readLockFile(lock);
    QVERIFY(owner);
    QCOMPARE(owner->host, QSysInfo::machineHostName());
    QCOMPARE(owner->processId, QCoreApplication::applicationPid());
    QVERIFY(!owner->user.isEmpty());
    QVERIFY(qAbs(owner->since.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // Written whole, by a rename: nothing of the writing is left beside it.
    QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".db.xml.vorsel-lock"), QStringLiteral("db.xml")}));
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void DatabaseLockTest::lockGoesWithTheDatabase_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("another opened") << QStringLiteral("open");
    QTest::newRow("another created") << QStringLiteral("create");
    QTest::newRow("program ended") << QStringLiteral("exit");
    QTest::newRow("reopen keeps it") << QStringLiteral("reopen");
}

void DatabaseLockTest::lockGoesWithTheDatabase()
{
    QFETCH(QString, how);
    // The files stand outside the fixture's folder, which goes with the fixture.
    QTemporaryDir files;
    auto write = [&](const QString& name, const QString& description) {
        QFile file(files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(databaseText(description));
        return file.fileName();
    };
    auto fixture = std::make_unique<MainWindowFixture>();
    const QString path = write(QStringLiteral("db.xml"), kFirst);
    const QString other = write(QStringLiteral("other.xml"), kSecond);
    const QString lock = lockFilePath(path);
    fixture->openDatabase(path);
    QVERIFY(QFile::exists(lock));

    QString expectedLock;
    if (how == QLatin1String("close")) {
        (*fixture)->N17->trigger();
    } else if (how == QLatin1String("open")) {
        fixture->openDatabase(other);
        expectedLock = lockFilePath(other);
    } else if (how == QLatin1String("create")) {
        DialogScript::queueFileName(files.filePath(QStringLiteral("new.xml")));
        (*fixture)->N2->trigger();
        expectedLock = lockFilePath(files.filePath(QStringLiteral("new.xml")));
    } else if (how == QLatin1String("exit")) {
        // The windows go as the application ends.
        fixture.reset();
        QVERIFY(!QFile::exists(lock));
        return;
    } else {
        (*fixture)->N4->trigger();
        expectedLock = lock;
    }
    QCOMPARE(fixture->takeBoxTexts(), QStringList());
    QCOMPARE(QFile::exists(lock), expectedLock == lock);
    if (!expectedLock.isEmpty())
        QVERIFY(readLockFile(expectedLock));
}

void DatabaseLockTest::heldLockAsks_data()
{
    QTest::addColumn<bool>("otherHost");
    QTest::addColumn<int>("answer");
    QTest::newRow("running here, No") << false << int(ResultNo);
    QTest::newRow("running here, Yes") << false << int(ResultYes);
    QTest::newRow("other computer, No") << true << int(ResultNo);
    QTest::newRow("other computer, Yes") << true << int(ResultYes);
    QTest::newRow("running here, box closed") << false << int(ResultCancel);
}

void DatabaseLockTest::heldLockAsks()
{
    QFETCH(bool, otherHost);
    QFETCH(int, answer);
    MainWindowFixture fixture;
    OtherProcess other;
    const QString first = fixture.writeFile(QStringLiteral("first.xml"), databaseText(kFirst));
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kSecond));
    const QByteArray foreignLock
        = lockText(otherHost ? QStringLiteral("elsewhere.example") : QSysInfo::machineHostName(), other.id());
    fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), foreignLock);
    fixture.openDatabase(first);
    const QStringList firstLines = fixture.roomLines();

    DialogScript::queueFileName(path);
    DialogScript::queueAnswer(answer);
    fixture->N3->trigger();

    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    const QString since = QDateTime::fromString(QStringLiteral("2026-03-05T09:07:02Z"), Qt::ISODate)
                              .toLocalTime()
                              .toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    QCOMPARE(boxes.first(),
             ru("Файл уже открыт: пользователь olga, компьютер %1, с %2. Открыть всё равно?")
                 .arg(otherHost ? QStringLiteral("elsewhere.example") : QSysInfo::machineHostName(), since));
    QCOMPARE(DialogScript::shownBoxes().last().buttons, BoxButtons::YesNo);
    if (answer == ResultYes) {
        QCOMPARE(fixture->CurrentFileName(), path);
        QCOMPARE(fixture.roomLines(), defaultRoomLines(kSecond));
        QCOMPARE(readLockFile(lockFilePath(path))->processId, QCoreApplication::applicationPid());
    } else {
        // As if the open dialog had been cancelled: the first database stays open, the other's lock stays.
        QCOMPARE(fixture->CurrentFileName(), first);
        QCOMPARE(fixture.roomLines(), firstLines);
        QCOMPARE(fixture.readFile(lockFilePath(path)), foreignLock);
        QVERIFY(QFile::exists(lockFilePath(first)));
    }
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void DatabaseLockTest::lockOfAKilledProcessIsReplaced()
{
    MainWindowFixture fixture;
    qint64 gone = 0;
    {
        OtherProcess other;
        gone = other.id();
        QCOMPARE(::kill(pid_t(gone), SIGKILL), 0);
        QVERIFY(other.process.waitForFinished());
    }
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), lockText(QSysInfo::machineHostName(), gone));

    fixture.openDatabase(path);

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture->CurrentFileName(), path);
    QCOMPARE(readLockFile(lockFilePath(path))->processId, QCoreApplication::applicationPid());
}

void DatabaseLockTest::createOverAHeldLockAsks()
{
    MainWindowFixture fixture;
    OtherProcess other;
    const QByteArray contents = databaseText(kFirst);
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), contents);
    fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), lockText(QSysInfo::machineHostName(), other.id()));

    DialogScript::queueFileName(path);
    DialogScript::queueAnswer(ResultNo);
    fixture->N2->trigger();

    QCOMPARE(fixture.takeBoxTexts().size(), 1);
    // The other program's database is not emptied.
    QCOMPARE(fixture.readFile(path), contents);
    QVERIFY(fixture->CurrentFileName().isEmpty());
}

void DatabaseLockTest::readOnlyFolderOpensWithoutLock()
{
    MainWindowFixture fixture;
    const QString folder = fixture.path(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/db.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(databaseText(kFirst));
    file.close();
    if (!makeReadOnly(folder, true))
        QSKIP("This file system cannot make a folder read-only for this process");
    const auto restore = qScopeGuard([&] { makeReadOnly(folder, false); });
    fixture->N9->trigger(); // automatic saving off: the ordering after the open would fail to save here

    fixture.openDatabase(path);

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture->CurrentFileName(), path);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kFirst));
    QVERIFY(!QFile::exists(lockFilePath(path)));
    fixture->N17->trigger();
    QVERIFY(fixture->CurrentFileName().isEmpty());
}

void DatabaseLockTest::lockInTheWayIsNoReasonToRefuse()
{
    // A folder where the lock would go can be neither read as a lock nor replaced by one.
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    QVERIFY(QDir().mkpath(lockFilePath(path)));

    fixture.openDatabase(path);

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kFirst));
    fixture->N17->trigger();
    QVERIFY(QFileInfo(lockFilePath(path)).isDir());
}

QTEST_MAIN(DatabaseLockTest)
#include "database_lock_test.moc"
