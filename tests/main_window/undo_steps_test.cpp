// Every kind of change a person makes is one step, in both languages: the step writes the file, Undo (N37) writes
// back exactly the bytes of before, Redo (N38) exactly the bytes of after, and the menu items name the step.

#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "move/tform3.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "search/tform4.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kDatabaseName = QStringLiteral("school.xml");

// Orders by name differently from by number, for both rooms and items.
const QString kSchool = ru("101,Физика,этаж 2,Иванов:0101360001,Стол,дуб,Иванов;0101360002,Парта,,Петров;"
                           "0101360003,Доска,,"
                           "|102,Биология,,Петров:0101360004,Шкаф,,"
                           "|103,Астрономия,,:");

// One value for each kind of change under test. prepare and act both switch over it without a
// default, and the data function holds its row, so a new kind needs an entry in all three: without
// a row it is not run, and without a case in act nothing is clicked and the test stops at "the
// step changed nothing".
enum class Kind {
    RoomAdd,
    RoomApply,
    RoomDelete,
    AllRoomsDelete,
    ItemAdd,
    ItemApply,
    ItemDelete,
    AllItemsDelete,
    ItemMove,
    RoomItemsMove,
    FoundItemApply,
    FoundItemDelete,
    RoomOrder,
    ItemOrder,
};

// Picks an entry the way a person does. QComboBox emits activated only for a choice made by the
// user, not for setCurrentIndex, so the signal is sent by hand once the index has changed; code
// listening to activated would otherwise not run.
void choose(QComboBox* chooser, int index)
{
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
}

// Brings the windows to where the step starts: what comes before the click that makes the change.
void prepare(MainWindowFixture& f, Kind kind)
{
    switch (kind) {
    case Kind::RoomAdd:
        f.typeRoomFields({ru("104"), ru("Зал"), QString(), ru("Сидоров")});
        break;
    case Kind::RoomApply:
        f.clickRoom(0);
        // The number stays 101 and only the last two fields differ from kSchool, so the label
        // names the same room before and after the step.
        f.typeRoomFields({ru("101"), ru("Физика"), ru("этаж 3"), ru("Петров")});
        break;
    case Kind::RoomDelete:
    case Kind::AllRoomsDelete:
    case Kind::ItemOrder:
        // RoomDelete takes the second room, 102, the one its label names. The other two start from
        // room 101; its three items give ItemOrder something to rearrange, which the single item
        // of room 102 would not.
        f.clickRoom(kind == Kind::RoomDelete ? 1 : 0);
        break;
    case Kind::RoomOrder:
        break;
    case Kind::ItemAdd:
        f.clickRoom(0);
        f.typeItemFields({ru("0101360009"), ru("Стул"), QString(), ru("Иванов")});
        break;
    case Kind::ItemApply:
        f.clickRoom(0);
        f.clickItem(0);
        f.typeItemFields({ru("0101360001"), ru("Стол письменный"), ru("дуб"), ru("Сидоров")});
        break;
    case Kind::ItemDelete:
    case Kind::AllItemsDelete:
        f.clickRoom(0);
        // Index 1 is item 0101360002, as the label of ItemDelete says. AllItemsDelete starts from
        // the same selection; the two differ only in the answers that act queues.
        f.clickItem(1);
        break;
    case Kind::ItemMove:
        f.clickRoom(0);
        // A double click on an item opens Form3 to move that item, one on a room (the next case)
        // to move all its items. The line then clicked in Form3 picks the target, and the window
        // stays open because act presses its button.
        doubleClickLine(f.control<ListBox>("ListBox2"), 0);
        clickLine(f.control<ListBox>("Form3", "ListBox1"), 1);
        break;
    case Kind::RoomItemsMove:
        doubleClickLine(f.control<ListBox>("ListBox1"), 0);
        clickLine(f.control<ListBox>("Form3", "ListBox1"), 2);
        break;
    case Kind::FoundItemApply:
    case Kind::FoundItemDelete: {
        // Room 101 is selected, yet the text searched for occurs only in item 0101360004 of room
        // 102. The step therefore changes an item outside the selected room, and the label still
        // has to name that item.
        f.clickRoom(0);
        openSearch(f, f.control<QAction>("N7"));
        TForm4& window = *f.window<TForm4>("Form4");
        search(window, ru("Шкаф"));
        clickLine(named<ListBox>(&window, "ListBox1"), 0);
        if (kind == Kind::FoundItemApply)
            typeText(named<QLineEdit>(&window, "Edit8"), ru("Козлов"));
        break;
    }
    }
}

// The click that makes the change, with the answers its questions get.
void act(MainWindowFixture& f, Kind kind)
{
    switch (kind) {
    case Kind::RoomAdd:
        clickThroughWindow(f.control<QPushButton>("Button3"));
        break;
    case Kind::RoomApply:
        clickThroughWindow(f.control<QPushButton>("Button1"));
        break;
    case Kind::RoomDelete:
        // Answers are queued ahead of the click, since the question is asked while the click is
        // still being handled.
        DialogScript::queueAnswer(ResultYes);
        clickThroughWindow(f.control<QPushButton>("Button4"));
        break;
    case Kind::AllRoomsDelete:
        // Answers are used in the order they were queued: All for the first question, then Yes for
        // the confirmation. A lone Yes, as in RoomDelete, removes just the selected room.
        DialogScript::queueAnswer(ResultAll);
        DialogScript::queueAnswer(ResultYes);
        clickThroughWindow(f.control<QPushButton>("Button4"));
        break;
    case Kind::ItemAdd:
        clickThroughWindow(f.control<QPushButton>("Button5"));
        break;
    case Kind::ItemApply:
        clickThroughWindow(f.control<QPushButton>("Button2"));
        break;
    case Kind::ItemDelete:
        DialogScript::queueAnswer(ResultYes);
        clickThroughWindow(f.control<QPushButton>("Button6"));
        break;
    case Kind::AllItemsDelete:
        DialogScript::queueAnswer(ResultAll);
        DialogScript::queueAnswer(ResultYes);
        clickThroughWindow(f.control<QPushButton>("Button6"));
        break;
    case Kind::ItemMove:
        clickThroughWindow(f.control<QPushButton>("Form3", "Button3"));
        break;
    case Kind::RoomItemsMove:
        clickThroughWindow(f.control<QPushButton>("Form3", "Button1"));
        break;
    case Kind::FoundItemApply:
        clickThroughWindow(f.control<QPushButton>("Form4", "Button2"));
        break;
    case Kind::FoundItemDelete:
        DialogScript::queueAnswer(ResultYes);
        clickThroughWindow(f.control<QPushButton>("Form4", "Button4"));
        break;
    case Kind::RoomOrder:
        // The rooms of kSchool already stand by number, 101, 102, 103. An order that kept them so
        // would leave the file unchanged and fail the test, so the entry picked here has to be a
        // different one.
        choose(f.control<QComboBox>("ComboBox1"), 1);
        break;
    case Kind::ItemOrder:
        choose(f.control<QComboBox>("ComboBox2"), 1);
        break;
    }
    // Undo is the main window's: a person closes the search window to reach it.
    if (kind == Kind::FoundItemApply || kind == Kind::FoundItemDelete)
        closeByTitleBar(f.window("Form4"));
}

} // namespace

// Lets Kind travel in a QVariant, as addColumn and QFETCH require. The macro has to stay outside
// any namespace, after the enum and before the first use of addColumn with it.
Q_DECLARE_METATYPE(Kind)

class UndoStepsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the rows through the _data suffix, so the two slots have to be renamed
    // together.
    void undoAndRedoGiveTheFilesBack_data();
    void undoAndRedoGiveTheFilesBack();
};

void UndoStepsTest::undoAndRedoGiveTheFilesBack_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("label");

    // Each label is the exact text expected after the menu word. Its number comes from what
    // prepare selects or types, so a change there or in kSchool has to be carried over to this
    // table.
    const struct
    {
        const char* name;
        Kind kind;
        const char* russian;
        const char* english;
    } steps[] = {
        {"room add", Kind::RoomAdd, "добавление кабинета 104", "add room 104"},
        {"room apply", Kind::RoomApply, "изменение кабинета 101", "change room 101"},
        {"room delete", Kind::RoomDelete, "удаление кабинета 102", "delete room 102"},
        {"all rooms delete", Kind::AllRoomsDelete, "удаление всех кабинетов", "delete all rooms"},
        {"item add", Kind::ItemAdd, "добавление элемента 0101360009", "add item 0101360009"},
        {"item apply", Kind::ItemApply, "изменение элемента 0101360001", "change item 0101360001"},
        {"item delete", Kind::ItemDelete, "удаление элемента 0101360002", "delete item 0101360002"},
        {"all items delete", Kind::AllItemsDelete, "удаление всех элементов кабинета 101",
         "delete all items of room 101"},
        {"item move", Kind::ItemMove, "перемещение элемента 0101360001", "move item 0101360001"},
        {"room items move", Kind::RoomItemsMove, "перемещение элементов кабинета 101", "move the items of room 101"},
        {"found item apply", Kind::FoundItemApply, "изменение элемента 0101360004", "change item 0101360004"},
        {"found item delete", Kind::FoundItemDelete, "удаление элемента 0101360004", "delete item 0101360004"},
        {"room order", Kind::RoomOrder, "упорядочивание кабинетов", "order rooms"},
        {"item order", Kind::ItemOrder, "упорядочивание элементов кабинета 101", "order the items of room 101"},
    };
    // Fourteen kinds in two languages make 28 rows. The values are streamed in the order in which
    // the columns were added.
    for (const auto& step : steps) {
        QTest::addRow("%s, Russian", step.name) << step.kind << false << ru(step.russian);
        QTest::addRow("%s, English", step.name) << step.kind << true << QString::fromUtf8(step.english);
    }
}

void UndoStepsTest::undoAndRedoGiveTheFilesBack()
{
    QFETCH(Kind, kind);
    QFETCH(bool, english);
    QFETCH(QString, label);

    MainWindowFixture f;
    const QString file = f.writeFile(kDatabaseName, databaseText(kSchool));
    f.openDatabase(file);
    if (english)
        f.switchToEnglish();
    prepare(f, kind);
    // A failed check inside a helper returns only from that helper, so prepare may come back with
    // the windows in the wrong state. Stopping here keeps the failure at its cause.
    QVERIFY(!QTest::currentTestFailed());
    // The starting point is read after prepare, so that only what act does counts as the step; the
    // undo count is likewise compared with its value here, not with zero.
    const QByteArray before = f.readFile(file);
    const QStringList roomsBefore = f.roomLines();
    const std::size_t undoBefore = f.session().undoCount();

    act(f, kind);
    const QByteArray after = f.readFile(file);
    // Without a difference the later comparisons would prove nothing: an undo and a redo that did
    // nothing would pass them.
    QVERIFY2(after != before, "the step changed nothing");
    // One step is expected even when many elements change, as when all three rooms are deleted at
    // once.
    QCOMPARE(f.session().undoCount(), undoBefore + 1);
    QCOMPARE(f.session().redoCount(), std::size_t(0));
    QAction* undo = f.control<QAction>("N37");
    QAction* redo = f.control<QAction>("N38");
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    const QString undoWord = english ? QStringLiteral("Undo") : ru("Отменить");
    const QString redoWord = english ? QStringLiteral("Redo") : ru("Повторить");
    // Menu texts can hold & as a mnemonic mark, so it is removed before comparing. Adding room 104
    // in English gives "Undo: add room 104".
    QCOMPARE(undo->text().remove(QLatin1Char('&')), undoWord + QStringLiteral(": ") + label);
    const QStringList roomsAfter = f.roomLines();

    // The step passes from the undo side to the redo side: the count falls back to undoBefore, and
    // the redo item takes over the same label. The room list is compared as well, because the file
    // could be right while the window still shows the old state.
    f.trigger(QStringLiteral("N37"));
    QCOMPARE(f.readFile(file), before);
    QCOMPARE(f.roomLines(), roomsBefore);
    QVERIFY(redo->isEnabled());
    QCOMPARE(redo->text().remove(QLatin1Char('&')), redoWord + QStringLiteral(": ") + label);
    QCOMPARE(f.session().undoCount(), undoBefore);

    // Redo must reach the state that act left, not merely a similar one, and with the only undone
    // step used up its menu item is disabled again.
    f.trigger(QStringLiteral("N38"));
    QCOMPARE(f.readFile(file), after);
    QCOMPARE(f.roomLines(), roomsAfter);
    QCOMPARE(f.session().undoCount(), undoBefore + 1);
    QVERIFY(!redo->isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(UndoStepsTest)
#include "undo_steps_test.moc"
