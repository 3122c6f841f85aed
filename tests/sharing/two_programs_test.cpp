/*
 * Opens one database file in two windows, one inside the test process and one in a helper process,
 * and checks how each reacts to what the other saves. Each test writes its own db.xml, opens it
 * here, then starts a Peer and has it open the same path. Commands travel over the helper's
 * standard input and come back as one answer line each, so a command and its answer must stay
 * paired. Message boxes are collected on both sides, and reading the list empties it.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/list_box.h"
#include "sharing/file_watch.h"

#include <QAction>
#include <QDateTime>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Serves both as the limit for a change to appear and, where nothing may change, as the time to
// wait before checking.
constexpr int kWithinASecond = 1000 + FileWatch::kSettleMs;
// One room without items; the commas separate its four fields, and in longer texts '|' separates
// rooms.
const QString kLoaded = QStringLiteral("101,Class,big,Ivanov");

// The second program: the helper's main window, one command line in, one answer line out.
class Peer
{
public:
    // Blocks until the helper prints its first line. If the start fails, readLine() gives an empty
    // string and ready() stays false, so tests check it before the first command.
    explicit Peer(const QString& appFolder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(vorsel::test::helperProgram("VORSEL_PEER", VORSEL_PEER), {QStringLiteral("window"), appFolder});
        m_process.waitForStarted();
        m_ready = readLine() == QLatin1String("ready");
    }
    // Also runs when a failed check leaves a test early. Closing the channel ends the helper's
    // input, on which it quits by itself; kill is for one that has not ended after 5 seconds.
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }
    bool ready() const { return m_ready; }

    QString ask(const QString& command)
    {
        send(command);
        return readLine();
    }
    // Leaves one answer line unread, which the caller must fetch with readLine() before the next
    // ask(). The newline ends the command for the helper, which reads by lines.
    void send(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_process.waitForBytesWritten(5000);
    }
    QString readLine()
    {
        // The answer comes while the program runs its own event loop; a program that hangs fails the test in time.
        QDeadlineTimer deadline(10000);
        // Ends on a full line, after 10 seconds, or when the process is gone; without a line the
        // result is normally empty, which "boxes" also answers when none were shown. Waiting here
        // does not run this window's event loop, so a reload on this side needs a QTRY check or
        // qWait.
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

class TwoProgramsTest : public QObject
{
    Q_OBJECT

private slots:
    void eachSeesTheOthersChange();
    void unsavedHereAsksAndCancelWritesNothing();
    void savesAtOneMomentMergeWithoutAQuestion();
    void selectionStaysOnItsItemWhenTheOtherDeletesTheLineBefore();
};

void TwoProgramsTest::eachSeesTheOthersChange()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    QTemporaryDir peerFolder;
    Peer peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));
    // It was asked, since this program has the file open.
    QVERIFY(peer.ask(QStringLiteral("boxes")).startsWith(ru("Файл уже открыт")));

    fixture.typeRoomFields({QStringLiteral("202"), QStringLiteral("Hall")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    // Automatic saving is still on, so the click above wrote the file. Each retry sends "rooms"
    // again until the helper has reloaded.
    QTRY_COMPARE_WITH_TIMEOUT(peer.ask(QStringLiteral("rooms")), fixture.roomLines().join(QLatin1Char('|')),
                              kWithinASecond);

    QCOMPARE(peer.ask(QStringLiteral("add-room 303 Lab")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.roomLines().size(), 3, kWithinASecond);
    QCOMPARE(fixture.roomLines().join(QLatin1Char('|')), peer.ask(QStringLiteral("rooms")));
    QCOMPARE(fixture.panel(0), ru("Файл изменён другой программой и загружен заново"));

    // Nobody was asked anything, and the file holds all three rooms.
    QCOMPARE(peer.ask(QStringLiteral("boxes")), QString());
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(databaseDescription(fixture.readFile(path)), databaseDescription(fixture.database()));
    QCOMPARE(fixture.database().roomCount(), 3);
    QCOMPARE(peer.ask(QStringLiteral("quit")), QStringLiteral("ok"));
}

void TwoProgramsTest::unsavedHereAsksAndCancelWritesNothing()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.control<QAction>("N9")->trigger(); // automatic saving off here
    QTemporaryDir peerFolder;
    Peer peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));

    fixture.typeRoomFields({QStringLiteral("202"), QStringLiteral("Hall")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    const QStringList ours = fixture.roomLines();
    // The same room number with other values: the changes clash.
    QCOMPARE(peer.ask(QStringLiteral("add-room 202 Gym")), QStringLiteral("ok"));
    // The helper saves automatically, so its 202 Gym is in the file while 202 Hall exists only in
    // this window.
    const QByteArray theirs = fixture.readFile(path);
    QCOMPARE(fixture.database().roomCount(), 2);
    // That no reload happens cannot be polled for, so the full time has to pass, with events
    // running, before the lines are compared.
    QTest::qWait(kWithinASecond);
    QCOMPARE(fixture.roomLines(), ours);

    DialogScript::queueAnswer(ResultCancel);
    fixture.control<QAction>("N10")->trigger();

    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().contains(path));
    QCOMPARE(fixture.readFile(path), theirs);
    QCOMPARE(fixture.roomLines(), ours);
    // One '|' means two lines: the helper still has 101 and its own 202.
    QCOMPARE(peer.ask(QStringLiteral("rooms")).count(QLatin1Char('|')), 1);
    QCOMPARE(peer.ask(QStringLiteral("quit")), QStringLiteral("ok"));
}

void TwoProgramsTest::savesAtOneMomentMergeWithoutAQuestion()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.control<QAction>("N9")->trigger(); // automatic saving off here
    QTemporaryDir peerFolder;
    Peer peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));
    QCOMPARE(peer.ask(QStringLiteral("autosave off")), QStringLiteral("ok"));
    // Drops the lock question from opening, so that the check at the end sees only boxes from the
    // saves.
    peer.ask(QStringLiteral("boxes"));
    fixture.takeBoxTexts();

    fixture.typeRoomFields({QStringLiteral("202"), QStringLiteral("Hall")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    QCOMPARE(peer.ask(QStringLiteral("add-room 303 Lab")), QStringLiteral("ok"));
    // Both save at one moment.
    const qint64 moment = QDateTime::currentMSecsSinceEpoch() + 300;
    // Sent without waiting for the answer: ask() would block here until the helper had already
    // saved. The 300 ms give the command time to arrive before the moment.
    peer.send(QStringLiteral("at %1 save").arg(moment));
    while (QDateTime::currentMSecsSinceEpoch() < moment)
        QThread::usleep(200);
    fixture.control<QAction>("N10")->trigger();
    // Takes the answer still owed for the save; it also shows that the helper is done before the
    // file is read.
    QCOMPARE(peer.readLine(), QStringLiteral("ok"));

    const QString merged = QStringLiteral("101,Class,big,Ivanov|202,Hall,,|303,Lab,,");
    QCOMPARE(databaseDescription(fixture.readFile(path)), merged);
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(peer.ask(QStringLiteral("boxes")), QString());
}

void TwoProgramsTest::selectionStaysOnItsItemWhenTheOtherDeletesTheLineBefore()
{
    MainWindowFixture fixture;
    const QString items = ru("101,Физика,,Иванов:0101360100,Стол,,;0101360101,Стул,,;0101360102,Шкаф,,");
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(items));
    fixture.openDatabase(path);
    fixture.clickRoom(0);
    fixture.clickItem(1);
    QCOMPARE(fixture.itemFields().value(0), QStringLiteral("0101360101"));
    QTemporaryDir peerFolder;
    Peer peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));

    QCOMPARE(peer.ask(QStringLiteral("delete-item 0 0")), QStringLiteral("ok"));

    QTRY_COMPARE_WITH_TIMEOUT(fixture.itemLines().size(), 2, kWithinASecond);
    // The chosen item moved from row 1 to row 0 when 0101360100 went; an index left at 1 would now
    // select 0101360102.
    QCOMPARE(fixture.control<ListBox>("ListBox2")->itemIndex(), 0);
    QCOMPARE(fixture.itemFields(), (QStringList{QStringLiteral("0101360101"), ru("Стул"), QString(), QString()}));
    // The next apply changes the item the person chose, not the one that came to its place.
    fixture.typeItemFields({QStringLiteral("0101360101"), ru("Стул"), ru("новый"), QString()});
    clickThroughWindow(fixture.control<QPushButton>("Button2"));
    QCOMPARE(databaseDescription(fixture.readFile(path)),
             ru("101,Физика,,Иванов:0101360101,Стул,новый,;0101360102,Шкаф,,"));
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(peer.ask(QStringLiteral("quit")), QStringLiteral("ok"));
}

// The Q_OBJECT class is defined in this source file, so its moc output must be included after it.
VORSEL_TEST_MAIN(TwoProgramsTest)
#include "two_programs_test.moc"
