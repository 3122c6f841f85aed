// Changing and deleting a found item from the search window, through the real windows: the guards and questions in
// both languages, what the tree, the saved file, the hit list, the fields and the main window show afterwards, and
// which double-clicks open the move window.

#include "support/command_checks.h"
#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "move/tform3.h"
#include "platform/list_box.h"
#include "search/tform4.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kDatabaseName = QStringLiteral("found.xml");

// In the order opening and a click on room 1 leave it: rooms and items by number. Inventory number 12 is carried
// twice, as a file edited by other means may have it.
const QString kItems = ru("101,Кабинет,,Иванов:11,Стол,дуб,Смирнов;12,Стул,,;A7,Шкаф,,"
                          "|102,Склад,,:12,Полка,,;21,Лампа,,");

// Unscoped, so that a value goes into the int data columns and back without a metatype of its own;
// buttonOf() takes anything but Apply for Delete.
enum Command { Apply, Delete };

struct Start
{
    // From 1 to 4, since prepare() uses it less one as an index into the menu entries: 1 searches
    // numbers, 2 names, 3 descriptions and 4 persons.
    int searchMode;
    QString query;
    int hitRow; // clicked before the command, -1 for none
    QStringList fields; // typed into Edit5-Edit8 after the click; an empty list types nothing
};

// Opens the database, clicks room 1 in the main window, opens the search window and does `start`.
void prepare(MainWindowFixture& fixture, const Start& start, bool english)
{
    fixture.openDatabase(fixture.writeFile(kDatabaseName, databaseText(kItems)));
    if (english)
        fixture.switchToEnglish();
    // The room has to be clicked before the search window opens, because opening that window
    // disables the main one. command() later checks that this room is still the one shown.
    fixture.clickRoom(0);
    QAction* const entries[] = {fixture.control<QAction>("N6"), fixture.control<QAction>("N7"),
                                fixture.control<QAction>("N15"), fixture.control<QAction>("N19")};
    openSearch(fixture, entries[start.searchMode - 1]);
    // A failed check inside a helper leaves only the helper, so the failure has to be asked for
    // here; callers of prepare() do the same.
    if (QTest::currentTestFailed())
        return;
    TForm4& window = *fixture.window<TForm4>("Form4");
    search(window, start.query);
    // The click fills Edit5-Edit8 from the item, so the typing has to come after it or it would be
    // overwritten.
    if (start.hitRow >= 0)
        clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), start.hitRow);
    if (!start.fields.isEmpty()) {
        QLineEdit* const edits[]
            = {vorsel::test::named<QLineEdit>(&window, "Edit5"), vorsel::test::named<QLineEdit>(&window, "Edit6"),
               vorsel::test::named<QLineEdit>(&window, "Edit7"), vorsel::test::named<QLineEdit>(&window, "Edit8")};
        for (int i = 0; i < 4; ++i)
            typeText(edits[i], start.fields.value(i));
    }
    // Takes away the texts of boxes shown so far, so that the tests compare only what their own
    // command brings up.
    fixture.takeBoxTexts();
}

QPushButton* buttonOf(TForm4& window, int command)
{
    return command == Apply ? vorsel::test::named<QPushButton>(&window, "Button2")
                            : vorsel::test::named<QPushButton>(&window, "Button4");
}

} // namespace

// Needed by addColumn and QFETCH, which carry the values in a QVariant. It stands outside the
// unnamed namespace because the macro specialises a Qt template and has to be used at global
// scope.
Q_DECLARE_METATYPE(Start)

class ResultEditingTest : public QObject
{
    Q_OBJECT
private slots:
    void refusedCommandChangesNothing_data();
    void refusedCommandChangesNothing();
    void command_data();
    void command();
    void everyHitShowsItsOwnItemAfterTheMainWindowReorders();
    void doubleClickOpensTheMoveWindowOnlyForASelectedHit();
};

// Eight refusals, each in both languages, give sixteen rows. They cover three reasons: a missing
// selection, field values that can't be accepted, and a delete question not answered with Yes.
void ResultEditingTest::refusedCommandChangesNothing_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("box");

    const int ok = int(BoxButtons::Ok);
    // A free number and a name, so that the missing selection is the one thing left to refuse.
    const QStringList typed = {"99", ru("Парта"), "", ""};
    // The query "1" in number mode gives a line for each place the digit occurs: 11, 11, 12, 12,
    // 21. Row 2 is therefore item 12 of room 1. The query for Стол gives the single item 11, and
    // the numbers typed over it, 21 from room 2 and A7 from room 1, show that a new number must be
    // free in the whole database and not just in the item's own room. ResultNo stands for a closed
    // question, being a result that its Yes and Cancel buttons don't give.
    const struct
    {
        const char* name;
        Start start;
        int command;
        int answer;
        int buttons;
        const char* russian;
        const char* english;
    } cases[] = {
        {"apply, no hit selected",
         {1, "1", -1, typed},
         Apply,
         ResultOk,
         ok,
         "Выберете редактируемый элемент",
         "change edit element"},
        {"delete, no hit selected",
         {1, "1", -1, {}},
         Delete,
         ResultOk,
         ok,
         "Выберете редактируемый элемент",
         "change edit element"},
        {"apply, number empty",
         {1, "1", 0, {"", ru("Стол"), "", ""}},
         Apply,
         ResultOk,
         ok,
         "Введите номер и название редактируемого элемента",
         "enter the number and name of edit element"},
        {"apply, name empty",
         {1, "1", 0, {"11", "", ru("дуб"), ""}},
         Apply,
         ResultOk,
         ok,
         "Введите номер и название редактируемого элемента",
         "enter the number and name of edit element"},
        {"apply, number of an item in another room",
         {2, ru("Стол"), 0, {"21", ru("Стол"), ru("дуб"), ru("Смирнов")}},
         Apply,
         ResultOk,
         ok,
         "Элемент с таким инвентарным номером уже существует",
         "Element with such accession number already exists"},
        {"apply, number of an item in the same room",
         {2, ru("Стол"), 0, {"A7", ru("Стол"), "", ""}},
         Apply,
         ResultOk,
         ok,
         "Элемент с таким инвентарным номером уже существует",
         "Element with such accession number already exists"},
        {"delete answered Cancel",
         {1, "1", 2, {}},
         Delete,
         ResultCancel,
         int(BoxButtons::YesCancel),
         "Удалить выделенные элементы?",
         "Do you want remove selected elements?"},
        {"delete question closed",
         {1, "1", 2, {}},
         Delete,
         ResultNo,
         int(BoxButtons::YesCancel),
         "Удалить выделенные элементы?",
         "Do you want remove selected elements?"},
    };
    for (const auto& refusal : cases) {
        for (bool english : {false, true}) {
            QTest::addRow("%s, %s", refusal.name, english ? "English" : "Russian")
                << refusal.start << english << refusal.command << refusal.answer << refusal.buttons
                << QString::fromUtf8(english ? refusal.english : refusal.russian);
        }
    }
}

void ResultEditingTest::refusedCommandChangesNothing()
{
    QFETCH(Start, start);
    QFETCH(bool, english);
    QFETCH(int, command);
    QFETCH(int, answer);
    QFETCH(int, buttons);
    QFETCH(QString, box);

    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    prepare(f, start, english);
    if (QTest::currentTestFailed())
        return;
    // The database is already loaded, so the file on disk can be replaced by other content. A save
    // by the refused command would overwrite it, which the comparison with kStale below would show
    // even if the tree itself were unchanged.
    f.writeFile(kDatabaseName, kStale);
    const QString tree = databaseDescription(f.database());
    const QStringList lines = hitLines(window);
    const QStringList positions = hitPositions(window);
    const QStringList fields = foundFields(window);
    const WindowState mainBefore = WindowState::of(f);

    // Queued before the click, because the box opens and is answered while the click is still
    // being handled.
    DialogScript::queueAnswer(answer);
    QTest::mouseClick(buttonOf(window, command), Qt::LeftButton);

    QCOMPARE(f.takeBoxTexts(), QStringList{box});
    const DialogScript::ShownBox& shown = DialogScript::shownBoxes().constLast();
    QCOMPARE(int(shown.buttons), buttons);
    QCOMPARE(shown.icon, buttons == int(BoxButtons::Ok) ? BoxIcon::Warning : BoxIcon::Confirmation);
    // Nothing left in the queue means the answer was really used by the box.
    QCOMPARE(DialogScript::pendingAnswers(), 0);
    QCOMPARE(databaseDescription(f.database()), tree);
    QCOMPARE(f.readFile(f.path(kDatabaseName)), kStale);
    QCOMPARE(hitLines(window), lines);
    QCOMPARE(hitPositions(window), positions);
    QCOMPARE(foundFields(window), fields);
    compareWindowStates(WindowState::of(f), mainBefore);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void ResultEditingTest::command_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("positions");

    // Begins with the room separator, so it can be appended to the text of room 1 in the rows that
    // leave room 2 as it was.
    const QString room2 = ru("|102,Склад,,:12,Полка,,;21,Лампа,,");
    const QStringList none;
    const QStringList question = {ru("Удалить выделенные элементы?")};

    QTest::newRow("apply keeps the line")
        << Start{2, ru("Ст"), 0, {"11", ru("Стол"), ru("сосна"), ru("Смирнов")}} << false << int(Apply) << none
        << ru("101,Кабинет,,Иванов:11,Стол,сосна,Смирнов;12,Стул,,;A7,Шкаф,,") + room2 << QStringList{"1.1", "1.2"};
    // Парта doesn't contain Ст, so the repeated search leaves just Стул, the second item of the
    // room.
    QTest::newRow("apply drops the line of an item that no longer holds the query")
        << Start{2, ru("Ст"), 0, {"11", ru("Парта"), ru("дуб"), ""}} << false << int(Apply) << none
        << ru("101,Кабинет,,Иванов:11,Парта,дуб,;12,Стул,,;A7,Шкаф,,") + room2 << QStringList{"1.2"};
    // Number 12 is also carried by Полка in room 2. An item that keeps its own number is accepted
    // all the same, and both lines of the query remain.
    QTest::newRow("apply keeps a number another item shares")
        << Start{1, "12", 0, {"12", ru("Табурет"), "", ""}} << false << int(Apply) << none
        << ru("101,Кабинет,,Иванов:11,Стол,дуб,Смирнов;12,Табурет,,;A7,Шкаф,,") + room2 << QStringList{"1.2", "2.1"};
    // A7 becomes a7 without a warning: the item being changed isn't taken for a duplicate of
    // itself. The digit 7 still matches, so its line stays.
    QTest::newRow("apply with a number differing only in case")
        << Start{1, "7", 0, {"a7", ru("Шкаф"), "", ""}} << true << int(Apply) << none
        << ru("101,Кабинет,,Иванов:11,Стол,дуб,Смирнов;12,Стул,,;a7,Шкаф,,") + room2 << QStringList{"1.3"};
    // Its second line is clicked; the main window then puts the item after 12 in number order.
    QTest::newRow("apply to an item with two lines drops both")
        << Start{1, "1", 1, {"90", ru("Стол"), ru("дуб"), ru("Смирнов")}} << false << int(Apply) << none
        << ru("101,Кабинет,,Иванов:12,Стул,,;90,Стол,дуб,Смирнов;A7,Шкаф,,") + room2
        << QStringList{"1.1", "2.1", "2.2"};

    // Item 11 gave two lines and both go with it. The items after it move up, so 12 is now 1.1; A7
    // holds no 1 and gives no line.
    QTest::newRow("delete the first of three, which had two lines")
        << Start{1, "1", 0, {}} << false << int(Delete) << question
        << ru("101,Кабинет,,Иванов:12,Стул,,;A7,Шкаф,,") + room2 << QStringList{"1.1", "2.1", "2.2"};
    QTest::newRow("delete the last of a room")
        << Start{2, ru("Шкаф"), 0, {}} << false << int(Delete) << question
        << ru("101,Кабинет,,Иванов:11,Стол,дуб,Смирнов;12,Стул,,") + room2 << QStringList();
    QTest::newRow("delete in another room than the main window's")
        << Start{2, ru("Полка"), 0, {}} << true << int(Delete) << QStringList{"Do you want remove selected elements?"}
        << ru("101,Кабинет,,Иванов:11,Стол,дуб,Смирнов;12,Стул,,;A7,Шкаф,,|102,Склад,,:21,Лампа,,") << QStringList();
}

void ResultEditingTest::command()
{
    QFETCH(Start, start);
    QFETCH(bool, english);
    QFETCH(int, command);
    QFETCH(QStringList, questions);
    QFETCH(QString, expected);
    QFETCH(QStringList, positions);

    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    prepare(f, start, english);
    if (QTest::currentTestFailed())
        return;
    // Read before the command, so that the comparison below shows the same room is displayed
    // afterwards.
    const QStringList roomFields = f.roomFields();

    // Deleting gets one Yes for its question. Apply gets no answer, in line with its empty list of
    // questions.
    checkSavedCommand(f, buttonOf(window, command), kDatabaseName,
                      command == Delete ? QList<int>{ResultYes} : QList<int>(), questions, expected);
    if (QTest::currentTestFailed())
        return;
    if (!questions.isEmpty())
        QCOMPARE(DialogScript::shownBoxes().constLast().buttons, BoxButtons::YesCancel);

    // The hit list is searched again, with nothing selected and the fields empty.
    QCOMPARE(hitPositions(window), positions);
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->count(), int(positions.size()));
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->itemIndex(), -1);
    QCOMPARE(foundFields(window), QStringList(5));
    QCOMPARE(window.searchQuery(), start.query);

    // The main window shows its room again as the tree now holds it.
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    QCOMPARE(f.roomFields(), roomFields);
    // Built from the expected text for room 1, the room prepare() clicked, even when the command
    // changed room 2.
    QCOMPARE(f.itemLines(), defaultItemLines(expected, 1));
    QCOMPARE(f.itemFields(), QStringList(4));

    // With no hit, a double-click on the emptied room field opens nothing.
    doubleClickThroughWindow(vorsel::test::named<QLineEdit>(&window, "Edit2"));
    QVERIFY(!f.window<TForm3>("Form3")->isVisible());
    // Opening the move window disables this one, so being enabled is a second sign that nothing
    // opened.
    QVERIFY(window.isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// After a change of number the item stands at another place in the room, and a hit line that kept
// the old place would show its neighbour. The test clicks both lines and compares the fields with
// the line's own text.
void ResultEditingTest::everyHitShowsItsOwnItemAfterTheMainWindowReorders()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    // The new number moves Стол behind Стул when the main window orders room 1 by number again.
    prepare(f, {2, ru("Ст"), 0, {"50", ru("Стол"), ru("дуб"), ru("Смирнов")}}, false);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(vorsel::test::named<QPushButton>(&window, "Button2"), Qt::LeftButton);
    QCOMPARE(hitLines(window), QStringList({ru("12 Стул ()"), ru("50 Стол (дуб)")}));
    for (int row = 0; row < 2; ++row) {
        clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), row);
        // The first two words of a line are number and name, so "50 Стол (дуб)" is cut to "50
        // Стол".
        QCOMPARE(vorsel::test::named<QLineEdit>(&window, "Edit5")->text() + QLatin1Char(' ')
                     + vorsel::test::named<QLineEdit>(&window, "Edit6")->text(),
                 hitLines(window).at(row).section(QLatin1Char(' '), 0, 1));
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void ResultEditingTest::doubleClickOpensTheMoveWindowOnlyForASelectedHit()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    TForm3& move = *f.window<TForm3>("Form3");
    prepare(f, {1, "1", 2, {}}, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(vorsel::test::named<QLineEdit>(&window, "Edit2")->text(), ru("101 Кабинет"));

    // A new search keeps the room field filled while no line is selected: that opens nothing.
    search(window, QStringLiteral("2"));
    // The query "2" gives three lines, 12, 12 and 21, with none selected.
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->itemIndex(), -1);
    QVERIFY(!vorsel::test::named<QLineEdit>(&window, "Edit2")->text().isEmpty());
    doubleClickThroughWindow(vorsel::test::named<QLineEdit>(&window, "Edit2"));
    QVERIFY(!move.isVisible());
    QVERIFY(window.isEnabled());

    // With a hit selected, both the room field and the hit list open it in found-item mode.
    clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 0);
    doubleClickThroughWindow(vorsel::test::named<QLineEdit>(&window, "Edit2"));
    QVERIFY(move.isVisible());
    QCOMPARE(visibleOkButtons(move), QStringLiteral("4"));
    QVERIFY(!window.isEnabled());
    QCOMPARE(moveLines(move), defaultRoomLines(kItems));
    move.close();
    QVERIFY(window.isEnabled());

    doubleClickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 1);
    QVERIFY(move.isVisible());
    QCOMPARE(visibleOkButtons(move), QStringLiteral("4"));
    QVERIFY(!window.isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// The class with Q_OBJECT is declared in this .cpp file, so its moc output has to be included
// here, after the class.
VORSEL_TEST_MAIN(ResultEditingTest)
#include "result_editing_test.moc"
