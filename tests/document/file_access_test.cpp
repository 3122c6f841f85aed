/*
 * Writes files from empty to a little over 21 MiB, reads each back in one call and checks its
 * bytes, its size and the hash reported with it against a hash taken over the original bytes.
 */
#include "document/file_access.h"
#include "document/file_version.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <string>

using namespace vorsel;

class FileAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeFileIsReadWithItsHash_data();
    void wholeFileIsReadWithItsHash();
};

void FileAccessTest::wholeFileIsReadWithItsHash_data()
{
    QTest::addColumn<qint64>("size");

    const qint64 mib = qint64(1) << 20;
    // Sizes around those of the pieces and pages reads and hashes work in.
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    // Sizes one byte off a round number, such as 2,097,153 here, show whether the last short piece
    // is lost or counted twice.
    QTest::newRow("one piece and a byte") << 2 * mib + 1;
    QTest::newRow("a byte short of 8 MiB") << 8 * mib - 1;
    QTest::newRow("8 MiB") << 8 * mib;
    QTest::newRow("odd size") << 21 * mib + 7;
}

void FileAccessTest::wholeFileIsReadWithItsHash()
{
    QFETCH(qint64, size);

    QByteArray bytes(size, Qt::Uninitialized);
    // Seeding with the size gives a row the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(static_cast<unsigned>(size));
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    QTemporaryDir folder;
    const QString path = folder.filePath("file.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), size);
    // Closing flushes what QFile still buffers; the read below opens the file by its path and
    // would otherwise miss it.
    file.close();

    FileVersion identity;
    const detail::ParseBuffer buffer = detail::readWholeFile(path.toStdString(), &identity);

    QCOMPARE(qint64(buffer.size()), size);
    QVERIFY(QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size())) == bytes);
    QCOMPARE(identity.contentHash, contentHashOf(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(identity.size, std::uint64_t(size));
}

VORSEL_TEST_GUILESS_MAIN(FileAccessTest)
#include "file_access_test.moc"
