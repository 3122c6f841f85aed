/*
 * Loads malformed, huge and unusual files, and checks that each ends in the expected number of
 * rooms or in an error that names the reason and the file. A data row tells what to put at the
 * path; the test creates it and passes the path to loadInChild. There a forked process does the
 * loading under an alarm and sends a short report through a pipe, which the parent turns into an
 * Outcome. A hang, a crash or too much memory thus fails one row and leaves the others to run.
 */
#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorsel;

namespace {

// Under sanitizers a load gets 120 seconds instead of 30.
const bool kSanitized = vorsel::test::underSanitizers();

// What a load in a child process came to: its error text, or the rooms it found; and its peak memory.
struct Outcome
{
    bool loaded = false;
    QString text; // the error, or the room count
    // Taken from ru_maxrss, which Linux counts in KiB; it stays 0 when the child was killed.
    long peakKiB = 0;
    // Must be checked first: when it is set, the load counts as failed whatever the other fields
    // say. Running out of memory sets it too, although the child did report that.
    QString abnormalEnd; // how the child ended when it did not report
};

// Loads `path` in a child process that gets `seconds` to finish, so that a load that hangs or crashes fails the
// test instead of stopping it.
Outcome loadInChild(const QString& path, int seconds)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, {}, 0, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(static_cast<unsigned>(seconds));
        // The report reads as the peak, a space, one letter and the text: "20480 L1" for one room
        // loaded, "20480 E" and the message for a DatabaseError, M for memory that ran out.
        std::string report;
        try {
            InventoryDatabase database;
            database.load(QFile::encodeName(path).toStdString());
            report = "L" + std::to_string(database.roomCount());
        } catch (const DatabaseError& error) {
            report = std::string("E") + error.what();
        } catch (const std::bad_alloc&) {
            report = "Mout of memory";
        }
        // Asked for after the load, so that the peak covers it; the pages inherited from the
        // parent count as well.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        report = std::to_string(usage.ru_maxrss) + " " + report;
        const char* data = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            // A pipe may take only part of the data, so the loop goes on from where the last write
            // stopped.
            const ssize_t written = ::write(channel[1], data, left);
            if (written <= 0)
                break;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // The pipe is drained before waitpid, since a child blocked on a full pipe would never exit.
    // The read returns 0 only when no write end is open, which is why the parent has closed its
    // own.
    QByteArray report;
    char chunk[4096];
    for (ssize_t count; (count = ::read(channel[0], chunk, sizeof chunk)) != 0;) {
        if (count < 0) {
            // A read interrupted by a signal has lost nothing and is tried again; other errors end
            // the reading.
            if (errno == EINTR)
                continue;
            break;
        }
        report.append(chunk, count);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    Outcome outcome;
    // A killed child may have sent nothing or half a report, so the text is not parsed.
    if (WIFSIGNALED(status)) {
        outcome.abnormalEnd = WTERMSIG(status) == SIGALRM ? QString("did not finish within %1 s").arg(seconds)
                                                          : QString("killed by signal %1").arg(WTERMSIG(status));
        return outcome;
    }
    // Only the first space separates; those in an error message stay part of it. From "20480 L1"
    // come the peak 20480, loaded as true and the text "1".
    const int space = report.indexOf(' ');
    outcome.peakKiB = report.left(space).toLong();
    const QByteArray rest = report.mid(space + 1);
    outcome.loaded = rest.startsWith('L');
    outcome.text = QString::fromUtf8(rest.mid(1));
    // Running out of memory is never an acceptable answer, so it fails even the rows that expect
    // an error.
    if (rest.startsWith('M'))
        outcome.abnormalEnd = outcome.text;
    return outcome;
}

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

} // namespace

class HostileFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void harmlessLoadOrClearError_data();
    void harmlessLoadOrClearError();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QTemporaryDir m_folder;
};

void HostileFilesTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // A process that a test forks must not inherit a test framework that reacts to its signals.
    std::signal(SIGALRM, SIG_DFL);
}

void HostileFilesTest::harmlessLoadOrClearError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("contents"); // written to the file unless the kind makes something else
    QTest::addColumn<QString>("expected"); // "rooms N" for a load, otherwise part of the error

    const QByteArray room = "<room1 number='1' name='Кабинет'/>";
    QTest::newRow("two root elements") << "file" << QByteArray("<baza/><baza/>") << "junk after document element";
    QTest::newRow("duplicate attribute") << "file" << QByteArray("<baza><room1 name='a' name='b'/></baza>")
                                         << "duplicate attribute";
    QTest::newRow("< inside an attribute")
        << "file" << QByteArray("<baza><room1 name='<'/></baza>") << "not well-formed";
    QTest::newRow("undeclared entity") << "file" << QByteArray("<baza><room1 name='&foo;'/></baza>")
                                       << "undefined entity";
    // The bytes FF and FE occur nowhere in UTF-8.
    QTest::newRow("invalid UTF-8") << "file" << QByteArray("<baza><room1 name='\xFF\xFE'/></baza>")
                                   << "not well-formed";
    // D0 opens a two-byte letter, and the file ends before the second byte.
    QTest::newRow("UTF-8 cut in the middle of a letter")
        << "file" << QByteArray("<baza><room1 name='\xD0") << "partial character";
    // The length is given because a QByteArray made from the literal alone would end at the zero
    // byte.
    QTest::newRow("NUL byte") << "file" << QByteArray("<baza>\0</baza>", 15) << "not well-formed";
    // The large files are made when their row runs, so that the process the loads are forked from stays small.
    QTest::newRow("200,000 nested elements") << "nested" << QByteArray() << "nested deeper than 1000 levels";
    // Each entity from b to h repeats the one before it ten times, so &h; stands for ten million
    // copies of a, out of a file of less than a kilobyte.
    QTest::newRow("entity expansion bomb")
        << "file"
        << QByteArray("<!DOCTYPE baza [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                      "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><baza><room1 name='&h;'/></baza>")
        << "amplification";
    // Size alone is no error: this row and the next must load.
    QTest::newRow("32 MB attribute") << "huge attribute" << QByteArray() << "rooms 1";
    QTest::newRow("50 MB of line breaks") << "line breaks" << QByteArray() << "rooms 1";
    QTest::newRow("UTF-16 with byte order mark")
        << "file"
        << utf16("<?xml version='1.0' encoding='UTF-16'?><baza>" + QString(room) + "</baza>", QStringConverter::Utf16LE,
                 true)
        << "rooms 1";
    // With neither a mark nor a declaration, the parser has only the first bytes to go by: 00 3C,
    // a "<" in big-endian order.
    QTest::newRow("UTF-16 without byte order mark")
        << "file" << utf16("<baza>" + QString(room) + "</baza>", QStringConverter::Utf16BE, false) << "rooms 1";
    QTest::newRow("unknown encoding") << "file" << QByteArray("<?xml version='1.0' encoding='x-martian'?><baza/>")
                                      << "unknown encoding";
    QTest::newRow("empty file") << "file" << QByteArray() << "no element found";
    // The system's own wording is expected, so the row does not depend on how the C library
    // phrases it.
    QTest::newRow("directory") << "directory" << QByteArray() << QString(std::strerror(EISDIR));
    // A plain open of a FIFO for reading waits until a writer comes, so a load that did so would
    // run into the alarm.
    QTest::newRow("FIFO without a writer") << "fifo" << QByteArray() << "not a regular file";
    // The kind is itself the path here. Reading this device never reaches an end, so it has to be
    // refused by its type.
    QTest::newRow("endless device") << "/dev/zero" << QByteArray() << "not a regular file";
}

void HostileFilesTest::harmlessLoadOrClearError()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);

    // The row's name without spaces makes the file name, such as caseemptyfile.xml, so rows
    // sharing the folder do not meet.
    QString file = path(QString("case%1.xml").arg(QTest::currentDataTag()).remove(' '));
    if (kind == "nested") {
        contents = "<baza>" + QByteArray("<r>").repeated(200'000) + QByteArray("</r>").repeated(200'000) + "</baza>";
        kind = "file";
    } else if (kind == "huge attribute") {
        contents = "<baza><room1 name='" + QByteArray(32 << 20, 'x') + "'/></baza>";
        kind = "file";
    } else if (kind == "line breaks") {
        contents = QByteArray(50 << 20, '\n') + "<baza><room1/></baza>";
        kind = "file";
    }
    // Kept now because the contents are released below, while the report and the memory limit
    // still need the size.
    const qint64 size = contents.size();
    if (kind == "file") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(contents), size);
        // Released before the fork; otherwise the child would inherit these megabytes and they
        // would count towards its peak.
        contents = QByteArray();
    } else if (kind == "directory") {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0644) == 0);
    } else {
        file = kind;
    }

    const Outcome outcome = loadInChild(file, kSanitized ? 120 : 30);
    QVERIFY2(outcome.abnormalEnd.isEmpty(), qPrintable(outcome.abnormalEnd));
    qInfo("file of %lld bytes: peak %ld KiB", static_cast<long long>(size), outcome.peakKiB);
    if (expected.startsWith("rooms ")) {
        QVERIFY2(outcome.loaded, qPrintable(outcome.text));
        // Cutting off "rooms " leaves the count as text, "1", which is how the child reports it.
        QCOMPARE(outcome.text, expected.mid(6));
    } else {
        QVERIFY2(!outcome.loaded, "loaded");
        QVERIFY2(outcome.text.contains(expected) && outcome.text.contains(file), qPrintable(outcome.text));
    }
    // Memory stays in proportion to the file: a few copies at most, never a table per line. The sanitizers keep
    // memory of their own, so only the plain build is held to it.
    if (!kSanitized) {
        // For the 50 MB of line breaks this is 153,600 + 131,072 = 284,672 KiB; a tiny file gets
        // the flat 128 MiB, which covers the process itself.
        const long limitKiB = static_cast<long>(3 * size / 1024) + 128 * 1024;
        QVERIFY2(outcome.peakKiB < limitKiB, qPrintable(QString("peak %1 KiB").arg(outcome.peakKiB)));
    }
}

VORSEL_TEST_GUILESS_MAIN(HostileFilesTest)
#include "hostile_files_test.moc"
