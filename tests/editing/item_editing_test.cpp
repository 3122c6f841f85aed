// Item editing driven through the real main window: the three item buttons, their guards, the inventory-number
// check and the questions, what they leave in the tree, in the saved file, in the lists, the fields and the status
// bar, and that the room side of the window is never touched.

#include "support/command_checks.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/list_box.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <vector>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Unscoped, so that the values convert to int by themselves. The data columns and Refusal hold
// commands as int.
enum Command { Add, Apply, Delete };

// Anything other than Add or Apply gives the delete button, so a new command needs its own case
// here.
QPushButton* buttonOf(TForm1& form, int command)
{
    switch (command) {
    case Add:
        return vorsel::test::named<QPushButton>(&form, "Button5");
    case Apply:
        return vorsel::test::named<QPushButton>(&form, "Button2");
    default:
        return vorsel::test::named<QPushButton>(&form, "Button6");
    }
}

const QString kDatabaseName = QStringLiteral("items.xml");

// Room 1 holds five items, room 2 none, room 3 two whose numbers contain letters.
const QString kRooms = QStringLiteral("101,Class,big,Ivanov:1,Desk,oak,Smith;2,Chair,,Kim;3,Lamp,,;4,Shelf,,;5,Board,,"
                                      "|102,Lab,,Petrov"
                                      "|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,,");

// Room 1 holds four items, room 2 one.
const QString kFourItems = QStringLiteral("101,Class,,Ivanov:1,Desk,oak,Smith;2,Chair,,Kim;3,Lamp,,;4,Shelf,,"
                                          "|102,Lab,,:7,Flask,,");

// A command that must be refused: each shows its boxes and leaves everything as it was.
struct Refusal
{
    const char* name;
    // Whether the database is opened first. When false, both rows must be -1, as there are no
    // lines to click.
    bool open;
    int roomRow; // lines clicked before the command, -1 for none
    int itemRow;
    QStringList fields; // typed into Edit5-Edit8 after the clicks; an empty list types nothing
    int command;
    // Replies to the message boxes, in the order the boxes appear. The button sets and the texts
    // below follow the same order, one entry for each box.
    QList<int> answers;
    std::vector<BoxButtons> buttons;
    QStringList russian;
    QStringList english;
};

// The order is number, name, description, person. No item of kRooms has the number 9, so a refusal
// with these fields cannot come from the duplicate check.
const QStringList kFilled = {"9", "Flask", "glass", "Orlov"};
const QList<int> kOk = {ResultOk};
const std::vector<BoxButtons> kGuard = {BoxButtons::Ok};
const QStringList kDuplicateRu = {"Элемент с таким инвентарным номером уже существует"};
const QStringList kDuplicateEn = {"Element with such accession number already exists"};
const QStringList kQuestionRu = {"Удалить выделенные элементы?"};
const QStringList kQuestionEn = {"Do you want remove selected elements?"};
// Answering the first question with All brings up a second one, so both texts are expected, in
// this order.
const QStringList kAllQuestionsRu = kQuestionRu + QStringList{"Удалить все элементы?"};
const QStringList kAllQuestionsEn = kQuestionEn + QStringList{"Delete all elements?"};

// Lists each guard of the three commands. The pairs with and without typed fields show which guard
// speaks first: with no database, room or item chosen, that is what gets reported, even when the
// fields are empty as well.
const std::vector<Refusal>& refusals()
{
    // The entries are positional and must follow the member order of Refusal. Rows count from 0:
    // "apply with a number of the same room" clicks row 2 (room 103) and row 1 (item B8), then
    // types A7, which the item above it already has. Closing a question is given as ResultNo, and
    // it must change as little as Cancel does.
    static const std::vector<Refusal> cases = {
        {"add without a database",
         false,
         -1,
         -1,
         kFilled,
         Add,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"add without a database or fields",
         false,
         -1,
         -1,
         {},
         Add,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"add without a selected room",
         true,
         -1,
         -1,
         kFilled,
         Add,
         kOk,
         kGuard,
         {"Выберете кабинет"},
         {"Select classroom"}},
        {"add without a selected room or fields",
         true,
         -1,
         -1,
         {},
         Add,
         kOk,
         kGuard,
         {"Выберете кабинет"},
         {"Select classroom"}},
        {"add without number",
         true,
         1,
         -1,
         {"", "Flask", "glass", "Orlov"},
         Add,
         kOk,
         kGuard,
         {"Введите номер и название добавляемого элемента"},
         {"Enter number and name of edited element"}},
        {"add without name",
         true,
         1,
         -1,
         {"9", "", "glass", "Orlov"},
         Add,
         kOk,
         kGuard,
         {"Введите номер и название добавляемого элемента"},
         {"Enter number and name of edited element"}},
        {"add with a number of another room",
         true,
         1,
         -1,
         {"A7", "Rope", "", ""},
         Add,
         kOk,
         kGuard,
         kDuplicateRu,
         kDuplicateEn},
        {"add with a number of the same room",
         true,
         0,
         2,
         {"5", "Rope", "", ""},
         Add,
         kOk,
         kGuard,
         kDuplicateRu,
         kDuplicateEn},
        {"apply without a database",
         false,
         -1,
         -1,
         kFilled,
         Apply,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"apply without a selected item",
         true,
         0,
         -1,
         kFilled,
         Apply,
         kOk,
         kGuard,
         {"Выберете редактируемый элемент"},
         {"Change edited element"}},
        {"apply without a selected item or fields",
         true,
         0,
         -1,
         {},
         Apply,
         kOk,
         kGuard,
         {"Выберете редактируемый элемент"},
         {"Change edited element"}},
        {"apply without number",
         true,
         0,
         1,
         {"", "Chair", "", "Kim"},
         Apply,
         kOk,
         kGuard,
         {"Введите номер и название редактируемого элемента"},
         {"Enter the number and name of edited element"}},
        {"apply without name",
         true,
         0,
         1,
         {"2", "", "", "Kim"},
         Apply,
         kOk,
         kGuard,
         {"Введите номер и название редактируемого элемента"},
         {"Enter the number and name of edited element"}},
        {"apply with a number of another room",
         true,
         0,
         0,
         {"B8", "Desk", "oak", "Smith"},
         Apply,
         kOk,
         kGuard,
         kDuplicateRu,
         kDuplicateEn},
        {"apply with a number of the same room",
         true,
         2,
         1,
         {"A7", "Mat", "", ""},
         Apply,
         kOk,
         kGuard,
         kDuplicateRu,
         kDuplicateEn},
        {"delete without a database",
         false,
         -1,
         -1,
         {},
         Delete,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"delete without a selected item",
         true,
         0,
         -1,
         kFilled,
         Delete,
         kOk,
         kGuard,
         {"Выберете удаляемый элемент"},
         {"Change removed element"}},
        {"delete answered Cancel",
         true,
         0,
         1,
         {},
         Delete,
         {ResultCancel},
         {BoxButtons::YesCancelAll},
         kQuestionRu,
         kQuestionEn},
        {"delete question closed",
         true,
         0,
         1,
         {},
         Delete,
         {ResultNo},
         {BoxButtons::YesCancelAll},
         kQuestionRu,
         kQuestionEn},
        {"delete all answered Cancel",
         true,
         0,
         3,
         {},
         Delete,
         {ResultAll, ResultCancel},
         {BoxButtons::YesCancelAll, BoxButtons::YesCancel},
         kAllQuestionsRu,
         kAllQuestionsEn},
        {"delete all question closed",
         true,
         2,
         0,
         {},
         Delete,
         {ResultAll, ResultNo},
         {BoxButtons::YesCancelAll, BoxButtons::YesCancel},
         kAllQuestionsRu,
         kAllQuestionsEn},
    };
    return cases;
}

// Clicks the given lines, -1 for none, and types the item fields unless `fields` is empty.
void prepare(MainWindowFixture& fixture, int roomRow, int itemRow, const QStringList& fields)
{
    // The order matters. The item list shows the items of the clicked room, so the room comes
    // first. Clicking an item fills the item fields, so typing must come last or it would be
    // overwritten.
    if (roomRow >= 0)
        fixture.clickRoom(roomRow);
    if (itemRow >= 0)
        fixture.clickItem(itemRow);
    if (!fields.isEmpty())
        fixture.typeItemFields(fields);
}

} // namespace

// Three tests cover the outcomes of a command: refused by a guard or a question, carried out and
// saved, and carried out while the save fails. Each row builds its own window and database file,
// so no row depends on another.
class ItemEditingTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedCommandChangesNothing_data();
    void refusedCommandChangesNothing();
    void command_data();
    void command();
    void failedSaveKeepsChangeInMemory_data();
    void failedSaveKeepsChangeInMemory();
};

void ItemEditingTest::refusedCommandChangesNothing_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("roomRow");
    QTest::addColumn<int>("itemRow");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QStringList>("boxes");

    for (const Refusal& refusal : refusals()) {
        // The button sets go into the column as plain numbers, in the same form in which the check
        // receives them.
        QList<int> buttons;
        for (BoxButtons kind : refusal.buttons)
            buttons << int(kind);
        // Every case runs once in each language with the same clicks and answers, and only the
        // expected box texts differ. The language becomes part of the row name, which keeps the
        // names distinct.
        for (bool english : {false, true}) {
            QTest::addRow("%s, %s", refusal.name, english ? "English" : "Russian")
                << english << refusal.open << refusal.roomRow << refusal.itemRow << refusal.fields << refusal.command
                << refusal.answers << buttons << (english ? refusal.english : refusal.russian);
        }
    }
}

void ItemEditingTest::refusedCommandChangesNothing()
{
    QFETCH(bool, english);
    QFETCH(bool, open);
    QFETCH(int, roomRow);
    QFETCH(int, itemRow);
    QFETCH(QStringList, fields);
    QFETCH(int, command);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, boxes);

    MainWindowFixture fixture;
    TForm1& form = fixture.form();
    // The file is written even for rows that never open it, so there is a file to compare
    // afterwards in those rows too.
    const QString file = fixture.writeFile(kDatabaseName, databaseText(kRooms));
    if (english)
        fixture.switchToEnglish();
    if (open)
        fixture.openDatabase(file);
    prepare(fixture, roomRow, itemRow, fields);
    // These checks prove the starting state. A row with -1 also requires that opening the database
    // or clicking a room selects no line by itself, for otherwise the guard under test would not
    // be reached.
    QCOMPARE(form.databaseOpen(), open);
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), roomRow);
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox2")->itemIndex(), itemRow);
    // Empties the record of boxes, so that those examined next come from the command alone.
    QVERIFY(fixture.takeBoxTexts().isEmpty());

    checkRefusal(fixture, buttonOf(form, command), kDatabaseName, answers, buttons, boxes);
}

void ItemEditingTest::command_data()
{
    QTest::addColumn<QString>("database");
    // Entry of ComboBox2, picked after the clicks without running it: the items stand in number order, so only a
    // command that re-orders them shows the entry.
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("roomRow");
    QTest::addColumn<int>("itemRow");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    // The whole database after the command, in the same notation as the input, so a change in any
    // other room shows too.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    const QString created = QStringLiteral("Новый элемент создан");
    const QString edited = QStringLiteral("Редактирование выполнено");
    const QString removed = QStringLiteral("Элемент удален");
    const QStringList none;
    const QList<int> yes = {ResultYes};
    // Rooms are separated by |, so section 0 to 0 is room 1 with all its items.
    const QString room1 = kRooms.section(QLatin1Char('|'), 0, 0);
    // Starts with the separator, so it can follow room 1 directly, or follow items that a row
    // appends to room 1.
    const QString rooms23 = QStringLiteral("|102,Lab,,Petrov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,,");

    QTest::newRow("add to a room without items")
        << kRooms << 0 << 1 << -1 << QStringList{"9", "Flask", "glass", "Orlov"} << false << int(Add) << QList<int>()
        << none << room1 + "|102,Lab,,Petrov:9,Flask,glass,Orlov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,," << created;
    // 6 sorts after 5, so the new item stays where it was appended.
    QTest::newRow("add as the sixth item")
        << kRooms << 0 << 0 << -1 << QStringList{"6", "Chalk", "white", "Orlov"} << false << int(Add) << QList<int>()
        << none << room1 + ";6,Chalk,white,Orlov" + rooms23 << created;
    // The person was left empty, so the new item gets Petrov, the person of room 102.
    QTest::newRow("add takes the room's person for an empty one")
        << kRooms << 0 << 1 << -1 << QStringList{"9", "Flask", "glass", ""} << false << int(Add) << QList<int>() << none
        << room1 + "|102,Lab,,Petrov:9,Flask,glass,Petrov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,," << created;
    // The selected item B8 is neither replaced nor changed. The new one is added after it.
    QTest::newRow("add with an item selected")
        << kRooms << 0 << 2 << 1 << QStringList{"C9", "Net", "", "Orlov"} << false << int(Add) << QList<int>() << none
        << room1 + "|102,Lab,,Petrov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,,;C9,Net,,Orlov" << created;
    // Numbers are ordered as text, so 15 comes between 1 and 2.
    QTest::newRow("add moves into number order")
        << kRooms << 0 << 0 << -1 << QStringList{"15", "Map", "", ""} << false << int(Add) << QList<int>() << none
        << "101,Class,big,Ivanov:1,Desk,oak,Smith;15,Map,,Ivanov;2,Chair,,Kim;3,Lamp,,;4,Shelf,,;5,Board,," + rooms23
        << created;
    // With entry 1 the whole room is put in name order, not just the new item: Atlas, Board,
    // Chair, Desk, Lamp, Shelf. The numbers then read 6, 5, 2, 1, 3, 4.
    QTest::newRow("add moves into name order")
        << kRooms << 1 << 0 << -1 << QStringList{"6", "Atlas", "", ""} << false << int(Add) << QList<int>() << none
        << "101,Class,big,Ivanov:6,Atlas,,Ivanov;5,Board,,;2,Chair,,Kim;1,Desk,oak,Smith;3,Lamp,,;4,Shelf,," + rooms23
        << created;
    // The duplicate check compares exactly, so a7 is free although A7 is taken.
    QTest::newRow("add with a number differing in case")
        << kRooms << 0 << 1 << -1 << QStringList{"a7", "Rope", "", ""} << false << int(Add) << QList<int>() << none
        << room1 + "|102,Lab,,Petrov:a7,Rope,,Petrov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,," << created;
    // The blank is not trimmed: it makes the number a different one and is saved with it.
    QTest::newRow("add with a number differing by a trailing blank")
        << kRooms << 0 << 1 << -1 << QStringList{"A7 ", "Rope", "", ""} << false << int(Add) << QList<int>() << none
        << room1 + "|102,Lab,,Petrov:A7 ,Rope,,Petrov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,," << created;
    // Only number and name are typed. The description stays empty and the person again comes from
    // the room.
    QTest::newRow("add, English") << kRooms << 0 << 1 << -1 << QStringList{"9", "Flask"} << true << int(Add)
                                  << QList<int>() << none
                                  << room1 + "|102,Lab,,Petrov:9,Flask,,Petrov|103,Gym,,Sidorov:A7,Ball,,;B8,Mat,,"
                                  << "New element is created";

    // Unlike add, apply does not fall back to the room's person: Kim is replaced by nothing, not
    // by Ivanov.
    QTest::newRow("apply leaves an empty person empty")
        << kRooms << 0 << 0 << 1 << QStringList{"2", "Chair", "wood", ""} << false << int(Apply) << QList<int>() << none
        << "101,Class,big,Ivanov:1,Desk,oak,Smith;2,Chair,wood,;3,Lamp,,;4,Shelf,,;5,Board,," + rooms23 << edited;
    // Number 5 also exists in room 102, but the edited item had it already. Only a changed number
    // is held against the others, so older duplicates can still be edited.
    QTest::newRow("apply keeps a number another item shares")
        << "101,Class,,:5,Desk,,;6,Pen,,|102,Lab,,:5,Chair,," << 0 << 0 << 0 << QStringList{"5", "Table", "", ""}
        << false << int(Apply) << QList<int>() << none << "101,Class,,:5,Table,,;6,Pen,,|102,Lab,,:5,Chair,," << edited;
    // Changing 1 to 9 takes the desk from the first place to the last.
    QTest::newRow("apply moves into number order")
        << kRooms << 0 << 0 << 0 << QStringList{"9", "Desk", "oak", "Smith"} << false << int(Apply) << QList<int>()
        << none << "101,Class,big,Ivanov:2,Chair,,Kim;3,Lamp,,;4,Shelf,,;5,Board,,;9,Desk,oak,Smith" + rooms23
        << edited;
    // Nothing is typed, so apply writes back what the click put into the fields, and the database
    // must come out the same. This fails if any field is shown altered.
    QTest::newRow("apply unchanged, English") << kRooms << 0 << 2 << 0 << QStringList() << true << int(Apply)
                                              << QList<int>() << none << kRooms << "Editing is execute";

    QTest::newRow("delete item 2 of 4") << kFourItems << 0 << 0 << 1 << QStringList() << false << int(Delete) << yes
                                        << kQuestionRu
                                        << "101,Class,,Ivanov:1,Desk,oak,Smith;3,Lamp,,;4,Shelf,,|102,Lab,,:7,Flask,,"
                                        << removed;
    // Another entry of ComboBox2 is picked, yet the remaining items keep their places as 1, 3, 4,
    // because delete does not sort.
    QTest::newRow("delete leaves the order it finds")
        << kFourItems << 3 << 0 << 1 << QStringList() << false << int(Delete) << yes << kQuestionRu
        << "101,Class,,Ivanov:1,Desk,oak,Smith;3,Lamp,,;4,Shelf,,|102,Lab,,:7,Flask,," << removed;
    // Nothing follows the removed item, so no other item has to move up.
    QTest::newRow("delete the last item")
        << kFourItems << 0 << 0 << 3 << QStringList() << false << int(Delete) << yes << kQuestionRu
        << "101,Class,,Ivanov:1,Desk,oak,Smith;2,Chair,,Kim;3,Lamp,,|102,Lab,,:7,Flask,," << removed;
    // The room itself remains, now without items, and so without the colon that introduces them.
    QTest::newRow("delete the only item")
        << kFourItems << 0 << 1 << 0 << QStringList() << false << int(Delete) << yes << kQuestionRu
        << "101,Class,,Ivanov:1,Desk,oak,Smith;2,Chair,,Kim;3,Lamp,,;4,Shelf,,|102,Lab,," << removed;
    // All means all items of the selected room. The flask in room 102 stays.
    QTest::newRow("delete all items") << kFourItems << 0 << 0 << 2 << QStringList() << false << int(Delete)
                                      << QList<int>{ResultAll, ResultYes} << kAllQuestionsRu
                                      << "101,Class,,Ivanov|102,Lab,,:7,Flask,,"
                                      << "Все элементы удалены";
    QTest::newRow("delete, English") << kFourItems << 0 << 0 << 0 << QStringList() << true << int(Delete) << yes
                                     << kQuestionEn
                                     << "101,Class,,Ivanov:2,Chair,,Kim;3,Lamp,,;4,Shelf,,|102,Lab,,:7,Flask,,"
                                     << "Element is removed";
    // All with a single item still asks the second question and reports the plural message.
    QTest::newRow("delete all, English")
        << kFourItems << 0 << 1 << 0 << QStringList() << true << int(Delete) << QList<int>{ResultAll, ResultYes}
        << kAllQuestionsEn << "101,Class,,Ivanov:1,Desk,oak,Smith;2,Chair,,Kim;3,Lamp,,;4,Shelf,,|102,Lab,,"
        << "All elements are removed";
}

void ItemEditingTest::command()
{
    QFETCH(QString, database);
    QFETCH(int, order);
    QFETCH(int, roomRow);
    QFETCH(int, itemRow);
    QFETCH(QStringList, fields);
    QFETCH(bool, english);
    QFETCH(int, command);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    MainWindowFixture fixture;
    TForm1& form = fixture.form();
    const QString file = fixture.writeFile(kDatabaseName, databaseText(database));
    if (english)
        fixture.switchToEnglish();
    fixture.openDatabase(file);
    prepare(fixture, roomRow, itemRow, fields);
    // Comes after the clicks. QComboBox sends activated() for a choice by the user but not for
    // setCurrentIndex(), so the entry is only set for the command to read.
    vorsel::test::named<QComboBox>(&form, "ComboBox2")->setCurrentIndex(order);
    QVERIFY(fixture.takeBoxTexts().isEmpty());
    const QStringList roomLines = fixture.roomLines();
    const QStringList roomFields = fixture.roomFields();
    // Without this, room fields that were empty before and after would pass the comparison below
    // and prove nothing.
    QVERIFY(!roomFields.constFirst().isEmpty());

    checkSavedCommand(fixture, buttonOf(form, command), kDatabaseName, answers, questions, expected);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;

    // The room side stays as it was.
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), roomRow);
    QCOMPARE(fixture.roomLines(), roomLines);
    QCOMPARE(fixture.roomFields(), roomFields);

    // List lines count from 0 and rooms in the database from 1, hence the + 1.
    QCOMPARE(fixture.itemLines(), defaultItemLines(expected, roomRow + 1));
    if (command == Apply) {
        // The item stays selected with its fields, wherever the order put it, for the person to go on with it.
        const int at = vorsel::test::named<ListBox>(&form, "ListBox2")->itemIndex();
        QVERIFY(at >= 0);
        // For "apply moves into number order", part 0 is room 1. Dropping everything up to the
        // colon and splitting at the semicolons leaves five items. The selected line is 4, so the
        // fields must read 9,Desk,oak,Smith.
        const QStringList items
            = expected.split(QLatin1Char('|')).at(roomRow).section(QLatin1Char(':'), 1).split(QLatin1Char(';'));
        // value() gives an empty text for a line beyond the list, so a wrong selection shows as a
        // failed comparison and not as an access out of range.
        QCOMPARE(fixture.itemFields().join(QLatin1Char(',')), items.value(at));
        // Works because the apply rows type either all four fields or none.
        if (!fields.isEmpty())
            QCOMPARE(fixture.itemFields(), fields);
    } else {
        // After add and delete no item stays selected and the four fields are empty, so a second
        // click on apply or delete meets the guard and not a leftover item.
        QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox2")->itemIndex(), -1);
        QCOMPARE(fixture.itemFields(), QStringList(4, QString()));
    }
    QCOMPARE(form.itemCount(), fixture.database().itemCount(roomRow + 1));
    QCOMPARE(fixture.panel(0), message);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void ItemEditingTest::failedSaveKeepsChangeInMemory_data()
{
    // Passed on to breakSaving() to choose what is broken, so the words must match what it knows.
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<int>("itemRow");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("expected");

    // The handler stops at the failed save, before the re-ordering: the new item is still last. The item list is
    // rebuilt from the tree before the error is reported.
    QTest::newRow("add, folder in place of the file")
        << "folder in place of the file" << -1 << QStringList{"0", "Atlas", "", ""} << int(Add) << QList<int>()
        << "101,Class,,Ivanov:1,Desk,oak,Smith;2,Chair,,Kim;3,Lamp,,;4,Shelf,,;0,Atlas,,Ivanov|102,Lab,,:7,Flask,,";
    // Sorting would put 9 last, and in the row above 0 first. Both stand unsorted here, which
    // shows that the command stopped before ordering.
    QTest::newRow("apply, folder removed")
        << "folder removed" << 0 << QStringList{"9", "Desk", "", ""} << int(Apply) << QList<int>()
        << "101,Class,,Ivanov:9,Desk,,;2,Chair,,Kim;3,Lamp,,;4,Shelf,,|102,Lab,,:7,Flask,,";
    QTest::newRow("delete, folder in place of the file")
        << "folder in place of the file" << 1 << QStringList() << int(Delete) << QList<int>{ResultYes}
        << "101,Class,,Ivanov:1,Desk,oak,Smith;3,Lamp,,;4,Shelf,,|102,Lab,,:7,Flask,,";
}

void ItemEditingTest::failedSaveKeepsChangeInMemory()
{
    QFETCH(QString, breakage);
    QFETCH(int, itemRow);
    QFETCH(QStringList, fields);
    QFETCH(int, command);
    QFETCH(QList<int>, answers);
    QFETCH(QString, expected);

    MainWindowFixture fixture;
    TForm1& form = fixture.form();
    // The database lies in a subfolder, so that the row "folder removed" has a folder to lose
    // other than the fixture's own.
    QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("data")));
    const QString file = fixture.writeFile(QStringLiteral("data/") + kDatabaseName, databaseText(kFourItems));
    fixture.openDatabase(file);
    prepare(fixture, 0, itemRow, fields);
    // Discards any boxes from the preparation, so that only those of the failing command are
    // looked at.
    fixture.takeBoxTexts();

    // Must come after the database was opened and the fields were filled, since opening still
    // needs the file in place.
    breakSaving(fixture, file, breakage);
    if (QTest::currentTestFailed())
        return;
    // Read just before the command. The same text is expected afterwards, so a command whose save
    // failed may not announce success.
    const QString messageBefore = fixture.panel(0);
    const QStringList roomFieldsBefore = fixture.roomFields();
    checkFailedSave(fixture, buttonOf(form, command), file, answers, expected);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), 0);
    QCOMPARE(fixture.roomFields(), roomFieldsBefore);
    // The list shows the changed items although the file does not have them: memory and window
    // agree, and only the save is missing.
    QCOMPARE(fixture.itemLines(), defaultItemLines(expected, 1));
    QCOMPARE(form.itemCount(), int(defaultItemLines(expected, 1).size()));
    // No item is selected after a failed save, not even for apply, which keeps its selection when
    // the save succeeds.
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox2")->itemIndex(), -1);
    // Four null strings. QString counts null and empty as equal, so cleared fields match.
    QCOMPARE(fixture.itemFields(), QStringList(4));
    QCOMPARE(fixture.panel(0), messageBefore);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(ItemEditingTest)
#include "item_editing_test.moc"
