/*
 * Plays a user's clicks and menu choices against the main window and checks what they leave
 * behind. Each check queues the answers to the coming message boxes, triggers the command, then
 * compares the boxes shown, the tree in memory and the file on disk with what the caller expects.
 * The queue and the record of shown boxes belong to DialogScript and are shared by the whole test,
 * so answers go in before the click and none may be left over afterwards.
 */
#include "support/command_checks.h"

#include "platform/list_box.h"
#include "platform/message_box.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace vorsel::test {

// With no database loaded the tree is an empty string, so two states without a database compare
// equal there. Room fields come before item fields in the one list.
WindowState WindowState::of(MainWindowFixture& fixture)
{
    TForm1& form = fixture.form();
    return {fixture.database().isLoaded() ? QString::fromStdString(fixture.database().serialize()) : QString(),
            fixture.roomLines(),
            fixture.itemLines(),
            fixture.roomFields() + fixture.itemFields(),
            named<ListBox>(&form, "ListBox1")->itemIndex(),
            named<ListBox>(&form, "ListBox2")->itemIndex(),
            fixture.panel(0)};
}

// The tree is compared first, so a changed document is reported ahead of the list and field
// differences that follow from it.
void compareWindowStates(const WindowState& after, const WindowState& before)
{
    QCOMPARE(after.tree, before.tree);
    QCOMPARE(after.roomLines, before.roomLines);
    QCOMPARE(after.itemLines, before.itemLines);
    QCOMPARE(after.fields, before.fields);
    QCOMPARE(after.roomRow, before.roomRow);
    QCOMPARE(after.itemRow, before.itemRow);
    QCOMPARE(after.message, before.message);
}

void queueAnswers(const QList<int>& answers)
{
    for (int answer : answers)
        DialogScript::queueAnswer(answer);
}

void checkRefusal(MainWindowFixture& fixture, QPushButton* button, const QString& fileName, const QList<int>& answers,
                  const QList<int>& buttons, const QStringList& boxes)
{
    fixture.writeFile(fileName, kStale);
    const WindowState before = WindowState::of(fixture);
    // Boxes from earlier in the test stay in the record: if two were there already, the first one
    // of this command is at index 2.
    const int boxesBefore = int(DialogScript::shownBoxes().size());
    queueAnswers(answers);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(fixture.takeBoxTexts(), boxes);
    const auto& shown = DialogScript::shownBoxes();
    // `buttons` may not be longer than the list of boxes that came, because at() needs a valid
    // index.
    for (int i = 0; i < buttons.size(); ++i) {
        const DialogScript::ShownBox& box = shown.at(boxesBefore + i);
        QCOMPARE(int(box.buttons), buttons.at(i));
        // A box with OK alone must be a warning; one with any other set of buttons is a question
        // and must carry the confirmation icon.
        QCOMPARE(box.icon, BoxButtons(buttons.at(i)) == BoxButtons::Ok ? BoxIcon::Warning : BoxIcon::Confirmation);
    }
    // An answer still waiting means that fewer questions came than expected, and it would go to a
    // later box.
    QCOMPARE(DialogScript::pendingAnswers(), 0);

    const WindowState after = WindowState::of(fixture);
    QCOMPARE(fixture.readFile(fixture.path(fileName)), kStale);
    compareWindowStates(after, before);
    // A failed QCOMPARE returns only from compareWindowStates, so the failure has to be looked up
    // here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void checkSavedCommand(MainWindowFixture& fixture, QPushButton* button, const QString& fileName,
                       const QList<int>& answers, const QStringList& questions, const QString& expected)
{
    // The file is the program's own: another program's version in its place would bring the question about it.
    const QByteArray before = fixture.readFile(fixture.path(fileName));
    // Taken before the click, as it decides below whether the file had to change.
    const std::string tree = fixture.database().serialize();
    queueAnswers(answers);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(fixture.takeBoxTexts(), questions);
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(databaseDescription(fixture.database()), expected);
    const QByteArray saved = fixture.readFile(fixture.path(fileName));
    if (fixture.database().serialize() == tree) {
        // A command that changed nothing writes nothing.
        QCOMPARE(saved, before);
        return;
    }
    // The bytes must match the tree exactly.
    QCOMPARE(saved, QByteArray::fromStdString(fixture.database().serialize()));
    QCOMPARE(databaseDescription(saved), expected);
}

void breakSaving(MainWindowFixture& fixture, const QString& file, const QString& breakage)
{
    if (breakage == QLatin1String("folder removed")) {
        QVERIFY(QDir(fixture.path(QStringLiteral("data"))).removeRecursively());
    } else {
        // The file has to exist and go first, since mkdir cannot create a folder under a name
        // already taken.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
    }
}

void checkFailedSave(MainWindowFixture& fixture, QPushButton* button, const QString& file, const QList<int>& answers,
                     const QString& expected)
{
    queueAnswers(answers);
    // Queued after the caller's answers because the error box follows the questions.
    DialogScript::queueAnswer(ResultOk);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(DialogScript::pendingAnswers(), 0);
    const DialogScript::ShownBox& error = DialogScript::shownBoxes().constLast();
    QCOMPARE(error.icon, BoxIcon::Error);
    QVERIFY2(error.text.contains(file), qPrintable(error.text));
    QCOMPARE(databaseDescription(fixture.database()), expected);
    // isFile() is false for a missing path and for a folder, so this holds for both kinds of
    // breakage.
    QVERIFY(!QFileInfo(file).isFile());
}

void checkNeedsOpenDatabase(MainWindowFixture& fixture, const QString& item, bool english)
{
    if (english)
        fixture.switchToEnglish();
    // The marker is set after the language switch, so only the menu command can disturb it.
    fixture.control<QLabel>(QStringLiteral("StatusPanel0"))->setText(QStringLiteral("before"));
    DialogScript::queueAnswer(ResultOk);
    fixture->findChild<QAction*>(item)->trigger();
    QCOMPARE(
        fixture.takeBoxTexts(),
        QStringList(english ? QStringLiteral("Initially open the file") : QString::fromUtf8("Сначала откройте фаил")));
    QCOMPARE(DialogScript::shownBoxes().last().buttons, BoxButtons::Ok);
    QCOMPARE(DialogScript::shownBoxes().last().icon, BoxIcon::Warning);
    QVERIFY(DialogScript::shownFileDialogs().isEmpty());
    QCOMPARE(fixture.panel(0), QStringLiteral("before"));
    QVERIFY(fixture->CurrentFileName().isEmpty());
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

} // namespace vorsel::test
