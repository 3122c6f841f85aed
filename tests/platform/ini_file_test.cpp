/*
 * Checks IniFile against real files: a test puts bytes, a folder, a link or a special file at
 * settings.ini, lets IniFile read or change it, then compares the value returned or what is left
 * on disk. A change takes two steps, writeBool() and then updateFile(), and the tests expect a
 * refused write to come out of updateFile() as IniFileError. Reading is expected not to fail: what
 * cannot be read gives the caller's default. The tests share one path inside a temporary folder,
 * which init() makes anew before each data row.
 */
#include "platform/ini_file.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace vorsel;

class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsBooleans_data();
    void readsBooleans();
    void readsTexts_data();
    void readsTexts();
    void writesInPlace_data();
    void writesInPlace();
    void missingOrUnreadableFileGivesDefaults();
    void writeFailureNamesFileAndReason_data();
    void writeFailureNamesFileAndReason();
    void writeLeavesNoTemporaryFile();
    void onlyARegularFileIsReadOrWritten_data();
    void onlyARegularFileIsReadOrWritten();
    void fileLargerThanTheLimitIsNotRead_data();
    void fileLargerThanTheLimitIsNotRead();
    void fileWithoutWriteBitsIsKept();
    void linkIsKeptAndItsTargetWritten();

private:
    QString writeIni(const QByteArray& contents);
    QByteArray readIni() const;

    // Assigning a new folder in init() destroys the old one, and QTemporaryDir then deletes it
    // with whatever the last row left there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void IniFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Gives back a path whose bytes are already on disk: the QFile closes, and so flushes, when it
// goes out of scope. A failed open ends the program through qFatal(), because QVERIFY returns
// without a value and so cannot stand in a method that returns a QString.
QString IniFileTest::writeIni(const QByteArray& contents)
{
    const QString path = m_dir->filePath("settings.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(contents);
    return path;
}

// Opening follows a link, so for a linked settings.ini these are the bytes of the target. The
// marker tells a file that cannot be opened from an empty one.
QByteArray IniFileTest::readIni() const
{
    QFile file(m_dir->filePath("settings.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("[missing]");
}

// Where Start should be understood, the default is the opposite of the expected value, so falling
// back to it fails the row. Where the two are equal, the row expects the default because the line
// is absent, misplaced or not a valid number.
void IniFileTest::readsBooleans_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("zero") << QByteArray("[Other]\nStart=0\n") << true << false;
    QTest::newRow("one") << QByteArray("[Other]\nStart=1\n") << false << true;
    QTest::newRow("names in other case") << QByteArray("[other]\nSTART=0\n") << true << false;
    QTest::newRow("two is true") << QByteArray("[Other]\nStart=2\n") << false << true;
    QTest::newRow("negative is true") << QByteArray("[Other]\nStart=-1\n") << false << true;
    QTest::newRow("hexadecimal one") << QByteArray("[Other]\nStart=0x1\n") << false << true;
    QTest::newRow("hexadecimal capital X") << QByteArray("[Other]\nStart=0X1f\n") << false << true;
    QTest::newRow("hexadecimal zero") << QByteArray("[Other]\nStart=0x0\n") << true << false;
    QTest::newRow("not a number") << QByteArray("[Other]\nStart=abc\n") << true << true;
    QTest::newRow("not a number, default false") << QByteArray("[Other]\nStart=abc\n") << false << false;
    QTest::newRow("number then letters") << QByteArray("[Other]\nStart=0abc\n") << true << true;
    QTest::newRow("empty value") << QByteArray("[Other]\nStart=\n") << true << true;
    QTest::newRow("bare 0x") << QByteArray("[Other]\nStart=0x\n") << true << true;
    QTest::newRow("beyond 32 bits") << QByteArray("[Other]\nStart=4294967296\n") << false << false;
    QTest::newRow("blanks around") << QByteArray("[Other]\n  Start =  0  \n") << true << false;
    QTest::newRow("quoted") << QByteArray("[Other]\nStart=\"0\"\n") << true << false;
    QTest::newRow("carriage returns") << QByteArray("[Other]\r\nStart=0\r\n") << true << false;
    // Unless the three mark bytes are skipped, the first line does not start with a bracket, the
    // section goes unseen and the default true comes back.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Other]\nStart=0\n") << true << false;
    QTest::newRow("missing key") << QByteArray("[Other]\nAutosave=0\n") << true << true;
    QTest::newRow("key of another section") << QByteArray("[Misc]\nStart=0\n[Other]\n") << true << true;
    QTest::newRow("key before any section") << QByteArray("Start=0\n[Other]\n") << true << true;
    QTest::newRow("commented out") << QByteArray("[Other]\n;Start=0\n") << true << true;
    QTest::newRow("first of two keys") << QByteArray("[Other]\nStart=0\nStart=1\n") << true << false;
    // The search ends with the first [Other], which has no Start, so the 0 in the second one does
    // not count.
    QTest::newRow("first of two sections") << QByteArray("[Other]\nA=1\n[Other]\nStart=0\n") << true << true;
    QTest::newRow("empty file") << QByteArray() << false << false;
}

void IniFileTest::readsBooleans()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    const IniFile ini(writeIni(contents));
    QCOMPARE(ini.readBool("Other", "Start", defaultValue), expected);
}

void IniFileTest::readsTexts_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expected");

    QTest::newRow("utf-8") << QByteArray("[Other]\nLanguage=Русский\n") << QString::fromUtf8("Русский");
    QTest::newRow("as it stands") << QByteArray("[OTHER]\nlanguage=english\n") << QStringLiteral("english");
    QTest::newRow("blanks trimmed") << QByteArray("[Other]\nLanguage =  English \r\n") << QStringLiteral("English");
    QTest::newRow("quotes removed") << QByteArray("[Other]\nLanguage=\"English\"\n") << QStringLiteral("English");
    // An empty value counts as a text of its own here, while readBool() falls back to the default
    // for it.
    QTest::newRow("empty") << QByteArray("[Other]\nLanguage=\n") << QString();
    QTest::newRow("missing") << QByteArray("[Other]\n") << QStringLiteral("default");
}

void IniFileTest::readsTexts()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);
    const IniFile ini(writeIni(contents));
    QCOMPARE(ini.readString("Other", "Language", "default"), expected);
}

void IniFileTest::writesInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Each case writes Start=0 in [Other] and Number=1 in [List of stock].
    QTest::newRow("no file") << QByteArray() << QByteArray("[Other]\nStart=0\n\n[List of stock]\nNumber=1\n");
    // What stands up to and including the equals sign is kept and the rest of the line replaced: "
    // start = 1" becomes "  start =0", losing the blank after the sign.
    QTest::newRow("rewritten where they stand")
        << QByteArray("; kept\n[other]\n  start = 1\nLanguage=English\n\n[List of stock]\nNUMBER=0\nName=0\n")
        << QByteArray("; kept\n[other]\n  start =0\nLanguage=English\n\n[List of stock]\nNUMBER=1\nName=0\n");
    // A new key goes below the last line of its section that is not blank, so Start=0 lands after
    // the note and before the empty line. The unfinished last line x=1 gains a line end.
    QTest::newRow("added at the end of their sections")
        << QByteArray("[Other]\nLanguage=English\n; note\n\n[List of stock]\nName=0\n[Mine]\nx=1")
        << QByteArray("[Other]\nLanguage=English\n; note\nStart=0\n\n[List of stock]\nName=0\nNumber=1\n[Mine]\nx=1\n");
    // Added lines take the line ends already used in the file, the empty line between the sections
    // included.
    QTest::newRow("carriage returns kept") << QByteArray("[Other]\r\nStart=1\r\n")
                                           << QByteArray("[Other]\r\nStart=0\r\n\r\n[List of stock]\r\nNumber=1\r\n");
    // These bytes are not valid UTF-8, so decoding the file and encoding it again would alter
    // them.
    QTest::newRow("other encodings untouched")
        << QByteArray("[Other]\nLanguage=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\nStart=1\n")
        << QByteArray("[Other]\nLanguage=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\nStart=0\n\n[List of stock]\nNumber=1\n");
}

void IniFileTest::writesInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // An empty "before" means no file at all rather than an empty one, so updateFile() has to
    // create it.
    const QString path = before.isEmpty() ? m_dir->filePath("settings.ini") : writeIni(before);
    IniFile ini(path);
    ini.writeBool("Other", "Start", false);
    ini.writeBool("List of stock", "Number", true);
    ini.updateFile();
    QCOMPARE(readIni(), after);
    // What was written reads back.
    const IniFile again(path);
    // Each default is the opposite of what was written, so a value that cannot be found fails the
    // check.
    QCOMPARE(again.readBool("Other", "Start", true), false);
    QCOMPARE(again.readBool("List of stock", "Number", false), true);
}

void IniFileTest::missingOrUnreadableFileGivesDefaults()
{
    const IniFile missing(m_dir->filePath("settings.ini"));
    QCOMPARE(missing.readBool("Other", "Start", true), true);
    QCOMPARE(missing.readString("Other", "Language", "x"), QStringLiteral("x"));

    QVERIFY(QDir(m_dir->path()).mkdir("settings.ini"));
    const IniFile folder(m_dir->filePath("settings.ini"));
    QCOMPARE(folder.readBool("Other", "Start", false), false);
    QCOMPARE(folder.readString("Other", "Language", "y"), QStringLiteral("y"));
}

void IniFileTest::writeFailureNamesFileAndReason_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::newRow("folder missing") << "folder missing";
    QTest::newRow("a folder in the file's place") << "folder in place";
}

void IniFileTest::writeFailureNamesFileAndReason()
{
    QFETCH(QString, breakage);
    QString path;
    if (breakage == "folder missing") {
        path = m_dir->filePath("gone/settings.ini");
    } else {
        QVERIFY(QDir(m_dir->path()).mkpath("settings.ini/inside"));
        path = m_dir->filePath("settings.ini");
    }
    IniFile ini(path);
    ini.writeBool("Other", "Start", false);
    try {
        ini.updateFile();
        QFAIL("the write was reported as done");
    } catch (const IniFileError& error) {
        QCOMPARE(error.path(), path);
        QVERIFY2(!error.reason().isEmpty(), error.what());
    }
    if (breakage != "folder missing")
        QVERIFY(QFileInfo(m_dir->filePath("settings.ini/inside")).isDir());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void IniFileTest::writeLeavesNoTemporaryFile()
{
    const QString path = writeIni("[Other]\nStart=1\n");
    // Mode 0640 differs from the usual 0644, so a write that makes a new file without carrying the
    // mode over is noticed.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    IniFile ini(path);
    ini.writeBool("Other", "Start", false);
    ini.updateFile();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    // The mask keeps the owner, group and other digits and drops the one for the current user,
    // which depends on who runs the test. Mode 0640 thus compares as 0x6040.
    QCOMPARE(QFile::permissions(path) & 0x7077,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

void IniFileTest::onlyARegularFileIsReadOrWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link to fifo";
    // A device node of the test's own, like /dev/zero, which would be read until memory runs out.
    QTest::newRow("link to a device") << "link to device";
}

void IniFileTest::onlyARegularFileIsReadOrWritten()
{
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(m_dir->filePath("settings.ini"));
    const QByteArray special = QFile::encodeName(m_dir->filePath("special"));
    if (kind == "link to device") {
        if (::mknod(special.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
            QSKIP("making a device node needs the superuser");
    } else {
        QCOMPARE(::mkfifo(special.constData(), 0666), 0);
    }
    // The plain case moves the FIFO itself to settings.ini; the other two leave the special file
    // beside it and put a link in its place.
    QVERIFY(kind == "fifo" ? ::rename(special.constData(), path.constData()) == 0
                           : ::symlink(special.constData(), path.constData()) == 0);

    // A FIFO would hold the reading until something writes into it; the test's time-out catches that.
    IniFile ini(QString::fromLocal8Bit(path));
    QCOMPARE(ini.readBool("Other", "Start", true), true);
    QCOMPARE(ini.readString("Other", "Language", "x"), QStringLiteral("x"));
    ini.writeBool("Other", "Start", false);
    QVERIFY_THROWS_EXCEPTION(IniFileError, ini.updateFile());
    struct stat status;
    QCOMPARE(::stat(path.constData(), &status), 0);
    // stat() follows links, so this looks at the special file itself: the refused write must not
    // have put a regular file in its place.
    QVERIFY(kind == "link to device" ? S_ISCHR(status.st_mode) : S_ISFIFO(status.st_mode));
}

void IniFileTest::fileLargerThanTheLimitIsNotRead_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("at the limit") << IniFile::kMaxSize << false;
    QTest::newRow("one byte past it") << IniFile::kMaxSize + 1 << true;
}

void IniFileTest::fileLargerThanTheLimitIsNotRead()
{
    QFETCH(qint64, size);
    QFETCH(bool, tooLarge);
    QByteArray contents = "[Other]\nStart=0\n;";
    // The start takes 17 bytes (8 for the section line, 8 for Start=0, 1 for the semicolon), so
    // size - 18 letters and a line end fill the file up to size.
    contents += QByteArray(size - contents.size() - 1, 'x') + '\n';
    QCOMPARE(qint64(contents.size()), size);
    const QString path = writeIni(contents);

    IniFile ini(path);
    QCOMPARE(ini.tooLarge(), tooLarge);
    // If the file is read, Start=0 gives false; if not, the default true comes back. The expected
    // value is therefore tooLarge itself.
    QCOMPARE(ini.readBool("Other", "Start", true), tooLarge);
    ini.writeBool("Other", "Autosave", false);
    if (tooLarge) {
        // Writing would replace a file that was never read.
        QVERIFY_THROWS_EXCEPTION(IniFileError, ini.updateFile());
        QCOMPARE(readIni(), contents);
    } else {
        ini.updateFile();
        QVERIFY(readIni().startsWith("[Other]\nStart=0\n;xxx"));
        QVERIFY(readIni().endsWith("x\nAutosave=0\n"));
    }
}

void IniFileTest::fileWithoutWriteBitsIsKept()
{
    // Also for the superuser, whom the system lets write anything.
    const QString path = writeIni("[Other]\nStart=1\n");
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Renaming a new file over this one would need write access to the folder alone, so the
    // refusal has to come from a look at the file's own mode.
    QVERIFY(QFile::setPermissions(path, readOnly));
    IniFile ini(path);
    ini.writeBool("Other", "Start", false);
    try {
        ini.updateFile();
        QFAIL("a write-protected file was replaced");
    } catch (const IniFileError& error) {
        QCOMPARE(error.path(), path);
    }
    QCOMPARE(readIni(), QByteArray("[Other]\nStart=1\n"));
    QCOMPARE(QFile::permissions(path) & 0x7077, readOnly);
}

void IniFileTest::linkIsKeptAndItsTargetWritten()
{
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    const QString target = m_dir->filePath("real/options.ini");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Other]\nStart=1\n");
    file.close();
    const QString link = m_dir->filePath("settings.ini");
    QVERIFY(QFile::link("real/options.ini", link));

    IniFile ini(link);
    QCOMPARE(ini.readBool("Other", "Start", false), true);
    ini.writeBool("Other", "Start", false);
    ini.updateFile();
    // Renaming a new file onto settings.ini would replace the link by a plain file, for which
    // symLinkTarget() is empty.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(readIni(), QByteArray("[Other]\nStart=0\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"real", "settings.ini"}));
}

VORSEL_TEST_GUILESS_MAIN(IniFileTest)
#include "ini_file_test.moc"
