/*
 * Calls InventoryDatabase::save with a callable to run alongside it and checks the outcome for the
 * four pairings of success and failure. Each row edits a loaded tree, saves it to a path that
 * either works or points into a folder that does not exist, and catches what comes out. The checks
 * then cover how often and on which thread the work ran, what it read, which error arrived, and
 * whether tree and file agree.
 */
#include "document/database_error.h"
#include "document/file_version.h"
#include "document/inventory_database.h"
#include "support/document_text.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>
#include <thread>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Both persons start empty, so a "c" read later can come only from the edit made in the test.
const char kDatabase[] = R"(<baza><room1 number="1" name="a" description="" person=""/>)"
                         R"(<room2 number="2" name="b" description="" person=""/></baza>)";

} // namespace

// A save with work alongside it ends as a plain save followed by that work, whichever of the two fails.
class SaveAlongsideTest : public QObject
{
    Q_OBJECT

private slots:
    void endsAsASaveFollowedByTheWork_data();
    void endsAsASaveFollowedByTheWork();
};

void SaveAlongsideTest::endsAsASaveFollowedByTheWork_data()
{
    QTest::addColumn<bool>("workFails");
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("both succeed") << false << false;
    QTest::newRow("the work fails") << true << false;
    QTest::newRow("the save fails") << false << true;
    QTest::newRow("both fail") << true << true;
}

void SaveAlongsideTest::endsAsASaveFollowedByTheWork()
{
    QFETCH(bool, workFails);
    QFETCH(bool, saveFails);
    QTemporaryDir folder;
    // QTemporaryDir creates its own folder but no "missing" below it, which makes the save fail.
    const QString file = folder.filePath(saveFails ? QStringLiteral("missing/db.xml") : QStringLiteral("db.xml"));
    const std::string path = QFile::encodeName(file).toStdString();

    InventoryDatabase database;
    database.loadFromBuffer(kDatabase);
    database.setAttribute(database.room(2), Attribute::Person, "c");
    QVERIFY(database.hasUnsavedChanges());
    const std::string expected = database.serialize();

    int workRuns = 0;
    bool workOnCallingThread = false;
    std::string readAlongside;
    const std::thread::id caller = std::this_thread::get_id();
    const auto work = [&] {
        // Counted first, so that a run that throws is counted too.
        ++workRuns;
        workOnCallingThread = std::this_thread::get_id() == caller;
        readAlongside = InventoryDatabase::attribute(database.room(2), Attribute::Person);
        if (workFails)
            throw std::runtime_error("work failed");
    };

    // Stays default-constructed when save throws, since the assignment is then not reached.
    FileVersion written;
    bool workErrorSeen = false;
    bool saveErrorSeen = false;
    try {
        written = database.save(path, work);
    } catch (const std::runtime_error& error) {
        // DatabaseError is a runtime_error too; the work's own error is the one that must come through.
        workErrorSeen = QByteArray(error.what()) == "work failed";
        saveErrorSeen = dynamic_cast<const DatabaseError*>(&error) != nullptr;
    }

    QCOMPARE(workRuns, 1);
    QVERIFY(workOnCallingThread);
    QCOMPARE(readAlongside, std::string("c"));
    QCOMPARE(workErrorSeen, workFails);
    // With both failing, the work's error is the one that arrives, so true and true expect false
    // here.
    QCOMPARE(saveErrorSeen, saveFails && !workFails);
    // The tree counts as saved exactly when the file holds it.
    QCOMPARE(database.hasUnsavedChanges(), saveFails);
    QCOMPARE(QFile::exists(file), !saveFails);
    if (!saveFails) {
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll().toStdString(), expected);
    }
    // Needs a returned version, so the row where only the work fails is left out although its file
    // exists.
    if (!saveFails && !workFails)
        QCOMPARE(checkOnDisk(written, path).state, DiskState::AsRemembered);
}

VORSEL_TEST_GUILESS_MAIN(SaveAlongsideTest)
#include "save_alongside_test.moc"
