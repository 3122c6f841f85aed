/*
 * Checks the lock file that stands beside an open database and tells other copies of the program
 * who has it open. One group of tests follows the program's own lock from opening to closing.
 * Another writes a lock in the name of a second process, alive or killed, and looks at whether the
 * program asks before opening or creating. The rest put something else in the lock's place, or
 * make the folder unwritable, and check that the database can still be used and that foreign
 * things stay as they were. File names and answers are queued before the menu action that asks for
 * them.
 */
#include "document/database_lock.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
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

// Goes through the program's own lockFilePath, converting to the byte form of file names and back,
// so the tests look where the program looks. lockNamesThisProgramWhileOpen pins the result to a
// literal name once for all the others.
QString lockOf(const QString& database)
{
    return QFile::decodeName(QByteArray::fromStdString(lockFilePath(QFile::encodeName(database).toStdString())));
}

// Reads the lock with the program's own parser. The result is empty when no owner could be made
// out.
std::optional<LockOwner> ownerOf(const QString& lock)
{
    return inspectLock(QFile::encodeName(lock).toStdString()).owner;
}

// U+2068 and U+2069 are Unicode's opening and closing marks for text whose direction must not
// affect its surroundings. The question wraps the user and the host in them, so expected texts
// need them too, though they do not show on screen.
QString isolated(const QString& field)
{
    return QChar(0x2068) + field + QChar(0x2069);
}

// Fills in only the number and one more field, then presses the button that adds the room. With
// automatic saving on, this also makes the program save, which is what the callers are after.
void addRoom(MainWindowFixture& fixture, const QString& number)
{
    fixture->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(number);
    fixture->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("Added"));
    fixture->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
}

// Four lines of key=value, as another copy would have left them. There is no start time among
// them, so the process is known by host and id alone.
QByteArray lockText(const QString& host, qint64 processId)
{
    return "host=" + host.toUtf8() + "\npid=" + QByteArray::number(processId)
        + "\nuser=olga\nsince=2026-03-05T09:07:02Z\n";
}

// A process of this host that runs until the test ends it.
struct OtherProcess
{
    // The wait matters: until the process has started its id is 0, which would make a lock that
    // names nobody. The 60 seconds limit how long it can outlive a test run that breaks off.
    OtherProcess()
    {
        process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        process.waitForStarted();
    }
    // A test may have ended the process already, so it is killed only if still running. Waiting
    // afterwards collects the child before the QProcess goes.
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
        // The flags are read first and only the immutable bit is changed, so that whatever else is
        // set on the folder survives both calls. A file system without such flags fails the first
        // ioctl, and the caller hears that the folder could not be changed.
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
    void plantedLocksAreNeverWrittenThrough_data();
    void plantedLocksAreNeverWrittenThrough();
    void plantedLocksAreNotTakenForOwners();
    void lockFieldsCannotTurnTheQuestionAround();
};

// Opening a database must leave a lock that names this very process, with every field another copy
// needs for its decision or its question filled in.
void DatabaseLockTest::lockNamesThisProgramWhileOpen()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    fixture.openDatabase(path);

    const QString lock = fixture.path(QStringLiteral(".db.xml.vorsel-lock"));
    // The lock lies in the database's own folder, hidden by a leading dot, with its suffix after
    // the full file name: db.xml gives .db.xml.vorsel-lock.
    QCOMPARE(lockOf(path), lock);
    const std::optional<LockOwner> owner = ownerOf(lock);
    QVERIFY(owner);
    QCOMPARE(QString::fromStdString(owner->host), QSysInfo::machineHostName());
    QCOMPARE(owner->processId, QCoreApplication::applicationPid());
    QVERIFY(!owner->user.empty());
    const QDateTime since = QDateTime::fromString(QString::fromStdString(owner->since), Qt::ISODate);
    // The time is written in UTC and so compared with UTC. A minute either way leaves room for a
    // slow machine, yet an offset from local time of an hour or more would fail.
    QVERIFY(qAbs(since.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // The process's start time names it for good, so that another process given its id later is not taken for it.
    QVERIFY(!owner->started.empty());
    // Written whole, by a rename: nothing of the writing is left beside it (the settings name the database among the
    // recent files).
    QCOMPARE(
        QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral(".db.xml.vorsel-lock"), QStringLiteral("db.xml"), QStringLiteral("settings.ini")}));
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

// Opens db.xml and then leaves it in one of five ways. expectedLock names the lock that must exist
// afterwards; it stays empty when the database is closed with nothing in its place.
void DatabaseLockTest::lockGoesWithTheDatabase()
{
    QFETCH(QString, how);
    // The files stand outside the fixture's folder, which goes with the fixture.
    QTemporaryDir files;
    // The QFile closes as the lambda returns, so the contents are on disk before the program opens
    // the path it gives back.
    auto write = [&](const QString& name, const QString& description) {
        QFile file(files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(databaseText(description));
        return file.fileName();
    };
    // Held by pointer, so that the "exit" row can end the window in the middle of the test while
    // the folder with the files lives on.
    auto fixture = std::make_unique<MainWindowFixture>();
    const QString path = write(QStringLiteral("db.xml"), kFirst);
    const QString other = write(QStringLiteral("other.xml"), kSecond);
    const QString lock = lockOf(path);
    fixture->openDatabase(path);
    QVERIFY(QFile::exists(lock));

    QString expectedLock;
    if (how == QLatin1String("close")) {
        fixture->control<QAction>("N17")->trigger();
    } else if (how == QLatin1String("open")) {
        fixture->openDatabase(other);
        expectedLock = lockOf(other);
    } else if (how == QLatin1String("create")) {
        DialogScript::queueFileName(files.filePath(QStringLiteral("new.xml")));
        fixture->control<QAction>("N2")->trigger();
        expectedLock = lockOf(files.filePath(QStringLiteral("new.xml")));
    } else if (how == QLatin1String("exit")) {
        // The windows go as the application ends.
        fixture.reset();
        QVERIFY(!QFile::exists(lock));
        // The fixture is gone here, so the checks below, which ask it for boxes, must not be
        // reached.
        return;
    } else {
        fixture->control<QAction>("N4")->trigger();
        expectedLock = lock;
    }
    QCOMPARE(fixture->takeBoxTexts(), QStringList());
    // One line covers all the remaining rows: the old lock may exist only if it is the expected
    // one. After "open", expectedLock is that of other.xml, so db.xml's must be gone; after
    // "reopen" the two are equal and it must be there.
    QCOMPARE(QFile::exists(lock), expectedLock == lock);
    if (!expectedLock.isEmpty())
        QVERIFY(ownerOf(expectedLock));
}

void DatabaseLockTest::heldLockAsks_data()
{
    QTest::addColumn<bool>("otherHost");
    QTest::addColumn<int>("answer");
    QTest::newRow("running here, No") << false << int(ResultNo);
    QTest::newRow("running here, Yes") << false << int(ResultYes);
    QTest::newRow("other computer, No") << true << int(ResultNo);
    QTest::newRow("other computer, Yes") << true << int(ResultYes);
    // Closing the box gives ResultCancel, which the test expects to act like No.
    QTest::newRow("running here, box closed") << false << int(ResultCancel);
}

// Another owner's lock stands beside db.xml while first.xml is open in the window. The question
// must come for a live process on this computer and for another computer alike, where a process id
// cannot be looked up.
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
    fixture.control<QAction>("N3")->trigger();

    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    // The lock keeps UTC but the question shows local time: 09:07:02Z reads 05.03.2026 12:07 where
    // the clock is three hours ahead. Working it out here keeps the test independent of the
    // machine's time zone.
    const QString since = QDateTime::fromString(QStringLiteral("2026-03-05T09:07:02Z"), Qt::ISODate)
                              .toLocalTime()
                              .toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    QCOMPARE(boxes.first(),
             ru("Файл уже открыт: пользователь %1, компьютер %2, с %3. Открыть всё равно?")
                 .arg(isolated(QStringLiteral("olga")),
                      isolated(otherHost ? QStringLiteral("elsewhere.example") : QSysInfo::machineHostName()), since));
    QCOMPARE(DialogScript::shownBoxes().last().buttons, BoxButtons::YesNo);
    if (answer == ResultYes) {
        QCOMPARE(fixture->CurrentFileName(), path);
        QCOMPARE(fixture.roomLines(), defaultRoomLines(kSecond));
        // The other copy keeps its lock, through saves and the close, so that it stays protected.
        addRoom(fixture, QStringLiteral("7"));
        // Compared byte by byte, so a lock rewritten in this program's name would fail as surely
        // as a removed one. The second check follows the close, when the program removes a lock of
        // its own.
        QCOMPARE(fixture.readFile(lockOf(path)), foreignLock);
        fixture.control<QAction>("N17")->trigger();
        QCOMPARE(fixture.readFile(lockOf(path)), foreignLock);
    } else {
        // As if the open dialog had been cancelled: the first database stays open, the other's lock stays.
        QCOMPARE(fixture->CurrentFileName(), first);
        QCOMPARE(fixture.roomLines(), firstLines);
        QCOMPARE(fixture.readFile(lockOf(path)), foreignLock);
        // The refusal comes before the first database is let go: it is not only still shown but
        // also still locked.
        QVERIFY(QFile::exists(lockOf(first)));
    }
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

// A lock left by a process that no longer runs on this computer protects nobody, so the program
// takes it over without a question.
void DatabaseLockTest::lockOfAKilledProcessIsReplaced()
{
    MainWindowFixture fixture;
    qint64 gone = 0;
    {
        OtherProcess other;
        gone = other.id();
        QCOMPARE(::kill(pid_t(gone), SIGKILL), 0);
        // A killed child keeps its process id until its parent collects it. Without this wait the
        // id in the lock could still be found in use.
        QVERIFY(other.process.waitForFinished());
    }
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), lockText(QSysInfo::machineHostName(), gone));

    fixture.openDatabase(path);

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture->CurrentFileName(), path);
    QCOMPARE(ownerOf(lockOf(path))->processId, QCoreApplication::applicationPid());
}

// Creating under a name that exists would replace the contents, so the lock must be looked at
// before anything is written. After No the file is the same to the byte, and no database is open.
void DatabaseLockTest::createOverAHeldLockAsks()
{
    MainWindowFixture fixture;
    OtherProcess other;
    const QByteArray contents = databaseText(kFirst);
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), contents);
    fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), lockText(QSysInfo::machineHostName(), other.id()));

    DialogScript::queueFileName(path);
    DialogScript::queueAnswer(ResultNo);
    fixture.control<QAction>("N2")->trigger();

    QCOMPARE(fixture.takeBoxTexts().size(), 1);
    // The other program's database is not emptied.
    QCOMPARE(fixture.readFile(path), contents);
    QVERIFY(fixture->CurrentFileName().isEmpty());
}

// Where no lock can be written, a database must still open for reading through. The missing lock
// is neither reported in a box nor an obstacle to closing.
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
    // Declared after the fixture and therefore run before it is destroyed, also when a failed
    // check returns early. Files in a folder that is still read-only could not be deleted with the
    // rest.
    const auto restore = qScopeGuard([&] { makeReadOnly(folder, false); });
    fixture.control<QAction>("N9")
        ->trigger(); // automatic saving off: the ordering after the open would fail to save here

    fixture.openDatabase(path);

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(fixture->CurrentFileName(), path);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kFirst));
    QVERIFY(!QFile::exists(lockOf(path)));
    fixture.control<QAction>("N17")->trigger();
    QVERIFY(fixture->CurrentFileName().isEmpty());
}

void DatabaseLockTest::plantedLocksAreNeverWrittenThrough_data()
{
    // Either "link:" followed by the target of a symbolic link, or a word naming another kind of
    // thing to put in the lock's place.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("asks");
    QTest::newRow("link to the database") << "link:db.xml" << true;
    QTest::newRow("link to another file") << "link:canary.txt" << true;
    QTest::newRow("link to a missing file") << "link:missing.txt" << true;
    QTest::newRow("link to /dev/null") << "link:/dev/null" << true;
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("100 MB file") << "huge" << true;
    QTest::newRow("binary garbage") << "garbage" << true;
}

// Puts something that is no lock at the lock's path, opens the database regardless, changes it and
// closes it. Taking, saving and releasing must all leave the planted thing alone; writing through
// a link to db.xml, for one, would destroy the database itself.
void DatabaseLockTest::plantedLocksAreNeverWrittenThrough()
{
    QFETCH(QString, planted);
    QFETCH(bool, asks);
    MainWindowFixture fixture;
    const QByteArray contents = databaseText(kFirst);
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), contents);
    const QByteArray canaryText = "nobody may write me\n";
    const QString canary = fixture.writeFile(QStringLiteral("canary.txt"), canaryText);
    const QString lock = lockOf(path);
    const QByteArray lockName = QFile::encodeName(lock);
    if (planted.startsWith(QLatin1String("link:"))) {
        // Drops the five characters of "link:". A relative target is resolved from the folder
        // holding the link, so "db.xml" means the database beside it.
        const QString target = planted.mid(5);
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), lockName.constData()), 0);
    } else if (planted == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lock));
    } else if (planted == QLatin1String("fifo")) {
        // Opening a FIFO for reading in the usual blocking way waits for a writer, and none ever
        // comes here. A program that did so would hang.
        QCOMPARE(::mkfifo(lockName.constData(), 0644), 0);
    } else if (planted == QLatin1String("huge")) {
        QFile huge(lock);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Sets the length without writing 100 MB of data, so the row stays quick. It is there for
        // a reader that would take in the whole file.
        QVERIFY(huge.resize(100 * 1024 * 1024));
    } else {
        // As 7919 is odd, the low byte runs through all 256 values before repeating: 0, 239, 222
        // and so on. The 3000 bytes therefore hold zeros, line ends and invalid UTF-8.
        QByteArray garbage;
        for (int i = 0; i < 3000; ++i)
            garbage += char((i * 7919) & 0xFF);
        fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), garbage);
    }
    struct stat before;
    // lstat describes the link itself. stat would follow it, and would fail for the link to a
    // missing file.
    QCOMPARE(::lstat(lockName.constData(), &before), 0);

    DialogScript::queueFileName(path);
    DialogScript::queueAnswer(ResultYes);
    fixture.control<QAction>("N3")->trigger();
    QCOMPARE(fixture.takeBoxTexts().size(), asks ? 1 : 0);
    QCOMPARE(fixture->CurrentFileName(), path);
    addRoom(fixture, QStringLiteral("7"));
    fixture.control<QAction>("N17")->trigger();
    // The one question came at opening; neither the save after the added room nor the close may
    // bring another box.
    QCOMPARE(fixture.takeBoxTexts(), QStringList());

    // The database holds exactly the user's change, the other file is untouched, and what was planted still
    // stands as it was: nothing was written through it, nothing removed.
    InventoryDatabase saved;
    saved.load(QFile::encodeName(path).toStdString());
    // One room from the file and the one numbered 7 make two, read back from disk by a fresh
    // database object.
    QCOMPARE(saved.roomCount(), 2);
    QCOMPARE(fixture.readFile(canary), canaryText);
    QVERIFY(!QFile::exists(fixture.path(QStringLiteral("missing.txt"))));
    struct stat after;
    QCOMPARE(::lstat(lockName.constData(), &after), 0);
    // The inode number tells a file that was replaced by a similar one, the mode also holds the
    // kind of file, and the size shows anything written into it.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    // QDir::System is needed for the FIFO and for the link without a target, which the listing
    // would otherwise leave out.
    QCOMPARE(QDir(fixture.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral(".db.xml.vorsel-lock"), QStringLiteral(".db.xml.vorsel-save"),
                          QStringLiteral("canary.txt"), QStringLiteral("db.xml"), QStringLiteral("settings.ini")}));
}

void DatabaseLockTest::plantedLocksAreNotTakenForOwners()
{
    // The question names no owner: a planted lock says nothing that can be trusted.
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    QCOMPARE(::symlink("db.xml", QFile::encodeName(lockOf(path)).constData()), 0);
    DialogScript::queueFileName(path);
    DialogScript::queueAnswer(ResultNo);
    fixture.control<QAction>("N3")->trigger();
    // The whole text is compared: it gives the path of the lock and has no place for a user, a
    // computer or a time.
    QCOMPARE(fixture.takeBoxTexts(),
             QStringList{ru("Файл, возможно, уже открыт: на месте его файла блокировки «%1» находится что-то "
                            "другое. Открыть всё равно?")
                             .arg(lockOf(path))});
    QVERIFY(fixture->CurrentFileName().isEmpty());
}

// The user name in the lock carries U+202E, which makes the text after it run from right to left,
// and an escape character. Shown as they are, they could reorder the question around the name.
void DatabaseLockTest::lockFieldsCannotTurnTheQuestionAround()
{
    MainWindowFixture fixture;
    OtherProcess other;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kFirst));
    const QByteArray lock = "host=" + QSysInfo::machineHostName().toUtf8() + "\npid=" + QByteArray::number(other.id())
        + "\nuser=ev\xE2\x80\xAEil\x1B[31m\nsince=2026-03-05T09:07:02Z\n";
    fixture.writeFile(QStringLiteral(".db.xml.vorsel-lock"), lock);
    DialogScript::queueFileName(path);
    DialogScript::queueAnswer(ResultNo);
    fixture.control<QAction>("N3")->trigger();
    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    // Both control characters are dropped and the rest is kept as plain text: "ev", "il" and
    // "[31m" join to "evil[31m", still within its isolating marks.
    QVERIFY(boxes.first().contains(isolated(QStringLiteral("evil[31m"))));
    QVERIFY(!boxes.first().contains(QChar(0x202E)));
}

VORSEL_TEST_MAIN(DatabaseLockTest)
#include "database_lock_test.moc"
