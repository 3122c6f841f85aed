/*
 * Checks how temporary names are derived from a database name, how they are recognised again, and
 * how saving uses both. The first tests call the naming functions directly; the later ones save
 * real databases in a folder made anew for each row. The parts rely on each other: a save can
 * clear the leftovers of an earlier one only if the same database name gives the same key and
 * foreign names are not matched.
 */
#include "document/inventory_database.h"
#include "files/temporary_files.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vorsel;
using namespace vorsel::detail;

namespace {

// The entries come sorted by name, so a list compared with them has to be sorted as well.
QStringList hiddenEntries(const QString& folder)
{
    return QDir(folder).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TemporaryFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keyKeepsShortNames();
    void keyOfLongNamesFitsAndDiffers();
    void temporaryNamesAreRecognised_data();
    void temporaryNamesAreRecognised();
    void longestNamesCanBeSaved_data();
    void longestNamesCanBeSaved();
    void staleTemporariesGoOnTheNextSave();

private:
    QString path(const QString& name) const { return m_folder->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TemporaryFilesTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TemporaryFilesTest::keyKeepsShortNames()
{
    QCOMPARE(temporaryKey("db.xml", 255), std::string("db.xml"));
    // A temporary name adds 19 bytes to the key: a dot in front, a dot behind, six random
    // characters and the 11 of ".vorsel-tmp". A name of 255 - 19 = 236 bytes is thus the longest
    // that still fits unshortened.
    const std::string longest(255 - 19, 'a');
    QCOMPARE(temporaryKey(longest, 255), longest);
}

void TemporaryFilesTest::keyOfLongNamesFitsAndDiffers()
{
    // Names that differ only after the part a key keeps still get keys of their own.
    const std::string common = std::string(120, 'x') + "Кабинеты и инвентарь школы номер пять";
    // The common part has 120 + 69 = 189 bytes, as Cyrillic letters take two each. With 60 more
    // letters and ".xml" the name has 253: allowed as a file name, but above 236, so its key must
    // be shortened.
    const std::string first = common + std::string(60, 'a') + ".xml";
    const std::string second = common + std::string(60, 'b') + ".xml";
    QVERIFY(first.size() <= 255);
    const std::string firstKey = temporaryKey(first, 255);
    const std::string secondKey = temporaryKey(second, 255);
    QVERIFY(firstKey != secondKey);
    for (const std::string& key : {firstKey, secondKey}) {
        // The 2 stands for the two dots around the key.
        QCOMPARE(key.size() + 2 + kTemporaryRandomLength + std::strlen(kTemporarySuffix) <= 255, true);
        // The shortened name is still valid UTF-8: no character is cut in two.
        QVERIFY(QString::fromUtf8(key.c_str()).toUtf8().toStdString() == key);
    }
    // The key must depend on nothing but its arguments, or a later save could not recognise what
    // an earlier one left.
    QCOMPARE(temporaryKey(first, 255), firstKey);
}

void TemporaryFilesTest::temporaryNamesAreRecognised_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("recognised");

    QTest::newRow("temporary of db.xml") << ".db.xml.a1B2c3.vorsel-tmp" << true;
    // The name begins like the database's own, so a loose prefix comparison would claim a file of
    // another database.
    QTest::newRow("another database") << ".db2.xml.a1B2c3.vorsel-tmp" << false;
    QTest::newRow("random part too short") << ".db.xml.a1B2c.vorsel-tmp" << false;
    // The length of six is right here; it is the dot inside that rules the name out.
    QTest::newRow("random part with a dot") << ".db.xml.a1.2c3.vorsel-tmp" << false;
    QTest::newRow("other suffix") << ".db.xml.a1B2c3.tmp" << false;
    QTest::newRow("not hidden") << "db.xml.a1B2c3.vorsel-tmp" << false;
    QTest::newRow("the database itself") << "db.xml" << false;
}

void TemporaryFilesTest::temporaryNamesAreRecognised()
{
    QFETCH(QString, entry);
    QFETCH(bool, recognised);
    QCOMPARE(isTemporaryName(entry.toStdString(), "db.xml"), recognised);
}

void TemporaryFilesTest::longestNamesCanBeSaved_data()
{
    QTest::addColumn<int>("length");
    // 236 and 237 lie on either side of the point where shortening begins, and 255 is the full
    // length allowed.
    for (int length : {200, 236, 237, 248, 255})
        QTest::newRow(qPrintable(QString("%1 bytes").arg(length))) << length;
}

void TemporaryFilesTest::longestNamesCanBeSaved()
{
    QFETCH(int, length);
    // Two-byte letters where they fit, so that the shortening meets character boundaries too.
    QString name = QString(length / 2 - 2, QChar(0x0416)) + ".xml";
    // Single-byte letters fill up what the two-byte ones leave. For 237, 116 letters and ".xml"
    // make 236 bytes, so one "n" is added, which also shifts the character boundaries by one byte.
    while (name.toUtf8().size() < length)
        name.prepend('n');
    QCOMPARE(name.toUtf8().size(), length);

    const QString target = path(name);
    InventoryDatabase::writeEmptyFile(QFile::encodeName(target).toStdString());
    InventoryDatabase database;
    database.load(QFile::encodeName(target).toStdString());
    database.appendRoom(1);
    database.save(QFile::encodeName(target).toStdString());
    // Loading again shows that the room reached the disk and is not just still in memory.
    database.load(QFile::encodeName(target).toStdString());
    QCOMPARE(database.roomCount(), 1);
    // The listing includes hidden files, so a temporary left by either write would show up here.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TemporaryFilesTest::staleTemporariesGoOnTheNextSave()
{
    const QString target = path("db.xml");
    // Left by killed saves of this database, by a save of another database, and one that a running save holds.
    const QStringList stale{".db.xml.AAAAAA.vorsel-tmp", ".db.xml.zz9zz9.vorsel-tmp"};
    // Each is kept for its own reason: another database's name, a lock held on the file, and a
    // name without the temporary suffix.
    const QStringList kept{".other.xml.AAAAAA.vorsel-tmp", ".db.xml.HELD00.vorsel-tmp", ".db.xml.keep.me"};
    for (const QString& name : stale + kept) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<baza><room1/>");
    }
    // An flock lock belongs to the open file description. A save that opens the file anew
    // therefore meets this lock even within the same process.
    const int held = ::open(qPrintable(path(".db.xml.HELD00.vorsel-tmp")), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QVERIFY(::flock(held, LOCK_EX) == 0);

    InventoryDatabase database;
    database.loadFromBuffer("<baza/>");
    database.save(target.toStdString());
    ::close(held);

    QStringList expected = kept;
    expected.sort();
    QCOMPARE(hiddenEntries(m_folder->path()), expected);
    // Hidden files are not listed without the Hidden filter, so only the saved database is
    // expected.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"db.xml"});
}

VORSEL_TEST_GUILESS_MAIN(TemporaryFilesTest)
#include "temporary_files_test.moc"
