/*
 * Checks where settings and backups are kept, what is reported when those folders cannot be made,
 * and which files in the backup folder count as backups or as leftovers. UserFolders redirects the
 * environment and ProgramFolder the program's own folder, both into temporary folders that go away
 * with the objects. Steps that depend on missing rights run through asOrdinaryUser in a forked
 * child, which sends back one string to compare. Tests that need the whole program take a
 * MainWindowFixture and a fixed clock, so that backup names are known beforehand.
 */
#include "settings/tform5.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "document/database_error.h"
#include "language/texts.h"
#include "options/options.h"
#include "platform/app_folder.h"
#include "platform/clock.h"
#include "settings/settings_file.h"
#include "sharing/session_questions.h"
#include "user_files/backup_leftovers.h"
#include "user_files/user_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorsel;
using vorsel::test::MainWindowFixture;
using vorsel::test::ru;

namespace {

// Mode 0555: anyone may list and enter the folder, nobody may write.
const QFileDevice::Permissions kReadOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
// Mode 0755, which is also what lets a temporary folder be emptied and removed at the end.
const QFileDevice::Permissions kWritableFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

// Points the user's XDG folders (or, given texts, sets the variables to them) and the home folder into a temporary
// folder for the life of the object.
class UserFolders
{
public:
    // Null strings ask for the temporary folders; an empty string that is not null would be set as
    // it is.
    UserFolders()
        : UserFolders(QString(), QString())
    {
    }
    UserFolders(const QString& configVariable, const QString& dataVariable)
        : m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
        , m_oldData(qgetenv("XDG_DATA_HOME"))
        , m_oldHome(qgetenv("HOME"))
    {
        // Null and empty differ here: a null argument points the variable at the temporary folder,
        // while "" really sets an empty variable, which the "empty" row of
        // relativeXdgFoldersAreIgnored needs.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configVariable.isNull() ? config() : configVariable));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataVariable.isNull() ? data() : dataVariable));
        qputenv("HOME", QFile::encodeName(home()));
    }
    ~UserFolders()
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        qputenv("XDG_DATA_HOME", m_oldData);
        qputenv("HOME", m_oldHome);
    }
    QString config() const { return m_dir.filePath(QStringLiteral("config")); }
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }

private:
    // Config, data and home are just paths below this folder at first. A test that needs one of
    // them to exist makes it, and otherwise the code being tested has to.
    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    QByteArray m_oldHome;
};

// A program folder PREFIX/bin whose permissions the test chooses, installed when PREFIX/share holds the install
// rule's desktop entry; it gets its write bit back at the end so it can be removed.
class ProgramFolder
{
public:
    // The permissions apply to bin alone. The desktop entry lies in share beside it and may be
    // empty, so being installed and being writable can be combined freely.
    explicit ProgramFolder(QFileDevice::Permissions permissions, bool installed = false)
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("bin"));
        if (installed) {
            QDir(m_dir.path()).mkpath(QStringLiteral("share/applications"));
            QFile entry(m_dir.filePath(QStringLiteral("share/applications/org.example.Vorsel.desktop")));
            entry.open(QIODevice::WriteOnly);
        }
        QFile::setPermissions(path(), permissions);
        AppFolder::setOverride(path());
    }
    // This body runs before m_dir is destroyed, so bin is writable again by the time the temporary
    // folder is removed.
    ~ProgramFolder()
    {
        AppFolder::setOverride(QString());
        QFile::setPermissions(path(), kWritableFolder);
    }
    QString path() const { return m_dir.filePath(QStringLiteral("bin")); }

private:
    QTemporaryDir m_dir;
};

// Runs `step` in a child process as a user without special rights (nobody, when the test runs as root, since root may
// write anywhere) and returns what it returned.
QString asOrdinaryUser(const std::function<QString()>& step)
{
    // The child works on its own copy of the memory, so a result stored in a variable would never
    // reach the parent; the pipe carries it.
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("[no pipe]");
    // The child starts with everything the test has set up so far, and what it changes in memory
    // ends with it. It leaves through _exit, which runs no destructors, so the temporary folders
    // stay in place for the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        // Groups go first and the user last: once setuid has given up root, the process may no
        // longer change its groups. Without root nothing is switched and the step runs as the
        // current user.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            answer = "[could not leave root: " + QByteArray(std::strerror(errno)) + "]";
        else
            answer = step().toUtf8();
        (void)!::write(channel[1], answer.constData(), answer.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[512];
    ssize_t got;
    // read returns 0 once no write end is open, which is why the parent closes its own before this
    // loop. Reading comes before waitpid, since a child with an answer larger than the pipe holds
    // would otherwise block while the parent waits for it.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, got);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(answer);
}

// The marker keeps a file that cannot be opened apart from an empty one when a comparison fails.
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
    // Runs after every data row, failed ones included, so that no override of the program folder
    // reaches the next.
    void cleanup() { AppFolder::setOverride(QString()); }

    void placeFollowsTheProgramFolder_data();
    void placeFollowsTheProgramFolder();
    void relativeXdgFoldersAreIgnored_data();
    void relativeXdgFoldersAreIgnored();
    void foldersThatCannotBeMadeAreNamedWithTheReason_data();
    void foldersThatCannotBeMadeAreNamedWithTheReason();
    void settingsAndBackupsOfAReadOnlyProgramFolder();
    void unwritableUserFoldersAreReportedWithTheReason_data();
    void unwritableUserFoldersAreReportedWithTheReason();
    void backupNames_data();
    void backupNames();
    void nextBackupRemovesLeftoversOfKilledCopies();
};

// "beside" tells whether the files belong next to the executable. Of the four combinations just
// one says so: a writable folder that is not an installed one.
void UserFilesTest::placeFollowsTheProgramFolder_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("beside");
    QTest::newRow("writable") << int(kWritableFolder) << false << true;
    // The superuser may write anything, but a folder without any write bit is read-only for this program too.
    QTest::newRow("no write bit") << int(kReadOnlyFolder) << false << false;
    // Installed into a prefix that the user (root, say) may write: the files still go to the user's folders.
    QTest::newRow("installed, writable") << int(kWritableFolder) << true << false;
    QTest::newRow("installed, read-only") << int(kReadOnlyFolder) << true << false;
}

void UserFilesTest::placeFollowsTheProgramFolder()
{
    QFETCH(int, permissions);
    QFETCH(bool, installed);
    QFETCH(bool, beside);
    const UserFolders user;
    const ProgramFolder program{QFileDevice::Permissions(permissions), installed};

    QCOMPARE(UserFiles::installed(), installed);
    QCOMPARE(UserFiles::besideExecutable(), beside);
    // Paths alone are compared; nothing has made the user's folders yet. Next to the executable
    // the names are bin/settings.ini and bin/backup, elsewhere both get a "vorsel" folder in
    // between, below config for the settings and below data for the backups.
    QCOMPARE(UserFiles::settingsFile(),
             beside ? program.path() + "/settings.ini" : user.config() + "/vorsel/settings.ini");
    QCOMPARE(UserFiles::backupFolder(), beside ? program.path() + "/backup" : user.data() + "/vorsel/backup");
}

// The XDG rules accept absolute paths alone, so a relative value counts as no value, just as an
// empty one does.
void UserFilesTest::relativeXdgFoldersAreIgnored_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("data");
    QTest::newRow("relative") << "cfg"
                              << "share";
    QTest::newRow("dot-relative") << "./cfg"
                                  << "../share";
    QTest::newRow("empty") << ""
                           << "";
}

void UserFilesTest::relativeXdgFoldersAreIgnored()
{
    QFETCH(QString, config);
    QFETCH(QString, data);
    const UserFolders user(config, data);
    // A read-only program folder is needed here: with a writable one the files would stay beside
    // the executable and the variables would not matter.
    const ProgramFolder program(kReadOnlyFolder);

    // With both variables ignored the defaults below HOME apply, .config for settings and
    // .local/share for data.
    QCOMPARE(UserFiles::settingsFile(), user.home() + "/.config/vorsel/settings.ini");
    QCOMPARE(UserFiles::backupFolder(), user.home() + "/.local/share/vorsel/backup");
}

void UserFilesTest::foldersThatCannotBeMadeAreNamedWithTheReason_data()
{
    QTest::addColumn<QString>("blocked"); // the part of the data folder in the user's way
    QTest::addColumn<int>("blockedMode");
    QTest::addColumn<QString>("named"); // the folder the error names, below the data folder
    QTest::addColumn<QString>("reason");
    // The data folder exists but takes no new entries, so the first folder to be made, vorsel,
    // fails.
    QTest::newRow("data folder not writable")
        << "" << 0555 << "/vorsel" << QString::fromLocal8Bit(std::strerror(EACCES));
    // Here vorsel exists already and the failure moves one level down, to backup.
    QTest::newRow("own folder not writable")
        << "/vorsel" << 0555 << "/vorsel/backup" << QString::fromLocal8Bit(std::strerror(EACCES));
    // Mode 0600 lacks the search bit, so nothing below the folder can be reached, whatever the
    // write bit says.
    QTest::newRow("data folder not searchable")
        << "" << 0600 << "/vorsel" << QString::fromLocal8Bit(std::strerror(EACCES));
    // The mode -1 asks for a plain file named vorsel instead of a folder.
    QTest::newRow("a file in the way") << "/vorsel" << -1 << "/vorsel"
                                       << QString::fromLocal8Bit(std::strerror(ENOTDIR));
}

void UserFilesTest::foldersThatCannotBeMadeAreNamedWithTheReason()
{
    QFETCH(QString, blocked);
    QFETCH(int, blockedMode);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    const UserFolders user;
    const ProgramFolder program(kReadOnlyFolder);
    // The temporary folder is the test's own; the ordinary user must be able to walk into it.
    QVERIFY(QFile::setPermissions(QFileInfo(user.data()).path(), kReadOnlyFolder | QFileDevice::WriteOwner));
    QVERIFY(QDir().mkpath(user.data() + blocked));
    if (blockedMode < 0) {
        // mkpath has made vorsel together with its parent; it is taken away again so that a file
        // can have its name.
        QVERIFY(QDir(user.data()).rmdir("vorsel"));
        QFile file(user.data() + blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(::chmod(QFile::encodeName(user.data() + blocked).constData(), mode_t(blockedMode)) == 0);
    }

    // An exception cannot cross from the child to the parent, so its path and reason are joined
    // into one string; "made" would mean that no error came.
    const QString answer = asOrdinaryUser([] {
        try {
            UserFiles::makeFolders(UserFiles::backupFolder());
            return QStringLiteral("made");
        } catch (const DatabaseError& error) {
            return QString::fromStdString(error.path() + " | " + error.reason());
        }
    });
    ::chmod(QFile::encodeName(user.data() + blocked).constData(), 0755);
    // The mode is put back before this comparison because a failing QCOMPARE returns at once, and
    // the temporary folder could then not be removed.
    QCOMPARE(answer, user.data() + named + " | " + reason);
}

void UserFilesTest::settingsAndBackupsOfAReadOnlyProgramFolder()
{
    const UserFolders user;
    QVERIFY(QDir().mkpath(user.config() + "/vorsel"));
    QFile saved(user.config() + "/vorsel/settings.ini");
    QVERIFY(saved.open(QIODevice::WriteOnly));
    // Backup=1 and Start=0 are what the menu entries are checked against below. The comment line
    // is there to show that a later write keeps what it does not understand.
    saved.write("[Other]\nBackup=1\nStart=0\n; kept\n");
    saved.close();

    MainWindowFixture f;
    // Made after the fixture, so that this override is the one in force when the settings are
    // applied.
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
    // The fixed clock gives the name: 5 March 2011, 09:07:02 becomes "05-03-2011 09-07-02.xml",
    // day first and dashes for the colons.
    QCOMPARE(QDir(user.data() + "/vorsel/backup").entryList(QDir::Files), QStringList("05-03-2011 09-07-02.xml"));

    f.control<QAction>("N24")->trigger();
    writeSettingsFile(f.options(), f.texts(), &f.form());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    const QByteArray written = readAll(user.config() + "/vorsel/settings.ini");
    // The old value and the comment line must still be next to each other after the rewrite.
    QVERIFY2(written.contains("Start=0\n; kept\n"), written.constData());
    QVERIFY2(written.contains("[List of classroom]\nNumber=0\n"), written.constData());
    // Hidden entries are listed too, so a temporary file left in the program folder would also
    // show.
    QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void UserFilesTest::unwritableUserFoldersAreReportedWithTheReason_data()
{
    QTest::addColumn<bool>("settings"); // the settings written at exit; else the backup folder an open asks for
    QTest::newRow("settings") << true;
    QTest::newRow("backups") << false;
}

void UserFilesTest::unwritableUserFoldersAreReportedWithTheReason()
{
    QFETCH(bool, settings);
    const UserFolders user;
    const ProgramFolder program(kReadOnlyFolder);
    QVERIFY(QFile::setPermissions(QFileInfo(user.data()).path(), kReadOnlyFolder | QFileDevice::WriteOwner));
    // The user may not write in their own configuration and data folders; what lies below them is still missing.
    for (const QString& folder : {user.config(), user.data()}) {
        // The folders are made first and closed afterwards; the missing vorsel folder below them
        // is what the child will fail to make.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, kReadOnlyFolder));
    }

    const QString answer = asOrdinaryUser([settings] {
        if (settings) {
            const Options options;
            const Texts texts;
            DialogScript::activate();
            // The failed write shows a box, and the answer queued beforehand closes it. Any other
            // number of boxes comes back as "[n boxes]" and fails the comparison.
            DialogScript::queueAnswer(ResultOk);
            writeSettingsFile(options, texts, nullptr);
            const QList<DialogScript::ShownBox> boxes = DialogScript::shownBoxes();
            return boxes.size() == 1 ? boxes.first().text : QStringLiteral("[%1 boxes]").arg(boxes.size());
        }
        const Texts texts;
        SessionQuestions questions(texts, [] { return nullptr; });
        try {
            questions.backupFolder();
            return QStringLiteral("made");
        } catch (const DatabaseError& error) {
            return QString::fromStdString(error.path() + " | " + error.reason());
        }
    });
    // Write permission returns before the comparison, for the same reason as in the test above: a
    // failure there must not keep the temporary folder from being removed.
    for (const QString& folder : {user.config(), user.data()})
        QFile::setPermissions(folder, kWritableFolder);

    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    // The message names the settings file and then the folder that could not be made. For backups
    // the error names vorsel and not vorsel/backup, since the outermost missing folder fails
    // first.
    const QString expected = settings
        ? ru("Не удалось сохранить настройки в файл %1:\n%2: %3")
              .arg(user.config() + "/vorsel/settings.ini", user.config() + "/vorsel", denied)
        : user.data() + "/vorsel | " + denied;
    QCOMPARE(answer, expected);
}

// A backup name is dd-MM-yyyy hh-mm-ss.xml. The wrong names, apart from "inventory.xml", differ
// from the valid one in a single character, so a check that skips one position or the length lets
// one of them through.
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
    // The name alone decides; no such file exists here.
    QCOMPARE(isBackupName(name.toStdString()), backup);
}

void UserFilesTest::nextBackupRemovesLeftoversOfKilledCopies()
{
    MainWindowFixture f;
    const QString backups = f.path("backup");
    QVERIFY(QDir().mkpath(backups));
    // The content breaks off in the middle of a tag, as in a copy that was killed while writing.
    const auto put = [&](const QString& name) {
        QFile file(backups + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<baza><room1");
    };
    // A temporary copy is a dot, the backup's name, six random characters and the suffix. These
    // two have no lock on them and must go.
    const QStringList leftovers
        = {".01-02-2010 10-00-00.xml.a1B2c3.vorsel-tmp", ".31-12-2010 23-59-59.xml.Zz9yY8.vorsel-tmp"};
    const QString running = ".02-02-2010 10-00-00.xml.Qq1Ww2.vorsel-tmp";
    // What must stay: a finished backup, a temporary file whose inner name is no backup name, an
    // unrelated file, and the copy still being written.
    const QStringList kept = {"01-02-2010 10-00-00.xml", ".other.xml.a1B2c3.vorsel-tmp", "notes.txt", running};
    for (const QString& name : leftovers + kept)
        put(name);
    // A copy being written holds a lock on its temporary file.
    const int held = ::open(QFile::encodeName(backups + "/" + running).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    // The lock belongs to this open file, so the program meets it even though it runs in the same
    // process. It has to last until the database has been opened, because closing the descriptor
    // releases it.
    QCOMPARE(::flock(held, LOCK_EX), 0);

    f->N20Click();
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    f.openDatabase(f.writeFile("db.xml", "<baza/>\n"));
    ::close(held);
    QCOMPARE(f.takeBoxTexts(), QStringList());

    // Both lists are sorted by the same rule, since the order in which QDir lists names may differ
    // from that of QStringList::sort.
    QStringList expected = kept + QStringList("05-03-2011 09-07-02.xml");
    expected.sort();
    QStringList present = QDir(backups).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    QCOMPARE(present, expected);
}

// Uses a QApplication because the fixture shows windows. The path registers the test as
// "user_files/user_files_test".
VORSEL_TEST_MAIN(UserFilesTest)
#include "user_files_test.moc"
