// The program itself, run offscreen on a database in a folder of its own and stopped by SIGTERM, SIGHUP or SIGINT:
// it leaves as its window's close does, and changes it could not save are kept in a recovery copy.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Rooms out of order: opening orders them by number, which is a change of the tree that only a save writes.
const QString kRooms = QStringLiteral("102,Chemistry,,Ivanov:7,Desk,,|101,Physics,,Petrov:8,Chair,,");
const QString kOrderedRooms = QStringLiteral("101,Physics,,Petrov:8,Chair,,|102,Chemistry,,Ivanov:7,Desk,,");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

} // namespace

class QuitSignalsTest : public QObject
{
    Q_OBJECT
private slots:
    void signalClosesAsTheWindowDoes_data();
    void signalClosesAsTheWindowDoes();
};

void QuitSignalsTest::signalClosesAsTheWindowDoes_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<bool>("settingsWritable");
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}}) {
        QTest::addRow("%s, automatic saving off", name) << signal << 1 << false << true;
        QTest::addRow("%s, automatic saving on", name) << signal << 1 << true << true;
    }
    QTest::newRow("SIGTERM three times, automatic saving off") << int(SIGTERM) << 3 << false << true;
    // The error box about the settings comes up while the program closes, and must not wait for an answer. A folder
    // in place of the file is read as no settings at all: automatic saving stays on.
    QTest::newRow("SIGTERM, settings.ini cannot be written") << int(SIGTERM) << 1 << true << false;
}

void QuitSignalsTest::signalClosesAsTheWindowDoes()
{
    QFETCH(int, signal);
    QFETCH(int, count);
    QFETCH(bool, autoSave);
    QFETCH(bool, settingsWritable);
    // Inside the build folder, so that the program can be linked there rather than copied: a copy of the program
    // keeps settings.ini and its backup folder beside itself, here in this folder alone.
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/quit-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("vorsel"));
    const QString built = vorsel::test::helperProgram("VORSEL_PROGRAM", VORSEL_PROGRAM);
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) != 0)
        QVERIFY(QFile::copy(built, program));
    const QString database = dir.filePath(QStringLiteral("school.xml"));
    QVERIFY(writeAll(database, databaseText(kRooms)));
    const QByteArray before = readAll(database);
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    if (settingsWritable)
        QVERIFY(writeAll(settings, autoSave ? "[Other]\nAutosave=1\n" : "[Other]\nAutosave=0\n"));
    else
        QVERIFY(QDir().mkpath(settings + QStringLiteral("/sub")));
    const QString lock = dir.filePath(QStringLiteral(".school.xml.vorsel-lock"));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    child.start(program, {database});
    QVERIFY(child.waitForStarted());
    // The lock stands once the database is open, and the program answers signals from before it opens anything.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lock), 30000);
    QCOMPARE(child.state(), QProcess::Running);
    for (int i = 0; i < count; ++i)
        QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QVERIFY(!QFileInfo::exists(lock));
    if (settingsWritable) {
        // Written through the exit's own steps, with every option, not only the one it was started with.
        QVERIFY2(readAll(settings).contains("Language="), readAll(settings).constData());
        QVERIFY(readAll(settings).contains(autoSave ? "Autosave=1" : "Autosave=0"));
    }

    const QDir backup(dir.filePath(QStringLiteral("backup")));
    const QStringList copies = backup.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QString note = dir.filePath(QStringLiteral("recovery-copies.txt"));
    if (autoSave) {
        // Everything was saved as it happened: nothing to recover, and nothing told at the next start.
        QCOMPARE(databaseDescription(readAll(database)), kOrderedRooms);
        QCOMPARE(copies, QStringList());
        QVERIFY(!QFileInfo::exists(note));
        return;
    }
    QCOMPARE(readAll(database), before);
    QCOMPARE(copies.size(), 1);
    const QRegularExpression name(QStringLiteral("^school recovery \\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d\\d\\.xml$"));
    QVERIFY2(name.match(copies.first()).hasMatch(), qPrintable(copies.first()));
    QCOMPARE(databaseDescription(readAll(backup.filePath(copies.first()))), kOrderedRooms);
    QCOMPARE(QString::fromUtf8(readAll(note)), backup.filePath(copies.first()) + QLatin1Char('\n'));
}

VORSEL_TEST_MAIN(QuitSignalsTest)
#include "quit_signals_test.moc"
