// Another copy's changes that a save merged in are no steps of this person's: Undo and Redo take back and make again
// this person's own steps around them, and never write the file without them unless the person, asked, says so.

#include "sharing/peer_process.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/resource.h>

using namespace vorsel;
using namespace vorsel::test;

namespace {

constexpr int kReloadTimeoutMs = 10000;

// Presses a shortcut in the main window as a person does.
void press(MainWindowFixture& f, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    QTest::keyClick(&f.form(), Qt::Key(key), modifiers);
}

} // namespace

class UndoAcrossMergesTest : public QObject
{
    Q_OBJECT

private slots:
    void undoKeepsTheRoomAnotherCopyAdded();
    void redoAfterAMergeKeepsTheOtherCopysRoom();
    void undoReplacingAnotherCopysValueAsks_data();
    void undoReplacingAnotherCopysValueAsks();
};

void UndoAcrossMergesTest::undoKeepsTheRoomAnotherCopyAdded()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("101,Class,big,Ivanov")));
    f.openDatabase(path);
    QTemporaryDir peerFolder;
    PeerProcess peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));

    // This copy's save fails: the file may not grow.
    rlimit old{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = rlim_t(f.readFile(path).size());
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    f.typeRoomFields({QStringLiteral("202"), QStringLiteral("Hall")});
    DialogScript::queueAnswer(ResultOk);
    QTest::mouseClick(f.control("Button3"), Qt::LeftButton);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QLatin1String("File too large")), qPrintable(boxes.first()));

    // The other copy adds a room; this copy's next command merges it into the file.
    QCOMPARE(peer.ask(QStringLiteral("add-room 303 Lab")), QStringLiteral("ok"));
    f.typeRoomFields({QStringLiteral("404"), QStringLiteral("Gym")});
    QTest::mouseClick(f.control("Button3"), Qt::LeftButton);
    const QString all = QStringLiteral("101,Class,big,Ivanov|202,Hall,,|303,Lab,,|404,Gym,,");
    QCOMPARE(databaseDescription(f.readFile(path)), all);

    // Each Undo takes back one of this person's rooms and keeps the other copy's in the file; then none is left.
    QAction* undo = f.control<QAction>("N37");
    const QStringList afterUndos{QStringLiteral("101,Class,big,Ivanov|202,Hall,,|303,Lab,,"),
                                 QStringLiteral("101,Class,big,Ivanov|303,Lab,,")};
    for (const QString& expected : afterUndos) {
        QVERIFY(undo->isEnabled());
        QVERIFY2(!undo->text().contains(ru("слияни")), qPrintable(undo->text()));
        press(f, Qt::Key_Z);
        QCOMPARE(databaseDescription(f.readFile(path)), expected);
        QCOMPARE(databaseDescription(f.database()), expected);
    }
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), ru("&Отменить"));
    // The other copy, reloading, still has its room.
    QTRY_COMPARE_WITH_TIMEOUT(peer.ask(QStringLiteral("rooms")), f.roomLines().join(QLatin1Char('|')),
                              kReloadTimeoutMs);

    // Redo makes this person's rooms again, beside the other copy's.
    press(f, Qt::Key_Y);
    press(f, Qt::Key_Y);
    QCOMPARE(databaseDescription(f.readFile(path)), all);
    QVERIFY(!f.control<QAction>("N38")->isEnabled());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
    QVERIFY(peer.quit());
}

void UndoAcrossMergesTest::redoAfterAMergeKeepsTheOtherCopysRoom()
{
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"), databaseText(QStringLiteral("101,Class,big,Ivanov")));
    f.openDatabase(path);
    QTemporaryDir peerFolder;
    PeerProcess peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));
    f.control<QAction>("N9")->trigger(); // automatic saving off here

    // A room added and taken back here; meanwhile the other copy adds one, which this copy's save merges.
    f.typeRoomFields({QStringLiteral("202"), QStringLiteral("Hall")});
    QTest::mouseClick(f.control("Button3"), Qt::LeftButton);
    press(f, Qt::Key_Z);
    QCOMPARE(peer.ask(QStringLiteral("add-room 303 Lab")), QStringLiteral("ok"));
    f.trigger(QStringLiteral("N10"));
    QCOMPARE(databaseDescription(f.readFile(path)), QStringLiteral("101,Class,big,Ivanov|303,Lab,,"));

    // The room taken back comes again beside the other copy's, which no undo takes back.
    QVERIFY(f.control<QAction>("N38")->isEnabled());
    press(f, Qt::Key_Y);
    f.trigger(QStringLiteral("N10"));
    QCOMPARE(databaseDescription(f.readFile(path)), QStringLiteral("101,Class,big,Ivanov|202,Hall,,|303,Lab,,"));
    press(f, Qt::Key_Z);
    f.trigger(QStringLiteral("N10"));
    QCOMPARE(databaseDescription(f.readFile(path)), QStringLiteral("101,Class,big,Ivanov|303,Lab,,"));
    QVERIFY(!f.control<QAction>("N37")->isEnabled());
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
    QVERIFY(peer.quit());
}

void UndoAcrossMergesTest::undoReplacingAnotherCopysValueAsks_data()
{
    QTest::addColumn<QString>("otherCopy"); // what the other copy does to the item after this person changed it
    QTest::addColumn<QString>("merged"); // the file after this copy's save merged it
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("box"); // how the box begins
    QTest::addColumn<QString>("file"); // the file after the second undo
    QTest::addColumn<bool>("stillUndoable");

    const QString changed = QStringLiteral("101,Hall,big,Ivanov:7,Table,ash,Petrov");
    const QString question = ru("Отменить «изменение элемента 7»?");
    // Cancel, the default, leaves the other copy's value; Yes puts this person's earlier value back, and keeps the
    // other copy's change of the room.
    QTest::newRow("the same value changed, cancel")
        << QStringLiteral("change-item 0 0 3 ash") << changed << int(ResultCancel) << question << changed << true;
    QTest::newRow("the same value changed, yes")
        << QStringLiteral("change-item 0 0 3 ash") << changed << int(ResultYes) << question
        << QStringLiteral("101,Hall,big,Ivanov:7,Table,oak,Petrov") << false;
    // The item the step changed is gone in the other copy: taking the step back would bring it back, so it is not.
    QTest::newRow("the item deleted") << QStringLiteral("delete-item 0 0") << QStringLiteral("101,Hall,big,Ivanov")
                                      << int(ResultOk) << ru("«изменение элемента 7» нельзя отменить")
                                      << QStringLiteral("101,Hall,big,Ivanov") << true;
}

void UndoAcrossMergesTest::undoReplacingAnotherCopysValueAsks()
{
    QFETCH(QString, otherCopy);
    QFETCH(QString, merged);
    QFETCH(int, answer);
    QFETCH(QString, box);
    QFETCH(QString, file);
    QFETCH(bool, stillUndoable);
    MainWindowFixture f;
    const QString path = f.writeFile(QStringLiteral("db.xml"),
                                     databaseText(QStringLiteral("101,Class,big,Ivanov:7,Table,oak,Petrov")));
    f.openDatabase(path);
    QTemporaryDir peerFolder;
    PeerProcess peer(peerFolder.path());
    QVERIFY(peer.ready());
    QCOMPARE(peer.ask(QStringLiteral("open ") + path), QStringLiteral("ok"));
    f.control<QAction>("N9")->trigger(); // automatic saving off here: changes wait for the save

    // This person changes the description; the other copy the room's name; the save merges the two.
    f.clickRoom(0);
    f.clickItem(0);
    typeText(f.control<QLineEdit>("Edit7"), QStringLiteral("beech"));
    QTest::mouseClick(f.control("Button2"), Qt::LeftButton);
    QCOMPARE(peer.ask(QStringLiteral("change-room 0 2 Hall")), QStringLiteral("ok"));
    f.trigger(QStringLiteral("N10"));
    QTRY_COMPARE_WITH_TIMEOUT(peer.ask(QStringLiteral("items 0")), QStringLiteral("7 Table (beech)"), kReloadTimeoutMs);
    // Then a room here, not saved yet, while the other copy changes or deletes the same item.
    f.typeRoomFields({QStringLiteral("202"), QStringLiteral("Gym")});
    QTest::mouseClick(f.control("Button3"), Qt::LeftButton);
    QCOMPARE(peer.ask(otherCopy), QStringLiteral("ok"));
    f.trigger(QStringLiteral("N10"));
    const QString withRoom = merged + QStringLiteral("|202,Gym,,");
    QCOMPARE(databaseDescription(f.readFile(path)), withRoom);
    f.control<QAction>("N9")->trigger(); // every undo writes the file from now on
    f.takeBoxTexts();

    press(f, Qt::Key_Z);
    QCOMPARE(databaseDescription(f.readFile(path)), merged);
    QCOMPARE(f.takeBoxTexts(), QStringList());

    // Taking back the description clashes with what the other copy did since: the box names the clash.
    DialogScript::queueAnswer(answer);
    press(f, Qt::Key_Z);
    const QStringList boxes = f.takeBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(box), qPrintable(boxes.first()));
    if (answer != ResultOk) {
        QVERIFY2(boxes.first().contains(ru("в этой версии «oak», в другой «ash»")), qPrintable(boxes.first()));
        QCOMPARE(DialogScript::shownBoxes().last().defaultAnswer, int(ResultCancel));
    }
    QCOMPARE(databaseDescription(f.readFile(path)), file);
    QCOMPARE(databaseDescription(f.database()), file);
    QCOMPARE(f.control<QAction>("N37")->isEnabled(), stillUndoable);
    QCOMPARE(f.unexpectedDialogs(), 0);
    QVERIFY(peer.quit());
}

VORSEL_TEST_MAIN(UndoAcrossMergesTest)
#include "undo_across_merges_test.moc"
