// A database file larger than the memory the program could still take, or a CSV file whose import would take more, is
// refused before it is read, with an error of its own instead of an allocation failure after reading all that fits.

#include "csv/csv_export.h"
#include "csv/csv_reader.h"
#include "document/inventory_database.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorsel;

namespace {

std::string procText(const char* path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::uint64_t procField(const char* path, const char* name)
{
    const std::string text = procText(path);
    const std::size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at + std::strlen(name), nullptr, 10);
}

// The bytes this process has read through read() and its kin so far.
std::uint64_t bytesRead()
{
    return procField("/proc/self/io", "rchar:");
}

std::uint64_t addressSpaceInUse()
{
    return std::strtoull(procText("/proc/self/statm").c_str(), nullptr, 10) * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

// What the child tells by its exit code.
enum Outcome {
    Loaded = 0,
    Refused = 10,
    OtherError = 11,
    WrongSubject = 12,
    ReadBeforeRefusing = 13,
    Unfinished = 14, // killed by the alarm: it read on and on
};

// Runs `body` in a child process, whose limits go with it; a child that hangs is ended by an alarm.
int inChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? Unfinished : 100 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace

class MemoryLimitTest : public QObject
{
    Q_OBJECT

private slots:
    void fileLargerThanTheMemoryIsRefusedUnread_data();
    void fileLargerThanTheMemoryIsRefusedUnread();
};

void MemoryLimitTest::fileLargerThanTheMemoryIsRefusedUnread_data()
{
    QTest::addColumn<bool>("csv"); // a spreadsheet to import rather than a database
    QTest::addColumn<qint64>("fileSize"); // 0: a small database
    QTest::addColumn<qint64>("addressSpaceLeft"); // what RLIMIT_AS leaves beside the space in use; 0: no limit
    QTest::addColumn<int>("outcome");

    const qint64 mib = qint64(1) << 20;
    // More than the machine has in memory and swap together, whatever of it is free.
    const qint64 beyondTheMachine
        = qint64(procField("/proc/meminfo", "MemTotal:") + procField("/proc/meminfo", "SwapTotal:")) * 1024
        + 1024 * mib;

    QTest::newRow("beyond the address-space limit") << false << 768 * mib << 256 * mib << int(Refused);
    QTest::newRow("beyond the machine's memory") << false << beyondTheMachine << qint64(0) << int(Refused);
    QTest::newRow("a database within a lowered limit") << false << qint64(0) << 256 * mib << int(Loaded);
    // A CSV file to import takes up to twice its size while it is read and planned.
    QTest::newRow("a CSV file twice beyond the limit") << true << 200 * mib << 256 * mib << int(Refused);
    QTest::newRow("a CSV file within a lowered limit") << true << qint64(0) << 256 * mib << int(Loaded);
}

void MemoryLimitTest::fileLargerThanTheMemoryIsRefusedUnread()
{
    QFETCH(bool, csv);
    QFETCH(qint64, fileSize);
    QFETCH(qint64, addressSpaceLeft);
    QFETCH(int, outcome);

    QTemporaryDir folder;
    const std::string path = folder.filePath("database.xml").toStdString();
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (fileSize == 0) {
        const char small[] = R"(<baza><room1 number="1" name="a" description="" person=""/></baza>)";
        if (csv) {
            InventoryDatabase database;
            database.loadFromBuffer(small);
            file.write(QByteArray::fromStdString(csvText(database, CsvLanguage::Russian)));
        } else {
            file.write(small);
        }
    } else {
        // A sparse file: as large as wanted, without the disk space.
        QVERIFY2(::ftruncate(file.handle(), fileSize) == 0, std::strerror(errno));
    }
    file.close();
    const std::string expectedSubject = std::to_string((fileSize + (1 << 20) - 1) >> 20);

    const int result = inChild([&] {
        if (addressSpaceLeft > 0) {
            const rlimit limit{addressSpaceInUse() + std::uint64_t(addressSpaceLeft), RLIM_INFINITY};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                return 90;
        }
        const std::uint64_t readBefore = bytesRead();
        InventoryDatabase database;
        std::shared_ptr<const SheetTable> table;
        try {
            if (csv)
                table = readCsvFile(path);
            else
                database.load(path);
        } catch (const DatabaseError& error) {
            if (error.cause() != DatabaseError::Cause::TooLargeForMemory)
                return int(OtherError);
            if (error.subject() != expectedSubject)
                return int(WrongSubject);
            // A few reads of the system's own figures, nothing of the file.
            return bytesRead() - readBefore > 64 * 1024 ? int(ReadBeforeRefusing) : int(Refused);
        }
        if (csv)
            return table ? int(Loaded) : int(OtherError);
        return database.roomCount() == 1 ? int(Loaded) : int(OtherError);
    });
    QCOMPARE(result, outcome);
}

VORSEL_TEST_GUILESS_MAIN(MemoryLimitTest)
#include "memory_limit_test.moc"
