#include "settings/tform5.h"
#include "support/main_window_fixture.h"

#include "platform/app_folder.h"
#include "platform/clock.h"
#include "settings/settings_file.h"
#include "user_files/backup_leftovers.h"
#include "user_files/user_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace vorsel;
using vorsel::test::MainWindowFixture;

namespace {

const QFileDevice::Permissions kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
const QFileDevice::Permissions kWritableFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

// Points the user's XDG folders into a temporary folder for the life of the object.
class UserFolders
{
public:
    UserFolders()
        : m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
        , m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data()));
    }
    ~UserFolders()
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    QString config() const { return m_dir.filePath(QStringLiteral("config")); }
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
};

// A program folder whose permissions the test chooses; it gets its write bit back at the end so it can be removed.
class ProgramFolder
{
public:
    explicit ProgramFolder(QFileDevice::Permissions permissions)
    {
        QFile::setPermissions(m_dir.path(), permissions);
        AppFolder::setOverride(m_dir.path());
    }
    ~ProgramFolder()
    {
        AppFolder::setOverride(QString());
        QFile::setPermissions(m_dir.path(), kWritableFolder);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("[missing]");
}

} // namespace

class UserFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { AppFolder::setOverride(QString()); }

    void placeFollowsTheProgramFolder_data();
    void placeFollowsTheProgramFolder();
    void settingsAndBackupsOfAReadOnlyProgramFolder();
    void backupNames_data();
    void backupNames();
    void nextBackupRemovesLeftoversOfKilledCopies();
};

void UserFilesTest::placeFollowsTheProgramFolder_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("beside");
    QTest::newRow("writable") << int(kWritableFolder) << true;
    // The superuser may write anything, but a folder without any write bit is read-only for this program too.
    QTest::newRow("no write bit") << int(kReadOnlyFolder) << false;
}

void UserFilesTest::placeFollowsTheProgramFolder()
{
    QFETCH(int, permissions);
    QFETCH(bool, beside);
    const UserFolders user;
    const ProgramFolder program{QFileDevice::Permissions(permissions)};

    QCOMPARE(UserFiles::besideExecutable(), beside);
    QCOMPARE(UserFiles::settingsFile(),
             beside ? program.path() + "/settings.ini" : user.config() + "/vorsel/settings.ini");
    QCOMPARE(UserFiles::backupFolder(), beside ? program.path() + "/backup" : user.data() + "/vorsel/backup");
}

void UserFilesTest::settingsAndBackupsOfAReadOnlyProgramFolder()
{
    const UserFolders user;
    QVERIFY(QDir().mkpath(user.config() + "/vorsel"));
    QFile saved(user.config() + "/vorsel/settings.ini");
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write("[Other]\nBackup=1\nStart=0\n; kept\n");
    saved.close();

    MainWindowFixture f;
    const ProgramFolder program(kReadOnlyFolder);
    applySavedSettings(f.options(), f.texts(), *f.window<TForm5>("Form5"), &f.form());
    QVERIFY(f.control<QAction>("N20")->isChecked());
    QVERIFY(!f.control<QAction>("N21")->isChecked());

    // The backup goes into the user's data folder, made on the way.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    f.openDatabase(
        f.writeFile("db.xml", "<baza><room1 number=\"1\" name=\"A\" description=\"\" person=\"\"/></baza>\n"));
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.roomLines().size(), 1);
    QCOMPARE(QDir(user.data() + "/vorsel/backup").entryList(QDir::Files), QStringList("05-03-2011 09-07-02.xml"));

    f.control<QAction>("N24")->trigger();
    writeSettingsFile(f.options(), f.texts(), &f.form());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    const QByteArray written = readAll(user.config() + "/vorsel/settings.ini");
    QVERIFY2(written.contains("Start=0\n; kept\n"), written.constData());
    QVERIFY2(written.contains("[List of classroom]\nNumber=0\n"), written.constData());
    QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void UserFilesTest::backupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("backup");
    QTest::newRow("a backup") << "05-03-2011 09-07-02.xml" << true;
    QTest::newRow("a database") << "inventory.xml" << false;
    QTest::newRow("letter for a digit") << "05-03-2011 09-07-0x.xml" << false;
    QTest::newRow("other extension") << "05-03-2011 09-07-02.xmk" << false;
    QTest::newRow("one character more") << "05-03-2011 09-07-02.xml~" << false;
    QTest::newRow("underscore for the blank") << "05-03-2011_09-07-02.xml" << false;
}

void UserFilesTest::backupNames()
{
    QFETCH(QString, name);
    QFETCH(bool, backup);
    QCOMPARE(isBackupName(name.toStdString()), backup);
}

void UserFilesTest::nextBackupRemovesLeftoversOfKilledCopies()
{
    MainWindowFixture f;
    const QString backups = f.path("backup");
    QVERIFY(QDir().mkpath(backups));
    const auto put = [&](const QString& name) {
        QFile file(backups + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<baza><room1");
    };
    const QStringList leftovers
        = {".01-02-2010 10-00-00.xml.a1B2c3.vorsel-tmp", ".31-12-2010 23-59-59.xml.Zz9yY8.vorsel-tmp"};
    const QString running = ".02-02-2010 10-00-00.xml.Qq1Ww2.vorsel-tmp";
    const QStringList kept = {"01-02-2010 10-00-00.xml", ".other.xml.a1B2c3.vorsel-tmp", "notes.txt", running};
    for (const QString& name : leftovers + kept)
        put(name);
    // A copy being written holds a lock on its temporary file.
    const int held = ::open(QFile::encodeName(backups + "/" + running).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);

    f->N20Click();
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    f.openDatabase(f.writeFile("db.xml", "<baza/>\n"));
    ::close(held);
    QCOMPARE(f.takeBoxTexts(), QStringList());

    QStringList expected = kept + QStringList("05-03-2011 09-07-02.xml");
    expected.sort();
    QStringList present = QDir(backups).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    QCOMPARE(present, expected);
}

QTEST_MAIN(UserFilesTest)
#include "user_files_test.moc"
