/*
 * Checks starting the program with a database path as argument, first as pure parsing, then
 * through a complete main window. The parsing test feeds argument lists to parseCommandLine and
 * compares the resulting fields. The other two build a MainWindowFixture from a RealStartUp, which
 * carries saved settings, a file name and optional file contents, so that opening happens during
 * construction and the tests inspect what it left behind. The Form5 window must stay hidden
 * whether the open succeeds or fails.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "command_line/command_line.h"
#include "platform/clock.h"
#include "settings/tform5.h"

#include <QAction>
#include <QDir>
#include <QtTest>

using namespace vorsel;
using vorsel::test::MainWindowFixture;
using vorsel::test::RealStartUp;
using vorsel::test::ru;

namespace {

// Rooms out of order, so that the ordering every open ends with shows.
const QByteArray kTwoRooms = "<baza><room1 number=\"20\" name=\"Lab\" description=\"\" person=\"\"/>"
                             "<room2 number=\"10\" name=\"Hall\" description=\"\" person=\"\"/></baza>\n";

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    void readsTheArguments_data();
    void readsTheArguments();
    void databaseOnTheCommandLineOpensInsteadOfTheWelcomeWindow_data();
    void databaseOnTheCommandLineOpensInsteadOfTheWelcomeWindow();
    void databaseThatFailsLeavesNoDatabase_data();
    void databaseThatFailsLeavesNoDatabase();
};

// Each row gives the full argument list, program name first, and the four results expected from
// it. The database column stays empty for help, version and error rows, so a path must not be
// reported along with them.
void CommandLineTest::readsTheArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<bool>("error");

    // Relative names are expected as absolute paths built on the current directory: "db.xml"
    // becomes here + "/db.xml", while "/srv/a b.xml" comes back unchanged, blank included.
    const QString here = QDir::currentPath();
    QTest::newRow("nothing") << QStringList{"vorsel"} << "" << false << false << false;
    QTest::newRow("relative file") << QStringList{"vorsel", "db.xml"} << here + "/db.xml" << false << false << false;
    QTest::newRow("absolute file") << QStringList{"vorsel", "/srv/a b.xml"} << "/srv/a b.xml" << false << false
                                   << false;
    // After "--" an argument is a file even when it starts with a dash, so "-v" here gives a path
    // and leaves version false. The same "-v" without the separator, in the short version row,
    // sets the flag instead.
    QTest::newRow("file named like an option")
        << QStringList{"vorsel", "--", "-v"} << here + "/-v" << false << false << false;
    QTest::newRow("help") << QStringList{"vorsel", "--help"} << "" << true << false << false;
    QTest::newRow("help with Qt's options") << QStringList{"vorsel", "--help-all"} << "" << true << false << false;
    QTest::newRow("short version") << QStringList{"vorsel", "-v"} << "" << false << true << false;
    QTest::newRow("two files") << QStringList{"vorsel", "a.xml", "b.xml"} << "" << false << false << true;
    QTest::newRow("unknown option") << QStringList{"vorsel", "--frobnicate"} << "" << false << false << true;
}

void CommandLineTest::readsTheArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, database);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(bool, error);

    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.database, database);
    QCOMPARE(line.help, help);
    QCOMPARE(line.version, version);
    // Only the presence of an error text is compared, so its wording can change without touching
    // the rows.
    QCOMPARE(!line.error.isEmpty(), error);
}

void CommandLineTest::databaseOnTheCommandLineOpensInsteadOfTheWelcomeWindow_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<QString>("panel0");

    // The settings leave out Start and Autosave, so this row also pins their defaults: both
    // actions must end up checked.
    QTest::newRow("welcome window on, backups on")
        << QByteArray("[Other]\nBackup=1\n") << true << true << ru("Упорядочивание кабинетов по номеру выполнено");
    QTest::newRow("welcome window off, automatic saving off, English")
        << QByteArray("[Other]\nStart=0\nAutosave=0\nLanguage=English\n") << false << false
        << QStringLiteral("Ordering of classrooms under number is executed");
}

void CommandLineTest::databaseOnTheCommandLineOpensInsteadOfTheWelcomeWindow()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, backup);
    QFETCH(bool, autosave);
    QFETCH(QString, panel0);

    // The backup is named after the current time, so the clock has to be fixed before the fixture
    // starts the program.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    MainWindowFixture f{RealStartUp{settings, QStringLiteral("db.xml"), kTwoRooms}};
    QVERIFY(!f.window<TForm5>("Form5")->isVisible());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f->CurrentFileName(), f.path("db.xml"));
    // The file lists room 20 before room 10; the expected list has 10 first because opening orders
    // the rooms.
    QCOMPARE(f.roomLines(), vorsel::test::defaultRoomLines("10,Hall,,|20,Lab,,"));
    QCOMPARE(f.panel(0), panel0);
    // The saved options hold as they would after the welcome window; the start option keeps its saved value.
    QCOMPARE(f.control<QAction>("N9")->isChecked(), autosave);
    QCOMPARE(f.control<QAction>("N20")->isChecked(), backup);
    QCOMPARE(f.control<QAction>("N21")->isChecked(), !settings.contains("Start=0"));
    // The backup is the file as loaded, before the ordering; automatic saving then wrote the ordered rooms.
    const QDir backups(f.path("backup"));
    // The name is the fixed time with the day first and dashes for colons: 5 March 2011, 9:07:02
    // gives "05-03-2011 09-07-02.xml". With backups off the directory must hold no files.
    QCOMPARE(backups.entryList(QDir::Files), backup ? QStringList("05-03-2011 09-07-02.xml") : QStringList());
    // Thirty bytes reach just past number="20", which is enough to show that room 20 still comes
    // first in the backup.
    if (backup)
        QCOMPARE(f.readFile(backups.filePath("05-03-2011 09-07-02.xml")).left(30), kTwoRooms.left(30));
    // In the original text "20" stands before "10", so the comparison turns true only once the
    // ordered rooms have been written back.
    QCOMPARE(f.readFile(f.path("db.xml")).indexOf("\"10\"") < f.readFile(f.path("db.xml")).indexOf("\"20\""), autosave);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void CommandLineTest::databaseThatFailsLeavesNoDatabase_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("contents");
    // With exists false the fixture receives nullopt instead of contents, which keeps a missing
    // file distinct from an empty one.
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("not well-formed") << true << QByteArray("<baza><room1></baza>");
}

void CommandLineTest::databaseThatFailsLeavesNoDatabase()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, contents);
    // The error box comes while the window starts, before a script could answer it: the fixture's guard closes it.
    MainWindowFixture f{RealStartUp{QByteArray("[Other]\nStart=1\n"), QStringLiteral("db.xml"),
                                    exists ? std::optional<QByteArray>(contents) : std::nullopt}};
    // Exactly one box may appear, and it must name the full path of the file that failed.
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(f.path("db.xml")), qPrintable(boxes.first()));
    QVERIFY(!f.window<TForm5>("Form5")->isVisible());
    QVERIFY(f->CurrentFileName().isEmpty());
    QCOMPARE(f.roomLines(), QStringList());
    QVERIFY(f.control<QAction>("N21")->isChecked());
}

VORSEL_TEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
