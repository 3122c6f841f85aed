/*
 * Runs two copies of the program on one database and lets both add a room at the same moment,
 * round after round. Each copy saves its own room, so a save that ignored the other's would lose
 * one; the test reads the file after every round and looks for all rooms added so far. Commands
 * and answers go line by line through PeerProcess, and an answer must be read before the next
 * command is asked, or the answers shift.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "sharing/peer_process.h"

#include <QDateTime>
#include <QtTest>

#include <memory>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// A database of `rooms` rooms with `items` items each, about 120 bytes an item.
QByteArray databaseOfSize(int rooms, int items)
{
    // Item numbers run on through all rooms and are padded to ten digits, while element names
    // start again in each room: with 100 items a room, the second room's object1 has number
    // 0000000101.
    QByteArray text = "<baza>";
    int number = 0;
    for (int k = 1; k <= rooms; ++k) {
        text += "<room" + QByteArray::number(k) + " number=\"" + QByteArray::number(k) + "\" name=\"Кабинет\" "
            + "description=\"\" person=\"Иванов И. И.\">";
        for (int j = 1; j <= items; ++j) {
            text += "<object" + QByteArray::number(j) + " number=\""
                + QByteArray::number(++number).rightJustified(10, '0')
                + "\" name=\"Стол письменный\" description=\"дубовый, 120 см\" person=\"Иванов И. И.\"/>";
        }
        text += "</room" + QByteArray::number(k) + ">";
    }
    return text + "</baza>";
}

int rounds(int fallback)
{
    // An unset, non-numeric or zero variable reads as 0 and, like a negative one, gives the
    // fallback. A positive value replaces the count of both rows.
    const int fromEnvironment = qEnvironmentVariableIntValue("VORSEL_SIMULTANEOUS_ROUNDS");
    return fromEnvironment > 0 ? fromEnvironment : fallback;
}

} // namespace

class SimultaneousSavesTest : public QObject
{
    Q_OBJECT

private slots:
    void roomsAddedAtOnce_data();
    void roomsAddedAtOnce();
};

void SimultaneousSavesTest::roomsAddedAtOnce_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("rounds");
    QTest::newRow("small file") << databaseText(QStringLiteral("101,Class,big,Ivanov")) << rounds(20);
    // 1000 rooms of 100 items at about 120 bytes make the 12 MB; the longer reading and writing
    // gives the saves more time to overlap.
    QTest::newRow("12 MB file") << databaseOfSize(1000, 100) << rounds(8);
}

void SimultaneousSavesTest::roomsAddedAtOnce()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, rounds);
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("db.xml"));
    {
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QTemporaryDir appFolders[2];
    PeerProcess a(appFolders[0].path());
    PeerProcess b(appFolders[1].path());
    QVERIFY(a.ready() && b.ready());
    QCOMPARE(a.ask(QStringLiteral("open ") + database), QStringLiteral("ok"));
    QCOMPARE(b.ask(QStringLiteral("open ") + database), QStringLiteral("ok"));
    // Takes away the boxes from opening, among them the one telling the second copy that the file
    // is already open, so that later answers cover the rounds alone.
    a.ask(QStringLiteral("boxes"));
    b.ask(QStringLiteral("boxes"));

    for (int round = 1; round <= rounds; ++round) {
        // Both clicks reach their windows at the same moment; each saves as soon as its room is added.
        const qint64 moment = QDateTime::currentMSecsSinceEpoch() + 200;
        // The moment lies 200 ms ahead so that both commands can arrive before it. send() is used
        // here because ask() would wait for A's answer before B was told anything.
        a.send(QStringLiteral("at %1 add-room A%2 Alpha").arg(moment).arg(round));
        b.send(QStringLiteral("at %1 add-room B%2 Beta").arg(moment).arg(round));
        QCOMPARE(a.readLine(), QStringLiteral("ok"));
        QCOMPARE(b.readLine(), QStringLiteral("ok"));

        // The rooms of different numbers merge: nobody is asked, and the file holds every room added so far.
        QCOMPARE(a.ask(QStringLiteral("boxes")), QString());
        QCOMPARE(b.ask(QStringLiteral("boxes")), QString());
        QFile file(database);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Earlier rounds are checked again, since a save from a stale tree could drop an old room:
        // round 3 looks for A1, B1, A2, B2, A3 and B3.
        for (int earlier = 1; earlier <= round; ++earlier) {
            for (const char* copy : {"A", "B"}) {
                const QByteArray number = "number=\"" + QByteArray(copy) + QByteArray::number(earlier) + "\"";
                QVERIFY2(saved.contains(number),
                         qPrintable(QStringLiteral("round %1: %2 lost").arg(round).arg(QString::fromLatin1(number))));
            }
        }
    }
    // Both copies end before the folder is listed, because the open database's own lock file goes
    // only when its maker closes or ends.
    QVERIFY(a.quit());
    QVERIFY(b.quit());
    // A save's lock file stays beside the database; nothing else is left.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".db.xml.vorsel-save"), QStringLiteral("db.xml")}));
}

VORSEL_TEST_GUILESS_MAIN(SimultaneousSavesTest)
#include "simultaneous_saves_test.moc"
