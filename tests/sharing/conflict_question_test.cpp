/*
 * Checks what a save does when the database file on disk is no longer the one that was opened,
 * driving the main window through a fixture. The saving tests open a file, add a room through the
 * window, and replace, remove or rename the file behind the program's back; then a save runs, by
 * command or by itself after the change. They compare the boxes shown, the file, the tree in
 * memory and the lists on screen. Versions are short text descriptions, so a whole database
 * compares as one string. Box answers wait in a queue and must be put there before the action that
 * raises the box.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/clock.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSaveFile>
#include <QtTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// A description lists rooms separated by '|', each as four fields separated by commas, the number
// first. This is the common starting point: both the program's version and the one put on disk
// grow from it, which is what lets a save tell who added what.
const QString kLoaded = QStringLiteral("101,Class,big,Ivanov");
const QString kOurs = QStringLiteral("101,Class,big,Ivanov|202,Hall,long,Petrov");
// The other copy added a room of the same number as ours, with other values: a conflict.
const QString kTheirs = QStringLiteral("101,Class,big,Ivanov|202,Gym,new,Sidorov");
// The other copy added another room: nothing clashes.
const QString kOtherRoom = QStringLiteral("101,Class,big,Ivanov|303,Lab,new,Sidorov");
// The name follows from the clock the tests fix: db.xml saved aside on 5 March 2011 at 09:07:02
// gives "db", then day-month-year, then the time with dashes.
const QString kBackup = QStringLiteral("db 05-03-2011 09-07-02.xml");

// Stands in for a save by another copy of the program. QSaveFile writes a temporary file and
// renames it over the path in commit(), so the path goes from one whole version to the next and
// ends up naming a different file than the one that was opened.
void replaceByRename(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    QVERIFY(file.commit());
}

// A folder that does not exist lists as empty, so comparing with an empty list also holds when no
// backup folder was ever made.
QStringList backupFiles(MainWindowFixture& fixture)
{
    return QDir(fixture.path(QStringLiteral("backup"))).entryList(QDir::Files);
}

} // namespace

class ConflictQuestionTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void automaticSaveAsksAndCancelEndsTheCommand();
    void changesThatDoNotClashAreMerged();
    void mergeWithinACommandIsNoStepOfItsOwn();
    void conflictCopiesOfOneSecondKeepEachOther();
    void savedAgainWithoutQuestion_data();
    void savedAgainWithoutQuestion();
};

// Each row gives the answer and the state it must lead to. Yes leaves our version on disk and in
// the tree with theirs in the backup, No the reverse; without a choice the two stay apart, theirs
// on disk and ours in the tree, and there is no copy.
void ConflictQuestionTest::answers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("backup"); // empty: no backup copy
    QTest::addColumn<bool>("english");
    QTest::newRow("Yes keeps the other version and writes this one over it")
        << int(ResultYes) << kOurs << kOurs << kTheirs << false;
    QTest::newRow("No keeps this version and opens the other") << int(ResultNo) << kTheirs << kTheirs << kOurs << false;
    QTest::newRow("Cancel writes nothing") << int(ResultCancel) << kTheirs << kOurs << QString() << false;
    // ResultAll is none of the three answers the box offers, and it must lead to the same state as
    // Cancel.
    QTest::newRow("closing the box writes nothing") << int(ResultAll) << kTheirs << kOurs << QString() << false;
    QTest::newRow("in English, Yes") << int(ResultYes) << kOurs << kOurs << kTheirs << true;
    QTest::newRow("in English, No") << int(ResultNo) << kTheirs << kTheirs << kOurs << true;
}

// Makes one conflict and follows each answer to its end. Both sides add room 202 to the loaded
// file, ours as Hall and theirs as Gym, so neither can be taken without losing the other, and the
// save has to ask.
void ConflictQuestionTest::answers()
{
    QFETCH(int, answer);
    QFETCH(QString, onDisk);
    QFETCH(QString, tree);
    QFETCH(QString, backup);
    QFETCH(bool, english);
    MainWindowFixture fixture;
    // The backup name carries the time to the second, so the clock must stand still for kBackup to
    // match.
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    // With automatic saving on, the click that adds the room would already write the file, before
    // the other version is put in its place.
    fixture.control<QAction>("N9")->trigger(); // automatic saving off
    if (english)
        fixture.switchToEnglish();
    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    replaceByRename(path, databaseText(kTheirs));
    const QString panelBefore = fixture.panel(0);
    // Empties the list of box texts, so that the count further down covers the boxes of this save
    // alone.
    fixture.takeBoxTexts();

    DialogScript::queueAnswer(answer);
    // When a copy is made, a second box tells where it went and needs its own answer. Cancel
    // brings no such box, so nothing more is queued for it.
    if (!backup.isEmpty())
        DialogScript::queueAnswer(ResultOk);
    fixture.control<QAction>("N10")->trigger();
    QCoreApplication::processEvents();

    const QStringList boxes = fixture.takeBoxTexts();
    QCOMPARE(boxes.size(), backup.isEmpty() ? 1 : 2);
    QVERIFY2(boxes.first().contains(QDir::toNativeSeparators(path)), qPrintable(boxes.first()));
    QVERIFY(boxes.first().startsWith(english ? QStringLiteral("The file") : ru("Файл")));
    // The clash is named with both values.
    QVERIFY2(boxes.first().contains(QStringLiteral("Hall")) && boxes.first().contains(QStringLiteral("Gym")),
             qPrintable(boxes.first()));
    // The script's list of shown boxes can hold earlier ones, so the question is counted from the
    // end: with 5 boxes shown in all and 2 from this save, it is the one at index 3, and the
    // notice is at index 4.
    const DialogScript::ShownBox& question
        = DialogScript::shownBoxes().at(DialogScript::shownBoxes().size() - boxes.size());
    QCOMPARE(question.buttons, BoxButtons::YesNoCancel);
    // Accepting the box without reading it must neither overwrite the other version nor drop this
    // one, hence Cancel as the default.
    QCOMPARE(question.defaultAnswer, int(ResultCancel));
    QCOMPARE(databaseDescription(fixture.readFile(path)), onDisk);
    QCOMPARE(databaseDescription(fixture.database()), tree);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(tree));
    if (backup.isEmpty()) {
        QCOMPARE(backupFiles(fixture), QStringList());
        // A cancelled save must not leave a message claiming that something was saved or kept.
        QCOMPARE(fixture.panel(0), panelBefore);
    } else {
        const QString copy = fixture.path(QStringLiteral("backup/") + kBackup);
        QCOMPARE(backupFiles(fixture), QStringList{kBackup});
        QCOMPARE(databaseDescription(fixture.readFile(copy)), backup);
        // The box that follows and the status bar say where the copy went, and which version it holds.
        const QString told
            = (answer == ResultYes ? (english ? QStringLiteral("The other version was kept as a copy: %1")
                                              : ru("Другая версия сохранена копией: %1"))
                                   : (english ? QStringLiteral("This version was kept as a copy: %1")
                                              : ru("Эта версия сохранена копией: %1")))
                  .arg(QDir::toNativeSeparators(copy));
        QCOMPARE(boxes.last(), told);
        QCOMPARE(fixture.panel(0), told);
    }

    // Whatever the answer, the next save finds the file as this program last knew it or asks again; after Yes or
    // No it writes without a question.
    if (answer == ResultYes || answer == ResultNo) {
        // After Yes the program must know its own written file, and after No the one it opened, as
        // the latest version. If either were still compared with the file first loaded, this save
        // would ask again.
        fixture.control<QAction>("N10")->trigger();
        QCOMPARE(fixture.takeBoxTexts(), QStringList());
        QCOMPARE(databaseDescription(fixture.readFile(path)), tree);
    }
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

// Room 202 is new only here and room 303 only on disk, while 101 is the same on both sides, so the
// save can take all three without asking. The merged result must reach the file, the tree and the
// room list alike.
void ConflictQuestionTest::changesThatDoNotClashAreMerged()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    fixture.control<QAction>("N9")->trigger(); // automatic saving off
    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    // Taken after the room was added and before the save, so that an equal count later shows the
    // merge added no step.
    const std::size_t stepsBefore = fixture.session().undoCount();
    replaceByRename(path, databaseText(kOtherRoom));
    fixture.takeBoxTexts();

    fixture.control<QAction>("N10")->trigger();
    QCoreApplication::processEvents();

    const QString merged = QStringLiteral("101,Class,big,Ivanov|202,Hall,long,Petrov|303,Lab,new,Sidorov");
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(databaseDescription(fixture.readFile(path)), merged);
    QCOMPARE(databaseDescription(fixture.database()), merged);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(merged));
    QCOMPARE(fixture.panel(0), ru("Изменения другой копии программы объединены с этими и сохранены"));
    QCOMPARE(backupFiles(fixture), QStringList());
    // The merge is no step of this person's: undo takes back this copy's own change and keeps the other's.
    QCOMPARE(fixture.session().undoCount(), stepsBefore);
    QCOMPARE(int(fixture.session().undoLabel()->kind), int(StepLabel::Kind::AddRoom));
    // Undo has to work on the merged tree. Putting back a picture of the tree from before the room
    // was added would lose 303 as well; instead only 202 goes, and redo brings it back beside 303.
    fixture.session().undo();
    QCOMPARE(databaseDescription(fixture.database()), kOtherRoom);
    QVERIFY(!fixture.session().canUndo());
    fixture.session().redo();
    QCOMPARE(databaseDescription(fixture.database()), merged);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

// The same merge, but with automatic saving left on, so that it happens inside the command that
// adds the room and not in a later save. The step being recorded must then contain the room and
// leave out what the merge brought in.
void ConflictQuestionTest::mergeWithinACommandIsNoStepOfItsOwn()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    // Changed before the window could notice it: the automatic save of the next command merges it.
    replaceByRename(path, databaseText(kOtherRoom));
    const std::size_t stepsBefore = fixture.session().undoCount();

    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));
    QCoreApplication::processEvents();

    const QString merged = QStringLiteral("101,Class,big,Ivanov|202,Hall,long,Petrov|303,Lab,new,Sidorov");
    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(databaseDescription(fixture.readFile(path)), merged);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(merged));
    QCOMPARE(fixture.panel(0), ru("Изменения другой копии программы объединены с этими и сохранены"));
    // The room added is the one step; the merge within it is none: taking the step back keeps the other's room,
    // in the tree and in the file.
    QCOMPARE(fixture.session().undoCount(), stepsBefore + 1);
    QCOMPARE(int(fixture.session().undoLabel()->kind), int(StepLabel::Kind::AddRoom));
    fixture.session().undo();
    QCOMPARE(databaseDescription(fixture.database()), kOtherRoom);
    // The undo is saved by itself too, and that save must not drop the other copy's room from the
    // file.
    QCOMPARE(databaseDescription(fixture.readFile(path)), kOtherRoom);
    QVERIFY(!fixture.session().canUndo());
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

// Only the last suffix is taken off the name: school.v2.xml gives "school.v2", not "school".
// Asking for the path does not reserve it, so the second call gets " (2)" only because a file of
// the first name was written in between.
void ConflictQuestionTest::conflictCopiesOfOneSecondKeepEachOther()
{
    MainWindowFixture fixture;
    Clock::setFixed(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
    const QString path = fixture.writeFile(QStringLiteral("school.v2.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    const QString first
        = QDir(fixture.path(QStringLiteral("backup"))).filePath(QStringLiteral("school.v2 05-03-2011 09-07-02.xml"));
    QCOMPARE(QString::fromStdString(fixture.session().conflictCopyPath()), first);
    fixture.writeFile(QStringLiteral("backup/school.v2 05-03-2011 09-07-02.xml"), databaseText(kLoaded));
    QCOMPARE(QString::fromStdString(fixture.session().conflictCopyPath()),
             fixture.path(QStringLiteral("backup/school.v2 05-03-2011 09-07-02 (2).xml")));
}

// The save here is started by the program, not the user. Cancel stops the save and what would come
// after it, but does not take back the change: room 202 stays in the tree and the list while the
// file keeps the other version.
void ConflictQuestionTest::automaticSaveAsksAndCancelEndsTheCommand()
{
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    const QString panelBefore = fixture.panel(0);
    // Changed before the window could notice it: the save that follows a change finds it.
    replaceByRename(path, databaseText(kTheirs));

    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    // Queued before the click, because the click itself leads to the save and its question.
    DialogScript::queueAnswer(ResultCancel);
    clickThroughWindow(fixture.control<QPushButton>("Button3"));

    // One question, no error box, and not a second question from the ordering that would follow the save.
    QCOMPARE(fixture.takeBoxTexts().size(), 1);
    QCOMPARE(databaseDescription(fixture.readFile(path)), kTheirs);
    QCOMPARE(databaseDescription(fixture.database()), kOurs);
    QCOMPARE(fixture.roomLines(), defaultRoomLines(kOurs));
    QCOMPARE(fixture.panel(0), panelBefore);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void ConflictQuestionTest::savedAgainWithoutQuestion_data()
{
    QTest::addColumn<bool>("renamedAway");
    QTest::newRow("removed") << false;
    QTest::newRow("renamed away") << true;
}

// With nothing left under the name there is no other version to clash with, so the automatic save
// writes the file anew and shows no box.
void ConflictQuestionTest::savedAgainWithoutQuestion()
{
    QFETCH(bool, renamedAway);
    MainWindowFixture fixture;
    const QString path = fixture.writeFile(QStringLiteral("db.xml"), databaseText(kLoaded));
    fixture.openDatabase(path);
    if (renamedAway)
        QVERIFY(QFile::rename(path, fixture.path(QStringLiteral("moved.xml"))));
    else
        QVERIFY(QFile::remove(path));

    fixture.typeRoomFields(
        {QStringLiteral("202"), QStringLiteral("Hall"), QStringLiteral("long"), QStringLiteral("Petrov")});
    clickThroughWindow(fixture.control<QPushButton>("Button3"));

    QCOMPARE(fixture.takeBoxTexts(), QStringList());
    QCOMPARE(databaseDescription(fixture.readFile(path)), kOurs);
    // The save must go by the path and not follow the file it once opened: the moved file still
    // holds only room 101, without the added 202.
    if (renamedAway)
        QCOMPARE(databaseDescription(fixture.readFile(fixture.path(QStringLiteral("moved.xml")))), kLoaded);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(ConflictQuestionTest)
#include "conflict_question_test.moc"
