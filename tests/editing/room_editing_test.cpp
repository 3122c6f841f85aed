// Room editing driven through the real main window: the three room buttons, their guards and questions, what they
// leave in the tree, in the saved file, in the lists, the fields and the status bar.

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

// The values go through the test tables as int, a type Qt Test can store in a column without any
// registration.
enum Command { Add, Apply, Delete };

// Delete has no case of its own: it takes the default branch, so any value other than Add and
// Apply also ends at Button4.
QPushButton* buttonOf(TForm1& form, int command)
{
    switch (command) {
    case Add:
        return vorsel::test::named<QPushButton>(&form, "Button3");
    case Apply:
        return vorsel::test::named<QPushButton>(&form, "Button1");
    default:
        return vorsel::test::named<QPushButton>(&form, "Button4");
    }
}

const QString kDatabaseName = QStringLiteral("rooms.xml");

// Two rooms with items, used where a command is refused.
const QString kTwoRooms = QStringLiteral("101,Class,big,Ivanov:7,Desk,oak,Smith|102,Lab,,Petrov:8,Chair,,");

// In this notation '|' separates rooms, ':' starts a room's items, ';' separates items and ','
// separates the four fields, with number and name first. So "104,Lab,,:10,Flask,glass," is room
// 104 with two empty fields and one item, number 10. The rooms are in order both by number (101,
// 103, 104) and by name (Class, Gym, Lab), and number 102 is free for a room that has to land in
// the middle.
const QString kThreeRooms
    = QStringLiteral("101,Class,big,Ivanov:7,Desk,oak,Smith|103,Gym,,Petrov:9,Ball,,|104,Lab,,:10,Flask,glass,");

// Rooms 2, 3 and 4 all hold items, so that deleting room 2 moves whole item lists.
const QString kFourRooms
    = QStringLiteral("1,A,a,PA:11,x,,|2,B,b,PB:21,p,,;22,q,,|3,C,c,PC:31,r,,;32,s,,;33,t,,|4,D,d,PD:41,u,,");

// A command that must be refused: each shows its boxes and leaves everything as it was.
struct Refusal
{
    // Becomes the first part of the row name, with the language after it.
    const char* name;
    // Whether the database file is opened before the command; the file is written to disk in
    // either case.
    bool open;
    int row; // room line clicked before the command, -1 for none
    QStringList fields; // typed into Edit1-Edit4 after the click; an empty list types nothing
    int command;
    // One answer for each box, in the order the boxes appear; buttons and the two text lists below
    // run parallel to it.
    QList<int> answers;
    std::vector<BoxButtons> buttons;
    QStringList russian;
    QStringList english;
};

// All four room fields filled, so that a refusal in a row using them cannot come from an empty
// field.
const QStringList kFilled = {"105", "Hall", "wide", "Orlov"};
const QList<int> kOk = {ResultOk};
const std::vector<BoxButtons> kGuard = {BoxButtons::Ok};
// The first delete question. The rows for deleting all rooms append the second question to it, as
// both boxes appear one after the other.
const QStringList kQuestionRu = {"Удалить выделенные кабинеты?"};
const QStringList kQuestionEn = {"Do you want remove selected elements?"};

// The rows also fix the order of the guards. Without a database and without fields, Add reports
// only the missing database; without a selection and without fields, Apply reports only the
// missing selection. For Delete, a question that is closed gives ResultNo and one that is
// cancelled gives ResultCancel, and both must change nothing. ResultAll leads to a second question
// with Yes and Cancel, which can still stop the deletion.
const std::vector<Refusal>& refusals()
{
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // run.
    static const std::vector<Refusal> cases = {
        {"add without a database",
         false,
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
         {},
         Add,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"add without number",
         true,
         -1,
         {"", "Hall", "wide", "Orlov"},
         Add,
         kOk,
         kGuard,
         {"Введите номер и название добавляемого кабинета"},
         {"Enter the number and name of added classroom"}},
        {"add without name",
         true,
         0,
         {"105", "", "wide", "Orlov"},
         Add,
         kOk,
         kGuard,
         {"Введите номер и название добавляемого кабинета"},
         {"Enter the number and name of added classroom"}},
        {"apply without a database",
         false,
         -1,
         kFilled,
         Apply,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"apply without a selected room",
         true,
         -1,
         kFilled,
         Apply,
         kOk,
         kGuard,
         {"Выберете редактируемый кабинет"},
         {"Change edited classroom"}},
        {"apply without a selected room or fields",
         true,
         -1,
         {},
         Apply,
         kOk,
         kGuard,
         {"Выберете редактируемый кабинет"},
         {"Change edited classroom"}},
        {"apply without number",
         true,
         1,
         {"", "Lab", "", "Petrov"},
         Apply,
         kOk,
         kGuard,
         {"Введите номер и название редактируемого кабинета"},
         {"Enter the number and name of edited classroom"}},
        {"apply without name",
         true,
         1,
         {"102", "", "", "Petrov"},
         Apply,
         kOk,
         kGuard,
         {"Введите номер и название редактируемого кабинета"},
         {"Enter the number and name of edited classroom"}},
        {"delete without a database",
         false,
         -1,
         {},
         Delete,
         kOk,
         kGuard,
         {"Сначала откройте фаил"},
         {"Initially open the file"}},
        {"delete without a selected room",
         true,
         -1,
         kFilled,
         Delete,
         kOk,
         kGuard,
         {"Выберете удаляемый кабинет"},
         {"Please, select removed element"}},
        {"delete answered Cancel",
         true,
         1,
         {},
         Delete,
         {ResultCancel},
         {BoxButtons::YesCancelAll},
         kQuestionRu,
         kQuestionEn},
        {"delete question closed",
         true,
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
         {},
         Delete,
         {ResultAll, ResultCancel},
         {BoxButtons::YesCancelAll, BoxButtons::YesCancel},
         kQuestionRu + QStringList{"Удалить все кабинеты?"},
         kQuestionEn + QStringList{"Delete all classrooms?"}},
        {"delete all question closed",
         true,
         0,
         {},
         Delete,
         {ResultAll, ResultNo},
         {BoxButtons::YesCancelAll, BoxButtons::YesCancel},
         kQuestionRu + QStringList{"Удалить все кабинеты?"},
         kQuestionEn + QStringList{"Delete all classrooms?"}},
    };
    return cases;
}

// Clicks the given room line, -1 for none, and types the room fields unless `fields` is empty.
void prepare(MainWindowFixture& fixture, int row, const QStringList& fields)
{
    // The click has to come before the typing, because it loads the room's values into the fields
    // and would replace typed text. The row "apply with unchanged fields" relies on this: it types
    // nothing and still has a number and a name to apply.
    if (row >= 0)
        fixture.clickRoom(row);
    // An empty list leaves the fields alone, while a list of empty strings is typed and so clears
    // them. The rows without a number or a name depend on that difference.
    if (!fields.isEmpty())
        fixture.typeRoomFields(fields);
}

} // namespace

// Three table-driven tests share the fixture and the text notation for databases: commands that
// are refused, commands that succeed and are saved, and commands whose save fails. Each data row
// builds its own MainWindowFixture, so no selection, language or file carries over from one row to
// the next.
class RoomEditingTest : public QObject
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

void RoomEditingTest::refusedCommandChangesNothing_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QStringList>("boxes");

    // Each refusal gives two rows, such as "add without number, Russian" and "add without number,
    // English", which differ only in the language and the expected box texts.
    for (const Refusal& refusal : refusals()) {
        // The box kinds are turned into ints so that they fit a QList<int> column, the same type
        // the answers use.
        QList<int> buttons;
        for (BoxButtons kind : refusal.buttons)
            buttons << int(kind);
        for (bool english : {false, true}) {
            QTest::addRow("%s, %s", refusal.name, english ? "English" : "Russian")
                << english << refusal.open << refusal.row << refusal.fields << refusal.command << refusal.answers
                << buttons << (english ? refusal.english : refusal.russian);
        }
    }
}

void RoomEditingTest::refusedCommandChangesNothing()
{
    QFETCH(bool, english);
    QFETCH(bool, open);
    QFETCH(int, row);
    QFETCH(QStringList, fields);
    QFETCH(int, command);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, boxes);

    MainWindowFixture fixture;
    TForm1& form = fixture.form();
    const QString file = fixture.writeFile(kDatabaseName, databaseText(kTwoRooms));
    // The window starts in Russian, so only the English rows need a switch.
    if (english)
        fixture.switchToEnglish();
    if (open)
        fixture.openDatabase(file);
    prepare(fixture, row, fields);
    // These three checks confirm the starting state before the command runs: the database is open
    // or not as the row says, the selection is the clicked line or -1, and the preparation itself
    // showed no box. Otherwise a refusal could come from a faulty set-up.
    QCOMPARE(form.databaseOpen(), open);
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), row);
    QVERIFY(fixture.takeBoxTexts().isEmpty());

    checkRefusal(fixture, buttonOf(form, command), kDatabaseName, answers, buttons, boxes);
}

void RoomEditingTest::command_data()
{
    QTest::addColumn<QString>("database");
    // Entry 0 is used by the rows that expect number order, entry 1 by the row that expects name
    // order.
    QTest::addColumn<int>("order"); // entry of ComboBox1
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    const QString created = QStringLiteral("Новый кабинет создан");
    const QString edited = QStringLiteral("Редактирование выполнено");
    const QString removed = QStringLiteral("Кабинет удален");
    // Add and Apply ask nothing when they succeed, so their rows expect no question and supply no
    // answer.
    const QStringList none;
    const QList<int> yes = {ResultYes};

    QTest::newRow("add to an empty database")
        << QString() << 0 << -1 << QStringList{"101", "Class", "big", "Ivanov"} << false << int(Add) << QList<int>()
        << none << "101,Class,big,Ivanov" << created;
    // 999 is higher than 104, so the new room stays where it was appended.
    QTest::newRow("add as the fourth room")
        << kThreeRooms << 0 << -1 << QStringList{"999", "Store", "", ""} << false << int(Add) << QList<int>() << none
        << kThreeRooms + "|999,Store,," << created;
    // 102 belongs between 101 and 103, so the new room moves up past two rooms, and the items of
    // 103 and 104 must stay with their rooms.
    QTest::newRow("add moves into number order")
        << kThreeRooms << 0 << -1 << QStringList{"102", "Hall", "", ""} << false << int(Add) << QList<int>() << none
        << "101,Class,big,Ivanov:7,Desk,oak,Smith|102,Hall,,|103,Gym,,Petrov:9,Ball,,|104,Lab,,:10,Flask,glass,"
        << created;
    QTest::newRow("add moves into name order")
        << kThreeRooms << 1 << 2 << QStringList{"100", "Attic", "", ""} << false << int(Add) << QList<int>() << none
        << "100,Attic,,|" + kThreeRooms << created;
    // Only two fields are typed; the other two are stored empty, which gives "102,Hall,,".
    QTest::newRow("add with number and name only")
        << "101,Class,big,Ivanov" << 0 << -1 << QStringList{"102", "Hall"} << false << int(Add) << QList<int>() << none
        << "101,Class,big,Ivanov|102,Hall,," << created;
    // Spaces count as a filled field: the guard lets them pass and they are stored untrimmed. The
    // room sorts first, as a space comes before a digit.
    QTest::newRow("add with blanks for number and name")
        << "101,Class,," << 0 << -1 << QStringList{"   ", "  "} << false << int(Add) << QList<int>() << none
        << "   ,  ,,|101,Class,," << created;
    // Numbers need not be unique. The copy comes after the room it equals and gets none of its
    // items, although that room was selected when Add was pressed.
    QTest::newRow("add with the number of an existing room")
        << "101,Class,,:7,Desk,," << 0 << 0 << QStringList{"101", "Copy"} << false << int(Add) << QList<int>() << none
        << "101,Class,,:7,Desk,,|101,Copy,," << created;
    QTest::newRow("add, English") << QString() << 0 << -1 << QStringList{"101", "Class"} << true << int(Add)
                                  << QList<int>() << none << "101,Class,,"
                                  << "New classroom is created";

    // With nothing typed, Apply writes back the values the click loaded. The tree stays the same,
    // yet the command still counts as done and reports it.
    QTest::newRow("apply with unchanged fields") << kThreeRooms << 0 << 1 << QStringList() << false << int(Apply)
                                                 << QList<int>() << none << kThreeRooms << edited;
    // Room 101 becomes 105 and moves from first to last place, taking its item 7 along.
    QTest::newRow("apply moves into number order")
        << kThreeRooms << 0 << 0 << QStringList{"105", "Office", "", "Sidorov"} << false << int(Apply) << QList<int>()
        << none << "103,Gym,,Petrov:9,Ball,,|104,Lab,,:10,Flask,glass,|105,Office,,Sidorov:7,Desk,oak,Smith" << edited;
    QTest::newRow("apply, English")
        << kThreeRooms << 0 << 2 << QStringList{"104", "Chemistry", "glass", "Kim"} << true << int(Apply)
        << QList<int>() << none
        << "101,Class,big,Ivanov:7,Desk,oak,Smith|103,Gym,,Petrov:9,Ball,,|104,Chemistry,glass,Kim:10,Flask,glass,"
        << "Editing is execute";

    // Rooms 2, 3 and 4 hold two, three and one items, so an item list that is cut short or left
    // behind while the later rooms move up would show in the result.
    QTest::newRow("delete room 2 of 4") << kFourRooms << 0 << 1 << QStringList() << false << int(Delete) << yes
                                        << kQuestionRu
                                        << "1,A,a,PA:11,x,,|3,C,c,PC:31,r,,;32,s,,;33,t,,|4,D,d,PD:41,u,," << removed;
    // Room 3 has no items and moves into the place of room 2; item 21 must not turn up under it.
    QTest::newRow("delete before a room without items")
        << "1,A,,:11,x,,|2,B,,:21,p,,|3,C,," << 0 << 1 << QStringList() << false << int(Delete) << yes << kQuestionRu
        << "1,A,,:11,x,,|3,C,," << removed;
    QTest::newRow("delete the last room")
        << kFourRooms << 0 << 3 << QStringList() << false << int(Delete) << yes << kQuestionRu
        << "1,A,a,PA:11,x,,|2,B,b,PB:21,p,,;22,q,,|3,C,c,PC:31,r,,;32,s,,;33,t,," << removed;
    // Deleting the only room leaves a database without rooms, which the notation writes as an
    // empty string.
    QTest::newRow("delete the only room") << "1,A,,:11,x,," << 0 << 0 << QStringList() << false << int(Delete) << yes
                                          << kQuestionRu << QString() << removed;
    // The selected line does not matter once both questions are answered: all four rooms go, and
    // the message differs from that for a single room.
    QTest::newRow("delete all rooms") << kFourRooms << 0 << 2 << QStringList() << false << int(Delete)
                                      << QList<int>{ResultAll, ResultYes}
                                      << kQuestionRu + QStringList{"Удалить все кабинеты?"} << QString()
                                      << "Все кабинеты удалены";
    QTest::newRow("delete, English") << kFourRooms << 0 << 0 << QStringList() << true << int(Delete) << yes
                                     << kQuestionEn
                                     << "2,B,b,PB:21,p,,;22,q,,|3,C,c,PC:31,r,,;32,s,,;33,t,,|4,D,d,PD:41,u,,"
                                     << "Classroom is removed";
    QTest::newRow("delete all, English") << kFourRooms << 0 << 3 << QStringList() << true << int(Delete)
                                         << QList<int>{ResultAll, ResultYes}
                                         << kQuestionEn + QStringList{"Delete all classrooms?"} << QString()
                                         << "All classrooms are removed";
}

void RoomEditingTest::command()
{
    QFETCH(QString, database);
    QFETCH(int, order);
    QFETCH(int, row);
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
    // The order is chosen before the file is opened, so it already applies when the rooms are
    // first listed.
    vorsel::test::named<QComboBox>(&form, "ComboBox1")->setCurrentIndex(order);
    fixture.openDatabase(file);
    // Confirms that opening leaves the tree exactly as the row describes it, so that a later
    // difference comes from the command.
    QCOMPARE(databaseDescription(fixture.database()), database);
    prepare(fixture, row, fields);
    QVERIFY(fixture.takeBoxTexts().isEmpty());

    checkSavedCommand(fixture, buttonOf(form, command), kDatabaseName, answers, questions, expected);
    // A failed check inside checkSavedCommand() returns only from that helper. Without this test
    // the code below would go on after the failure and add misleading ones.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(fixture.roomLines(), defaultRoomLines(expected));
    // This holds for Add too, which leaves a room selected, because a new room has no items.
    QCOMPARE(fixture.itemLines(), QStringList());
    if (command == Add) {
        // The new room is selected and shown, wherever the order put it (the last of equal rooms, since it came
        // last), so that an item can be added to it next.
        QStringList typed = fields;
        // Rows may type fewer than four fields. Padding turns {"102", "Hall"} into four entries,
        // which join to "102,Hall,,", the form a room without items has in the expected text.
        while (typed.size() < 4)
            typed << QString();
        // Splitting at '|' gives one entry per room, so the index of the entry is also the line in
        // the list. For "101,Class,,:7,Desk,,|101,Copy,," the typed room "101,Copy,," is found at
        // 1.
        const int at = int(expected.split(QLatin1Char('|')).lastIndexOf(typed.join(QLatin1Char(','))));
        // If the typed room were absent from the expected text, the index would be -1, which is
        // also the index of a list with no selection, and the next check could pass by accident.
        QVERIFY(at >= 0);
        QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), at);
        QCOMPARE(fixture.roomFields() + fixture.itemFields(), typed + QStringList(4, QString()));
    } else {
        // Apply and Delete end with no room selected and with all eight fields empty, four for the
        // room and four for the item.
        QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), -1);
        QCOMPARE(fixture.roomFields() + fixture.itemFields(), QStringList(8, QString()));
    }
    // The form's own count has to agree with the tree after the command.
    QCOMPARE(form.roomCount(), fixture.database().roomCount());
    QCOMPARE(fixture.panel(0), message);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

void RoomEditingTest::failedSaveKeepsChangeInMemory_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("expected");

    // The handler stops at the failed save, before the re-ordering: the new room is still last. The room list is
    // rebuilt from the tree before the error is reported, so every line shows the room its click reaches.
    QTest::newRow("add, folder in place of the file")
        << "folder in place of the file" << -1 << QStringList{"100", "Attic", "", ""} << int(Add) << QList<int>()
        << kThreeRooms + "|100,Attic,,";
    // Room 105 keeps first place, since the failed save comes before the re-ordering; after a
    // successful save the same change would move it behind 104.
    QTest::newRow("apply, folder removed")
        << "folder removed" << 0 << QStringList{"105", "Office", "", ""} << int(Apply) << QList<int>()
        << "105,Office,,:7,Desk,oak,Smith|103,Gym,,Petrov:9,Ball,,|104,Lab,,:10,Flask,glass,";
    QTest::newRow("delete, folder removed")
        << "folder removed" << 1 << QStringList() << int(Delete) << QList<int>{ResultYes}
        << "101,Class,big,Ivanov:7,Desk,oak,Smith|104,Lab,,:10,Flask,glass,";
}

void RoomEditingTest::failedSaveKeepsChangeInMemory()
{
    QFETCH(QString, breakage);
    QFETCH(int, row);
    QFETCH(QStringList, fields);
    QFETCH(int, command);
    QFETCH(QList<int>, answers);
    QFETCH(QString, expected);

    MainWindowFixture fixture;
    TForm1& form = fixture.form();
    // The database gets a subfolder, so that its folder can be broken without touching the
    // fixture's own.
    QVERIFY(QDir(fixture.folder()).mkdir(QStringLiteral("data")));
    const QString file = fixture.writeFile(QStringLiteral("data/") + kDatabaseName, databaseText(kThreeRooms));
    fixture.openDatabase(file);
    prepare(fixture, row, fields);
    // Discards any boxes from the set-up, so that they are not counted with those of the command.
    fixture.takeBoxTexts();

    // Saving is broken only now, because writing and opening the file need an intact folder.
    breakSaving(fixture, file, breakage);
    if (QTest::currentTestFailed())
        return;
    // Kept for comparison at the end: a command whose save fails must not replace the status text
    // with its success message.
    const QString messageBefore = fixture.panel(0);
    checkFailedSave(fixture, buttonOf(form, command), file, answers, expected);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fixture.roomLines(), defaultRoomLines(expected));
    // There is one '|' fewer than there are rooms, and each row here leaves at least one room.
    // After the add there are three separators, so four rooms.
    QCOMPARE(form.roomCount(), int(expected.count('|')) + 1);
    // Nothing is selected after the failure, not even after Add, which on success selects the new
    // room.
    QCOMPARE(vorsel::test::named<ListBox>(&form, "ListBox1")->itemIndex(), -1);
    QVERIFY(fixture.itemLines().isEmpty());
    QCOMPARE(fixture.roomFields() + fixture.itemFields(), QStringList(8));
    QCOMPARE(fixture.panel(0), messageBefore);
    QCOMPARE(fixture.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(RoomEditingTest)
#include "room_editing_test.moc"
