// The stocktake file: its text, read back exactly; texts it must refuse; and what stands at its name (a planted
// link, a FIFO, a folder, a huge file), which is never read through or written through.

#include "stocktaking/stocktake.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorsel;

namespace {

// Must agree with kSampleText line for line. It covers what the format has to tell apart: a room
// with no number, a tab and a backslash inside values, scanner and hand, found and surplus.
Stocktake sample()
{
    Stocktake s;
    s.database = "школа.xml";
    s.institution = "МБОУ «Школа № 5»";
    s.date = "2024-03-01";
    s.started = "2024-03-01T09:00:00.000+03:00";
    s.scope.rooms = {{"101", "Физика"}, {"", "Коридор\t2"}};
    s.commission.chair = "Иванов И. И.";
    s.commission.members = {"Петров П. П.", "Сидорова С. С."};
    s.checkedRoom = StocktakeRoom{"101", "Физика"};
    StocktakeScan scan;
    scan.number = "1001";
    scan.time = "2024-03-01T09:01:02.345+03:00";
    scan.room = {"101", "Физика"};
    s.scans.push_back(scan);
    // The same scan object is changed and pushed again, so fields not set anew carry over: the
    // second entry keeps room 101, and the third keeps the second one's time.
    scan.number = "ШТМ\\7";
    scan.time = "2024-03-01T09:01:03.000+03:00";
    scan.verdict = StocktakeScan::Verdict::Surplus;
    s.scans.push_back(scan);
    scan.number = "2002";
    scan.byHand = true;
    scan.verdict = StocktakeScan::Verdict::Found;
    scan.room = {"", "Коридор\t2"};
    s.scans.push_back(scan);
    return s;
}

// One entry per line with fields split by tabs, so a tab or backslash inside a value is escaped;
// "\\t" here is a backslash and a t in the file. The last line repeats the number of scans. The
// table of refused texts counts on these positions: header 1, rooms 7 and 8, scans 13 to 15, end
// 16.
const char kSampleText[] = "vorsel-stocktake\t2\n"
                           "database\tшкола.xml\n"
                           "institution\tМБОУ «Школа № 5»\n"
                           "date\t2024-03-01\n"
                           "started\t2024-03-01T09:00:00.000+03:00\n"
                           "scope\trooms\n"
                           "room\t101\tФизика\n"
                           "room\t\tКоридор\\t2\n"
                           "chair\tИванов И. И.\n"
                           "member\tПетров П. П.\n"
                           "member\tСидорова С. С.\n"
                           "checking\t101\tФизика\n"
                           "scan\t2024-03-01T09:01:02.345+03:00\tscanner\tfound\t101\tФизика\t1001\n"
                           "scan\t2024-03-01T09:01:03.000+03:00\tscanner\tsurplus\t101\tФизика\tШТМ\\\\7\n"
                           "scan\t2024-03-01T09:01:03.000+03:00\thand\tfound\t\tКоридор\\t2\t2002\n"
                           "end\t3\n";

// Compares field by field, so a field added to Stocktake has to be added here too, or its loss
// would go unnoticed. A failed check returns from this helper only; the test is marked failed, but
// its caller carries on.
void compareStocktakes(const Stocktake& a, const Stocktake& b)
{
    QCOMPARE(a.database, b.database);
    QCOMPARE(a.institution, b.institution);
    QCOMPARE(a.date, b.date);
    QCOMPARE(a.started, b.started);
    QCOMPARE(a.scope.kind, b.scope.kind);
    QCOMPARE(a.scope.person, b.scope.person);
    // Sizes are compared before each loop, because the loops index b by a's length.
    QCOMPARE(a.scope.rooms.size(), b.scope.rooms.size());
    for (std::size_t i = 0; i < a.scope.rooms.size(); ++i)
        QVERIFY(a.scope.rooms[i] == b.scope.rooms[i]);
    QCOMPARE(a.commission.chair, b.commission.chair);
    QCOMPARE(a.commission.members, b.commission.members);
    QVERIFY(a.checkedRoom == b.checkedRoom);
    QCOMPARE(a.scans.size(), b.scans.size());
    for (std::size_t i = 0; i < a.scans.size(); ++i) {
        QCOMPARE(a.scans[i].number, b.scans[i].number);
        QCOMPARE(a.scans[i].time, b.scans[i].time);
        QCOMPARE(a.scans[i].byHand, b.scans[i].byHand);
        QCOMPARE(a.scans[i].verdict, b.scans[i].verdict);
        QVERIFY(a.scans[i].room == b.scans[i].room);
    }
    QCOMPARE(a.finished, b.finished);
}

// A file that cannot be opened gives the same empty result as an empty one; the callers compare
// with non-empty text, so either shows up as a failure.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening follows links, so this is used on a path before anything is planted there. The data is
// flushed when the QFile is destroyed at the end.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

Q_DECLARE_METATYPE(StocktakeFileRead::State)

class StocktakeFileTest : public QObject
{
    Q_OBJECT
private slots:
    void textIsAsDocumented();
    void readsTheVersionWithoutTheInstitution();
    void readsBackWhatItWrote_data();
    void readsBackWhatItWrote();
    void refusesWhatItWouldNotWrite_data();
    void refusesWhatItWouldNotWrite();
    void readsOnlyAPlainFile_data();
    void readsOnlyAPlainFile();
    void replacesAPlantedLinkWithoutWritingThroughIt();
    void refusesToWriteOverAFolderOrAFifo_data();
    void refusesToWriteOverAFolderOrAFifo();
};

void StocktakeFileTest::textIsAsDocumented()
{
    // Writing and reading are each held against the fixed text, since a mistake shared by both
    // would pass a mere round trip.
    QCOMPARE(QByteArray::fromStdString(stocktakeText(sample())), QByteArray(kSampleText));
    compareStocktakes(parseStocktake(kSampleText), sample());
}

void StocktakeFileTest::readsTheVersionWithoutTheInstitution()
{
    // Files of the first version, which users have, are read; written again, they take the present version.
    const QByteArray first = QByteArray(kSampleText)
                                 .replace("stocktake\t2\n", "stocktake\t1\n")
                                 .replace("institution\tМБОУ «Школа № 5»\n", "");
    // The first version has no institution line, so that field must come back empty.
    Stocktake expected = sample();
    expected.institution.clear();
    const Stocktake read = parseStocktake(first.toStdString());
    compareStocktakes(read, expected);
    // Rewriting gives the version 2 header and an institution line with an empty value, not one
    // left out.
    QCOMPARE(QByteArray::fromStdString(stocktakeText(read)),
             QByteArray(kSampleText).replace("institution\tМБОУ «Школа № 5»\n", "institution\t\n"));
}

void StocktakeFileTest::readsBackWhatItWrote_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("rooms") << 0;
    QTest::newRow("person, finished") << 1;
    QTest::newRow("values with every escape") << 2;
    QTest::newRow("nothing scanned, no room being checked") << 3;
}

void StocktakeFileTest::readsBackWhatItWrote()
{
    QFETCH(int, variant);
    Stocktake s = sample();
    if (variant == 1) {
        // Starts from a fresh scope, so that the sample's rooms do not remain in a person's scope.
        s.scope = StocktakeScope();
        s.scope.kind = StocktakeScope::Kind::Person;
        s.scope.person = "Иванов И. И.";
        s.finished = "2024-03-01T12:00:00.000Z";
    } else if (variant == 2) {
        // Holds both a backslash followed by t and a real tab, which only correct escaping keeps
        // apart, and ends in a backslash, where a reader could run past the field.
        s.database = "a\\tb\tc\nd\re\\";
        s.institution = "\t\\";
        s.commission.chair = "\\n is not a line feed";
        // An empty member must remain a member, and "%1 %2" would be altered if the text were
        // built by substituting placeholders.
        s.commission.members = {"", "%1 %2", "\t"};
        s.scans[0].number = "\r\n\\\t";
        s.scans[1].room = {"\\", "\n"};
    } else if (variant == 3) {
        s.scans.clear();
        // An unset room and an empty commission must come back as unset and empty, not as a room
        // with empty fields.
        s.checkedRoom.reset();
        s.commission = Commission();
    }
    const std::string text = stocktakeText(s);
    compareStocktakes(parseStocktake(text), s);
    // Writing the parsed result again also catches differences in fields that compareStocktakes
    // does not look at.
    QCOMPARE(stocktakeText(parseStocktake(text)), text);
}

void StocktakeFileTest::refusesWhatItWouldNotWrite_data()
{
    QTest::addColumn<QByteArray>("text");
    // The line number the error must name, counted from 1. Zero is expected where the text is
    // refused as a whole: empty, a wrong header or bad UTF-8.
    QTest::addColumn<int>("line");

    const QByteArray good(kSampleText);
    const auto replaced = [&](const char* from, const char* to) {
        QByteArray text = good;
        const qsizetype at = text.indexOf(from);
        return text.replace(at, qsizetype(qstrlen(from)), to);
    };
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("another file") << QByteArray("<baza/>\r\n") << 0;
    QTest::newRow("another version") << replaced("stocktake\t2", "stocktake\t3") << 0;
    QTest::newRow("the first version naming an institution") << replaced("stocktake\t2", "stocktake\t1") << 3;
    QTest::newRow("no institution") << replaced("institution\tМБОУ «Школа № 5»\n", "") << 3;
    // Fifteen complete lines remain, and the error names the last one, because the end line never
    // came.
    QTest::newRow("cut short") << good.left(good.indexOf("end\t")) << 15;
    // Even the last line needs its line feed, so a file cut by a single byte is noticed.
    QTest::newRow("last line without its end") << good.chopped(1) << 16;
    QTest::newRow("fewer scans than it names") << replaced("end\t3", "end\t4") << 16;
    QTest::newRow("more scans than it names") << replaced("end\t3", "end\t2") << 16;
    QTest::newRow("text after the end") << good + "scan\t2024-03-01T09:01:02.345Z\tscanner\tfound\t1\t1\t9\n" << 17;
    QTest::newRow("a number scanned twice") << replaced("\t2002\n", "\t1001\n") << 15;
    QTest::newRow("a scan without a number") << replaced("\t2002\n", "\t\n") << 15;
    QTest::newRow("unknown escape") << replaced("\\t2", "\\x2") << 8;
    QTest::newRow("escape at a line's end") << replaced("Физика\n", "Физика\\\n") << 7;
    QTest::newRow("raw carriage return") << replaced("chair\t", "chair\t\r") << 9;
    // Two lead bytes in a row are not valid UTF-8. The next row's C0 AF is a two-byte form of "/",
    // which UTF-8 forbids because one byte is enough.
    QTest::newRow("not UTF-8") << replaced("Физика", "\xD0\xD0") << 0;
    QTest::newRow("overlong UTF-8") << replaced("Физика", "\xC0\xAF") << 0;
    QTest::newRow("not a time") << replaced("09:01:02.345", "09:61:02.345") << 13;
    // 2024 is a leap year, but February still ends on the 29th.
    QTest::newRow("not a date") << replaced("date\t2024-03-01", "date\t2024-02-30") << 4;
    QTest::newRow("neither hand nor scanner") << replaced("\thand\t", "\tfoot\t") << 15;
    QTest::newRow("unknown verdict") << replaced("\tsurplus\t", "\textra\t") << 14;
    QTest::newRow("a field too many") << replaced("room\t101\tФизика", "room\t101\tФизика\tx") << 7;
    QTest::newRow("a field too few") << replaced("checking\t101\tФизика", "checking\t101") << 12;
    QTest::newRow("lines out of order") << replaced("chair\tИванов И. И.\n", "") + "chair\tx\n" << 9;
    QTest::newRow("rooms without a room")
        << QByteArray(kSampleText).replace("room\t101\tФизика\n", "").replace("room\t\tКоридор\\t2\n", "") << 7;
    QTest::newRow("unknown scope") << replaced("scope\trooms", "scope\tfloors") << 6;
    QTest::newRow("unknown line") << replaced("checking\t", "looking\t") << 12;
}

void StocktakeFileTest::refusesWhatItWouldNotWrite()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    // Only StocktakeFormatError is caught; any other exception would leave the test and fail it.
    try {
        parseStocktake(text.toStdString());
        QFAIL("read as a stocktake");
    } catch (const StocktakeFormatError& error) {
        QCOMPARE(error.line(), line);
    }
}

void StocktakeFileTest::readsOnlyAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<StocktakeFileRead::State>("state");
    QTest::newRow("nothing") << "nothing" << StocktakeFileRead::State::Missing;
    QTest::newRow("a stocktake") << "file" << StocktakeFileRead::State::Read;
    // Damaged is for a plain file whose text cannot be parsed, and Untrusted for things that must
    // not be read at all.
    QTest::newRow("garbage") << "garbage" << StocktakeFileRead::State::Damaged;
    // The link leads to a valid stocktake, so a reader that followed it would report Read and fail
    // this row.
    QTest::newRow("a link to a stocktake") << "link" << StocktakeFileRead::State::Untrusted;
    QTest::newRow("a dangling link") << "dangling" << StocktakeFileRead::State::Untrusted;
    QTest::newRow("a FIFO") << "fifo" << StocktakeFileRead::State::Untrusted;
    QTest::newRow("a folder") << "folder" << StocktakeFileRead::State::Untrusted;
    QTest::newRow("a huge file") << "huge" << StocktakeFileRead::State::Untrusted;
}

void StocktakeFileTest::readsOnlyAPlainFile()
{
    QFETCH(QString, kind);
    QFETCH(StocktakeFileRead::State, state);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("school.xml.stocktake"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    writeAll(elsewhere, kSampleText);
    const QByteArray name = QFile::encodeName(path);
    // The kind "nothing" matches no branch, so the path stays absent.
    if (kind == QLatin1String("file"))
        writeAll(path, kSampleText);
    else if (kind == QLatin1String("garbage"))
        writeAll(path, "vorsel-stocktake\t2\ngarbage\n");
    else if (kind == QLatin1String("link"))
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), name.constData()), 0);
    else if (kind == QLatin1String("dangling"))
        QCOMPARE(::symlink("/nonexistent/stocktake", name.constData()), 0);
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("school.xml.stocktake")));
    if (kind == QLatin1String("huge")) {
        // A stocktake file that starts right and goes on and on, without taking the disk's room.
        writeAll(path, kSampleText);
        // Extending by truncate leaves a hole, so the file is one byte over the limit but takes
        // hardly any space.
        QCOMPARE(::truncate(name.constData(), off_t(kMaxStocktakeFileSize) + 1), 0);
    }

    // Opening a FIFO to read normally waits for a writer, so a reader that opened it that way
    // would hang this test instead of failing it.
    const StocktakeFileRead read = readStocktakeFile(name.toStdString());
    QCOMPARE(read.state, state);
    if (state == StocktakeFileRead::State::Read)
        compareStocktakes(read.stocktake, sample());
    if (state == StocktakeFileRead::State::Damaged)
        QVERIFY(!read.error.empty());
}

void StocktakeFileTest::replacesAPlantedLinkWithoutWritingThroughIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("school.xml.stocktake"));
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    writeAll(victim, "keep me");
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(path).constData()), 0);

    writeStocktakeFile(QFile::encodeName(path).toStdString(), sample());

    QCOMPARE(readAll(victim), QByteArray("keep me"));
    struct stat status;
    // lstat looks at the name itself. stat would follow a link and report the victim as a regular
    // file, hiding that the link was still there.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    QCOMPARE(readAll(path), QByteArray(kSampleText));
}

void StocktakeFileTest::refusesToWriteOverAFolderOrAFifo_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("folder") << false;
    QTest::newRow("FIFO") << true;
}

void StocktakeFileTest::refusesToWriteOverAFolderOrAFifo()
{
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("school.xml.stocktake")));
    if (fifo)
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
    // A FIFO or a folder is refused with an error, unlike the link above, which is replaced.
    QVERIFY_THROWS_EXCEPTION(FileWriteError, writeStocktakeFile(name.toStdString(), sample()));
    struct stat status;
    QCOMPARE(::lstat(name.constData(), &status), 0);
    QVERIFY(fifo ? S_ISFIFO(status.st_mode) : S_ISDIR(status.st_mode));
    // Only the planted entry may remain, so a failed write must leave no temporary file behind.
    // QDir::System is needed because FIFOs are not listed without it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1);
}

VORSEL_TEST_GUILESS_MAIN(StocktakeFileTest)
#include "stocktake_file_test.moc"
