#include "document/file_version.h"
#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace vorsel;

Q_DECLARE_METATYPE(vorsel::DiskState)

namespace {

const QByteArray kOurs = "<baza><room1 number=\"1\" name=\"ours\" description=\"\" person=\"\"/></baza>";
// The same length as kOurs, so that only the content tells them apart.
const QByteArray kTheirs = "<baza><room1 number=\"2\" name=\"hers\" description=\"\" person=\"\"/></baza>";

void writeInPlace(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
}

void replaceByRename(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    QVERIFY(file.commit());
}

timespec modificationTime(const QString& path)
{
    struct stat status;
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

void setModificationTime(const QString& path, timespec time)
{
    const timespec times[2] = {time, time};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

class FileVersionTest : public QObject
{
    Q_OBJECT

private slots:
    void hashDoesNotDependOnThePieces_data();
    void hashDoesNotDependOnThePieces();
    void changesOnDisk_data();
    void changesOnDisk();
    void saveAndLoadGiveTheFileAsItIs();
    void rewriteOfTheSameSizeAndTime_data();
    void rewriteOfTheSameSizeAndTime();
};

void FileVersionTest::hashDoesNotDependOnThePieces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("pieces");
    const QByteArray text = "0123456789abcdefghijklmnopqrstuvwxyz!";
    QTest::newRow("one byte at a time") << text << QList<int>(text.size(), 1);
    QTest::newRow("across words") << text << QList<int>{3, 7, 9, 1, 17};
    QTest::newRow("whole words") << text << QList<int>{8, 16, 8, 5};
    QTest::newRow("empty pieces") << text << QList<int>{0, 37, 0};
}

void FileVersionTest::hashDoesNotDependOnThePieces()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, pieces);
    ContentHasher hasher;
    int at = 0;
    for (int size : pieces) {
        hasher.add(text.constData() + at, static_cast<std::size_t>(size));
        at += size;
    }
    QCOMPARE(at, text.size());
    QCOMPARE(hasher.result(), contentHashOf(text.constData(), static_cast<std::size_t>(text.size())));

    // One byte more, or one byte changed, is another hash.
    QByteArray longer = text + '\0';
    QVERIFY(contentHashOf(longer.constData(), std::size_t(longer.size())) != hasher.result());
    QByteArray changed = text;
    changed[20] = 'Z';
    QVERIFY(contentHashOf(changed.constData(), std::size_t(changed.size())) != hasher.result());
}

void FileVersionTest::changesOnDisk_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<DiskState>("expected");
    // The file was written a minute before it was remembered, so that its status alone can decide, except for the
    // file rewritten within the resolution of a coarse clock, which was written just before it was remembered.
    QTest::newRow("untouched") << 0 << DiskState::AsRemembered;
    QTest::newRow("touched, same bytes") << 1 << DiskState::AsRemembered;
    QTest::newRow("replaced by rename, same bytes") << 2 << DiskState::AsRemembered;
    QTest::newRow("replaced by rename, other bytes") << 3 << DiskState::Changed;
    QTest::newRow("rewritten in place, same size and time") << 4 << DiskState::Changed;
    QTest::newRow("truncated") << 5 << DiskState::Changed;
    QTest::newRow("removed") << 6 << DiskState::Missing;
    QTest::newRow("renamed away") << 7 << DiskState::Missing;
}

void FileVersionTest::changesOnDisk()
{
    QFETCH(int, change);
    QFETCH(DiskState, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("db.xml"));
    writeInPlace(path, kOurs);
    timespec old = modificationTime(path);
    if (change != 4) {
        old.tv_sec -= 60;
        setModificationTime(path, old);
    }

    InventoryDatabase database;
    const FileVersion remembered = database.load(QFile::encodeName(path).toStdString());
    QVERIFY(remembered.known);

    switch (change) {
    case 1:
        setModificationTime(path, timespec{0, UTIME_NOW});
        break;
    case 2:
        replaceByRename(path, kOurs);
        break;
    case 3:
        replaceByRename(path, kTheirs);
        break;
    case 4:
        writeInPlace(path, kTheirs);
        setModificationTime(path, old);
        break;
    case 5:
        writeInPlace(path, QByteArray());
        break;
    case 6:
        QVERIFY(QFile::remove(path));
        break;
    case 7:
        QVERIFY(QFile::rename(path, folder.filePath(QStringLiteral("elsewhere.xml"))));
        break;
    }
    const DiskCheck check = checkOnDisk(remembered, QFile::encodeName(path).toStdString());
    QCOMPARE(check.state, expected);
    // What stands there now is what the next check compares with: asked again, it finds the file as it was told.
    if (expected == DiskState::AsRemembered)
        QCOMPARE(checkOnDisk(check.current, QFile::encodeName(path).toStdString()).state, DiskState::AsRemembered);
}

void FileVersionTest::saveAndLoadGiveTheFileAsItIs()
{
    QTemporaryDir folder;
    const std::string path = QFile::encodeName(folder.filePath(QStringLiteral("db.xml"))).toStdString();
    InventoryDatabase database;
    database.loadFromBuffer(kOurs.toStdString());
    const FileVersion saved = database.save(path);
    QCOMPARE(checkOnDisk(saved, path).state, DiskState::AsRemembered);
    const FileVersion loaded = database.load(path);
    QCOMPARE(loaded.inode, saved.inode);
    QCOMPARE(loaded.modifiedNs, saved.modifiedNs);
    QCOMPARE(loaded.contentHash, saved.contentHash);
    // Saved over by another tree of the same length.
    InventoryDatabase other;
    other.loadFromBuffer(kTheirs.toStdString());
    other.save(path);
    QCOMPARE(checkOnDisk(loaded, path).state, DiskState::Changed);
}

void FileVersionTest::rewriteOfTheSameSizeAndTime_data()
{
    QTest::addColumn<bool>("onTmpfs");
    QTest::addColumn<qint64>("rememberedAfterNs"); // from the file's modification time to the moment remembered
    QTest::addColumn<bool>("wholeSeconds"); // a modification time without a fraction of a second
    QTest::addColumn<DiskState>("expected");
    // Another program rewrites the file after it was remembered, and its write leaves the same size and modification
    // time, as a write within one tick of the clock that stamps files does.
    for (const bool onTmpfs : {false, true}) {
        const char* const folder = onTmpfs ? "tmpfs" : "build's file system";
        QTest::addRow("%s, remembered at once", folder) << onTmpfs << qint64(0) << false << DiskState::Changed;
        // Within one millisecond even a file system with fine timestamps may stamp the rewrite alike.
        QTest::addRow("%s, remembered 1 ms after", folder)
            << onTmpfs << qint64(1'000'000) << false << DiskState::Changed;
        QTest::addRow("%s, whole seconds, remembered 1 s after", folder)
            << onTmpfs << qint64(1'000'000'000) << true << DiskState::Changed;
        // Beyond two seconds the status decides on any file system, and the file is not read.
        QTest::addRow("%s, remembered 3 s after", folder)
            << onTmpfs << qint64(3'000'000'000) << false << DiskState::AsRemembered;
    }
    // A file system with fine timestamps stamps any write after the remembered moment later than a write a second
    // before it, so there the status decides already.
    QTest::addRow("tmpfs, remembered 1 s after") << true << qint64(1'000'000'000) << false << DiskState::AsRemembered;
    // Two ticks of the clock that stamps files are enough there, and a tick is at most 10 ms.
    QTest::addRow("tmpfs, remembered 30 ms after") << true << qint64(30'000'000) << false << DiskState::AsRemembered;
}

void FileVersionTest::rewriteOfTheSameSizeAndTime()
{
    QFETCH(bool, onTmpfs);
    QFETCH(qint64, rememberedAfterNs);
    QFETCH(bool, wholeSeconds);
    QFETCH(DiskState, expected);

    constexpr long kTmpfsMagic = 0x01021994;
    struct statfs shm;
    if (onTmpfs && (::statfs("/dev/shm", &shm) != 0 || shm.f_type != kTmpfsMagic))
        QSKIP("no tmpfs at /dev/shm");
    QTemporaryDir folder(onTmpfs ? QStringLiteral("/dev/shm/vorsel-test-XXXXXX") : QString());
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("db.xml"));
    writeInPlace(path, kOurs);
    // A time well in the past, so that only the remembered moment decides how close the rewrite came.
    timespec written = modificationTime(path);
    written.tv_sec -= 60;
    written.tv_nsec = wholeSeconds ? 0 : 123'456'789;
    setModificationTime(path, written);

    InventoryDatabase database;
    FileVersion remembered = database.load(QFile::encodeName(path).toStdString());
    QCOMPARE(remembered.modifiedNs % 1'000'000'000, std::int64_t(written.tv_nsec));
    remembered.takenNs = remembered.modifiedNs + rememberedAfterNs;

    writeInPlace(path, kTheirs);
    setModificationTime(path, written);
    QCOMPARE(checkOnDisk(remembered, QFile::encodeName(path).toStdString()).state, expected);
}

VORSEL_TEST_GUILESS_MAIN(FileVersionTest)
#include "file_version_test.moc"
