/*
 * Tries atomic writing and the handling of side files on a real file system, with links, FIFOs,
 * folders, protected files and a producer that throws. Each test row starts in a fresh temporary
 * folder, and small helpers turn Qt paths into the byte strings the tested calls take. Several
 * tests end by listing the folder, which shows that a write left no temporary file behind. The
 * last test passes the identity returned by one write to later checks, so its steps depend on
 * their order.
 */
#include "files/atomic_write.h"
#include "files/side_files.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorsel;

namespace {

// A file that cannot be opened reads as empty. Comparing with non-empty text therefore also proves
// that the file exists, while an empty result proves nothing about that.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: the failure is recorded, but the calling test goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// lstat looks at the name itself. stat would follow the link, taking a link to a file for that
// file and a dangling link for nothing at all.
bool isLink(const QString& path)
{
    struct stat status;
    return ::lstat(local(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

class AtomicWriteTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so rows cannot see each
    // other's files.
    void init();

    void linksAtTheName_data();
    void linksAtTheName();
    void refusedTargetsAreLeftAlone_data();
    void refusedTargetsAreLeftAlone();
    void plantedTemporaryNamesAreNeverOpened();
    void aFailedProducerLeavesNothing();
    void sideFilesAreReadOnlyWhenPlain_data();
    void sideFilesAreReadOnlyWhenPlain();
    void sideFilesGoOnlyWhenStillOurs();

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }
    // Owns the folder of the current row; replacing it deletes the previous folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void AtomicWriteTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// The two flags are crossed, so each way of handling a link meets both an existing and a missing
// target.
void AtomicWriteTest::linksAtTheName_data()
{
    QTest::addColumn<bool>("replaceLink");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("user's link, target there") << false << true;
    QTest::newRow("user's link, dangling") << false << false;
    QTest::newRow("planted link, target there") << true << true;
    QTest::newRow("planted link, dangling") << true << false;
}

void AtomicWriteTest::linksAtTheName()
{
    QFETCH(bool, replaceLink);
    QFETCH(bool, targetExists);
    const QString target = path(QStringLiteral("target.txt"));
    if (targetExists)
        writeText(target, "the target's own text\n");
    const QString name = path(QStringLiteral("name.txt"));
    // The link holds a relative name, which the system resolves from the folder the link is in,
    // not from the working directory.
    QCOMPARE(::symlink("target.txt", local(name).c_str()), 0);

    writeFileAtomically(local(name), replaceLink ? LinkHandling::ReplaceLink : LinkHandling::WriteThrough,
                        std::string("new text\n"));

    // Holds in both modes: reading follows a link that was kept, and reads the new file where the
    // link was replaced.
    QCOMPARE(readAll(name), QByteArray("new text\n"));
    if (replaceLink) {
        // The link itself was replaced; what it named is as it was, or still absent.
        QVERIFY(!isLink(name));
        QCOMPARE(QFile::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(readAll(target), QByteArray("the target's own text\n"));
    } else {
        QVERIFY(isLink(name));
        QCOMPARE(readAll(target), QByteArray("new text\n"));
    }
    // Link and target make two entries, and writing through a dangling link creates the target,
    // which gives two again. Only replacing a dangling link leaves one. The System filter is there
    // because Qt counts broken links as system entries.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             replaceLink && !targetExists ? 1 : 2);
}

void AtomicWriteTest::refusedTargetsAreLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("cause");
    // The cause is stored as an int, so the table column needs no metatype declaration for the
    // enum.
    QTest::newRow("folder") << "folder" << int(FileWriteError::Cause::System);
    QTest::newRow("FIFO") << "fifo" << int(FileWriteError::Cause::NotRegularFile);
    QTest::newRow("write-protected file") << "protected" << int(FileWriteError::Cause::WriteProtected);
}

void AtomicWriteTest::refusedTargetsAreLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, cause);
    const QString name = path(QStringLiteral("out"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(name));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for writing normally waits for a reader, and here there is none; the
        // refusal has to come without that wait.
        QCOMPARE(::mkfifo(local(name).c_str(), 0644), 0);
    } else {
        writeText(name, "keep\n");
        // Only the owner's read permission is left.
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
    }
    // None of these targets is a link, so both modes must refuse with the same cause. The second
    // pass also relies on the first having left the target in place.
    for (LinkHandling links : {LinkHandling::WriteThrough, LinkHandling::ReplaceLink}) {
        try {
            writeFileAtomically(local(name), links, std::string("x"));
            // Reached only if the write did not throw.
            QFAIL("written");
        } catch (const FileWriteError& error) {
            QCOMPARE(int(error.cause()), cause);
            QCOMPARE(error.path(), local(name));
            QVERIFY(!error.reason().empty());
        }
    }
    // Folders are listed too, since one row's target is a folder. A single entry means that the
    // target stayed and no temporary file was added.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("out")});
    // Only this row has contents to compare, and opening the FIFO for reading would wait for a
    // writer.
    if (kind == QLatin1String("protected"))
        QCOMPARE(readAll(name), QByteArray("keep\n"));
}

void AtomicWriteTest::plantedTemporaryNamesAreNeverOpened()
{
    // Temporary names are predictable in all but their random part. Links planted at many of them, all pointing at
    // one file, must neither be written through nor be taken for leftovers whose target could be removed.
    const QString victim = path(QStringLiteral("victim.txt"));
    writeText(victim, "victim\n");
    QStringList planted;
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // There are 26 + 26 + 10 = 62 characters; the array's closing zero is left out.
    for (int i = 0; i < 62; ++i) {
        // arg fills all six places with the same character, so the first name is
        // .db.xml.aaaaaa.vorsel-tmp.
        const QString name = QStringLiteral(".db.xml.%1%1%1%1%1%1.vorsel-tmp").arg(QLatin1Char(letters[i]));
        QCOMPARE(::symlink("victim.txt", local(path(name)).c_str()), 0);
        planted << name;
    }
    // Repeated saves give both the choice of a temporary name and the clearing of leftovers more
    // chances to meet a planted link.
    for (int round = 0; round < 20; ++round)
        writeFileAtomically(local(path(QStringLiteral("db.xml"))), LinkHandling::WriteThrough, std::string("<baza/>"));
    QCOMPARE(readAll(victim), QByteArray("victim\n"));
    // An untouched victim is not enough: the links themselves must also still be there.
    for (const QString& name : planted)
        QVERIFY(isLink(path(name)));
}

void AtomicWriteTest::aFailedProducerLeavesNothing()
{
    const QString name = path(QStringLiteral("out.csv"));
    writeText(name, "old\n");
    // The producer fails after handing over part of the data. Its own exception must reach the
    // caller, and the old text must stay, because the half-written data never takes over the name.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             writeFileAtomically(local(name), LinkHandling::WriteThrough, [](ByteSink& sink) {
                                 sink.write(std::string("half"));
                                 throw std::runtime_error("stop");
                             }));
    QCOMPARE(readAll(name), QByteArray("old\n"));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
}

void AtomicWriteTest::sideFilesAreReadOnlyWhenPlain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");
    QTest::newRow("missing") << "missing" << int(SideFileRead::State::Missing);
    QTest::newRow("plain") << "plain" << int(SideFileRead::State::Read);
    QTest::newRow("link to a plain file") << "link" << int(SideFileRead::State::Untrusted);
    QTest::newRow("dangling link") << "dangling" << int(SideFileRead::State::Untrusted);
    QTest::newRow("folder") << "folder" << int(SideFileRead::State::Untrusted);
    QTest::newRow("FIFO, nobody writing") << "fifo" << int(SideFileRead::State::Untrusted);
    // This file has 5000 bytes, above the 4096 that the test passes as its limit.
    QTest::newRow("too large") << "large" << int(SideFileRead::State::Untrusted);
    QTest::newRow("device") << "device" << int(SideFileRead::State::Untrusted);
}

void AtomicWriteTest::sideFilesAreReadOnlyWhenPlain()
{
    QFETCH(QString, kind);
    QFETCH(int, state);
    const QString name = path(QStringLiteral("side"));
    // Written in every row, though only the link row points at it. For "missing" nothing is
    // created at the name that is read.
    writeText(path(QStringLiteral("plain.txt")), "text");
    if (kind == QLatin1String("plain"))
        writeText(name, "text");
    else if (kind == QLatin1String("link"))
        QCOMPARE(::symlink("plain.txt", local(name).c_str()), 0);
    else if (kind == QLatin1String("dangling"))
        QCOMPARE(::symlink("nowhere", local(name).c_str()), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(name));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(local(name).c_str(), 0644), 0);
    else if (kind == QLatin1String("large"))
        writeText(name, QByteArray(5000, 'x'));
    else if (kind == QLatin1String("device"))
        QCOMPARE(::symlink("/dev/zero", local(name).c_str()), 0);

    // The call must return even for a FIFO that nobody writes to, where an ordinary blocking open
    // would hang the test.
    const SideFileRead read = readSideFile(local(name), 4096);
    QCOMPARE(int(read.state), state);
    // Contents are handed out only with the state Read; in the other states they must be empty.
    QCOMPARE(QByteArray::fromStdString(read.contents), state == int(SideFileRead::State::Read) ? "text" : "");
}

void AtomicWriteTest::sideFilesGoOnlyWhenStillOurs()
{
    const QString name = path(QStringLiteral(".lock"));
    // The returned value identifies the file just written, and the checks below compare it with
    // whatever stands at the name then.
    const WrittenFile written = writeFileAtomically(local(name), LinkHandling::ReplaceLink, std::string("mine"));
    QVERIFY(sideFileIsSame(local(name), written));

    // Replaced by another writer: not ours any more.
    const WrittenFile other = writeFileAtomically(local(name), LinkHandling::ReplaceLink, std::string("theirs"));
    // The path is the same but the file is another one, so the name alone must not be enough to
    // allow removal.
    QVERIFY(!removeSideFileIfSame(local(name), written));
    QCOMPARE(readAll(name), QByteArray("theirs"));

    // Replaced by a link to that very file: the link is not the file written.
    const QString moved = path(QStringLiteral("moved"));
    // Renaming keeps the file's identity. A check that followed the new link would reach the very
    // file that "other" describes and wrongly find a match.
    QVERIFY(QFile::rename(name, moved));
    QCOMPARE(::symlink("moved", local(name).c_str()), 0);
    QVERIFY(!removeSideFileIfSame(local(name), other));
    QVERIFY(isLink(name) && QFile::exists(moved));

    // With the link gone and the file back under its old name, the identity matches again and the
    // removal goes through.
    QVERIFY(QFile::remove(name));
    QVERIFY(QFile::rename(moved, name));
    QVERIFY(removeSideFileIfSame(local(name), other));
    QVERIFY(!QFile::exists(name));
}

VORSEL_TEST_GUILESS_MAIN(AtomicWriteTest)
#include "atomic_write_test.moc"
