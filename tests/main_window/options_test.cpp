/*
 * Runs the main window's option entries in the menu and checks what each flip leaves behind: the
 * check mark, the texts in the panels and the lines of the room and item lists. Every test
 * function builds its own MainWindowFixture, so no flag flipped in one is counted on in another.
 * The two data-driven tests look only at marks and messages and open no database. The later ones
 * mostly open the small database from fixture(), select lines first and then flip a flag, because
 * the outcome depends on what was selected at that moment.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/list_box.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Rooms are parted by "|", a room from its items by ":", items by ";" and the four fields by
// commas. So room 1 is Hall with items 10 and 11, and room 2 is Lab with no items. Lamp has
// neither description nor person and Lab has no description, which shows how empty fields are
// printed.
QByteArray fixture()
{
    return databaseText(QStringLiteral("1,Hall,big,Ann:10,Desk,oak,Bob;11,Lamp,,|2,Lab,,Cid"));
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data".
class OptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void simpleToggles_data();
    void simpleToggles();
    void showFlagMessages_data();
    void showFlagMessages();
    void roomFlagWithoutDatabaseChangesOnlyMarkAndMessage();
    void roomFlagRebuildsRoomListKeepingFields();
    void itemFlagRebuildsItemsOfSelectedRoom();
    void itemFlagWithoutSelectedRoomRebuildsNothing();
    void allFlagsOffGiveEmptyLines();
};

// Each row tells what is shown after the first flip and after the second. The rows therefore count
// on autosave and the start window being on at the start and on backup being off. Where the panel
// is 0, as for the start window, the panel text and the message are read from the same place and
// must be equal.
void OptionsTest::simpleToggles_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("firstPanelText");
    QTest::addColumn<QString>("firstMessage");
    QTest::addColumn<QString>("secondPanelText");
    QTest::addColumn<QString>("secondMessage");
    QTest::newRow("autosave") << "N9" << false << 1 << ru("Ручное сохранение") << ru("Авто-сохранение отключено")
                              << ru("Авто-сохранение") << ru("Авто-сохранение включено");
    QTest::newRow("autosave english") << "N9" << true << 1 << "Manual saving"
                                      << "Autosave is turned off"
                                      << "Autosave"
                                      << "Autosave is turned on";
    QTest::newRow("backup") << "N20" << false << 2 << ru("Резервное копирование включено")
                            << ru("Резервное копирование включено") << ru("Резервное копирование отключено")
                            << ru("Резервное копирование отключено");
    QTest::newRow("backup english") << "N20" << true << 2 << "Reserve copying is turned on"
                                    << "Reserve copying is turned on"
                                    << "Reserve copying is turned off"
                                    << "Reserve copying is turned off";
    QTest::newRow("start window") << "N21" << false << 0 << ru("Показ стартового окна отключен")
                                  << ru("Показ стартового окна отключен") << ru("Показ стартового окна включен")
                                  << ru("Показ стартового окна включен");
    QTest::newRow("start window english") << "N21" << true << 0 << "display of starting window is turned off"
                                          << "display of starting window is turned off"
                                          << "display of starting window is turned on"
                                          << "display of starting window is turned on";
}

void OptionsTest::simpleToggles()
{
    QFETCH(QString, item);
    QFETCH(bool, english);
    QFETCH(int, panel);
    QFETCH(QString, firstPanelText);
    QFETCH(QString, firstMessage);
    QFETCH(QString, secondPanelText);
    QFETCH(QString, secondMessage);
    MainWindowFixture f;
    if (english)
        f.switchToEnglish();
    QAction* action = f->findChild<QAction*>(item);
    // The starting state is read, not assumed; only the texts in the rows depend on it.
    const bool initially = action->isChecked();
    action->trigger(); // as the user does
    // A handler that flipped the mark once more on top of the trigger would leave it as it was and
    // fail here.
    QCOMPARE(action->isChecked(), !initially);
    QCOMPARE(f.panel(panel), firstPanelText);
    QCOMPARE(f.panel(0), firstMessage);
    // The program calls the same handler; each call flips exactly once.
    QMetaObject::invokeMethod(&f.form(), [&] {
        // The functor runs at once, as the form lives in the calling thread, so the checks below
        // see the second flip. Any item other than N9 and N20 falls to N21Click, so a row for a
        // new item needs its own branch here.
        if (item == QLatin1String("N9"))
            f->N9Click();
        else if (item == QLatin1String("N20"))
            f->N20Click();
        else
            f->N21Click();
    });
    // Two flips, one by the menu entry and one by the handler, must cancel out.
    QCOMPARE(action->isChecked(), initially);
    QCOMPARE(f.panel(panel), secondPanelText);
    QCOMPARE(f.panel(0), secondMessage);
}

// N24 to N27 act on the room list and N28 to N31 on the item list, in the same order of fields.
// The person flag starts off in both groups, so its rows expect "on" where the other rows expect
// "off".
void OptionsTest::showFlagMessages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    // The first toggle turns a flag that starts on off, and one that starts off on.
    QTest::newRow("N24") << "N24" << ru("Показ номера в списке кабинетов отключен")
                         << "Display of number in the list of classrooms is turned off";
    QTest::newRow("N25") << "N25" << ru("Показ названия в списке кабинетов отключен")
                         << "Display of name in the list of classrooms is turned off";
    QTest::newRow("N26") << "N26" << ru("Показ описания в списке кабинетов отключен")
                         << "Display of description in the list of classrooms is turned off";
    QTest::newRow("N27") << "N27" << ru("Показ ответственного в списке кабинетов включен")
                         << "Display of responsible in the list of classrooms is turned on";
    QTest::newRow("N28") << "N28" << ru("Показ номера в списке инвентаря отключен")
                         << "Display of number in the list of stock is turned off";
    QTest::newRow("N29") << "N29" << ru("Показ названия в списке инвентаря отключен")
                         << "Display of name in the list of stock is turned off";
    QTest::newRow("N30") << "N30" << ru("Показ описания в списке инвентаря отключен")
                         << "Display of description in the list of stock is turned off";
    QTest::newRow("N31") << "N31" << ru("Показ ответственного в списке инвентаря включен")
                         << "Display of responsible in the list of stock is turned on";
}

// Flips the flag four times. The first and third flips start from the same state, so the Russian
// and the English text of a row describe the same change.
void OptionsTest::showFlagMessages()
{
    QFETCH(QString, item);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    MainWindowFixture f;
    QAction* action = f->findChild<QAction*>(item);
    action->trigger();
    QCOMPARE(f.panel(0), russian);
    // Puts the flag back to its starting state; without this flip the English text would be the
    // opposite of the row's.
    action->trigger();
    f.switchToEnglish();
    action->trigger();
    QCOMPARE(f.panel(0), english);
    // The opposite message is made from the row's own: "... turned off" loses three characters and
    // gains "on", while "... turned on" loses two and gains "off".
    const QString back = english.endsWith(QLatin1String("off")) ? english.chopped(3) + QLatin1String("on")
                                                                : english.chopped(2) + QLatin1String("off");
    action->trigger();
    QCOMPARE(f.panel(0), back);
}

void OptionsTest::roomFlagWithoutDatabaseChangesOnlyMarkAndMessage()
{
    MainWindowFixture f;
    // A text no database put there: if the flag refilled or cleared the fields with no database
    // open, it would be lost.
    f.control<QLineEdit>("Edit1")->setText(QStringLiteral("kept"));
    f.control<QAction>("N24")->trigger();
    QVERIFY(!f.control<QAction>("N24")->isChecked());
    QCOMPARE(f.panel(0), ru("Показ номера в списке кабинетов отключен"));
    QCOMPARE(f.control<QLineEdit>("Edit1")->text(), QStringLiteral("kept"));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void OptionsTest::roomFlagRebuildsRoomListKeepingFields()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    f.clickRoom(0);
    f.clickItem(0);
    // Taken before the flip, while room 1 and item 10 are shown, since the flip drops both
    // selections.
    const QStringList roomFields = f.roomFields();
    const QStringList itemFields = f.itemFields();
    f.control<QAction>("N27")->trigger();
    // N27 adds the person: "1 Hall (big)" becomes "1 Hall (big) - Ann". An empty description still
    // prints its brackets, as in "2 Lab () - Cid".
    QCOMPARE(f.roomLines(), QStringList({QStringLiteral("1 Hall (big) - Ann"), QStringLiteral("2 Lab () - Cid")}));
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), -1);
    // The item list belongs to the selected room, so with the room selection gone it must be
    // empty, although the fields keep their texts.
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f.roomFields(), roomFields);
    QCOMPARE(f.itemFields(), itemFields);
}

void OptionsTest::itemFlagRebuildsItemsOfSelectedRoom()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    f.clickRoom(0);
    // Selects Lamp, so the fields compared at the end hold empty texts as well.
    f.clickItem(1);
    const QStringList fields = f.itemFields();
    f.control<QAction>("N31")->trigger();
    f.control<QAction>("N28")->trigger();
    // With the person on and the number off, item 10 reads "Desk (oak) - Bob". Lamp names no one,
    // so the dash is left out but the space after the brackets stays.
    QCOMPARE(f.itemLines(), QStringList({QStringLiteral("Desk (oak) - Bob"), QStringLiteral("Lamp () ")}));
    // Unlike a room flag, an item flag keeps the room selected; only the item selection is lost.
    QCOMPARE(f.control<ListBox>("ListBox1")->itemIndex(), 0);
    QCOMPARE(f.control<ListBox>("ListBox2")->itemIndex(), -1);
    QCOMPARE(f.itemFields(), fields);
    QCOMPARE(f.roomLines().size(), 2);
}

void OptionsTest::itemFlagWithoutSelectedRoomRebuildsNothing()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    f.control<QAction>("N29")->trigger();
    // With no room selected there is nothing to list, yet the flag still flips and its message is
    // shown.
    QVERIFY(f.itemLines().isEmpty());
    QCOMPARE(f.roomLines().size(), 2);
    QCOMPARE(f.panel(0), ru("Показ названия в списке инвентаря отключен"));
}

void OptionsTest::allFlagsOffGiveEmptyLines()
{
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), fixture()));
    // Three flips are enough, as the person flag is off from the start.
    for (QAction* item : {f.control<QAction>("N24"), f.control<QAction>("N25"), f.control<QAction>("N26")})
        item->trigger();
    // A room without any shown field still keeps its line, so positions in the list go on matching
    // the rooms.
    QCOMPARE(f.roomLines(), QStringList({QString(), QString()}));
    // The room is clicked only after the room flags are flipped, because flipping one of those
    // drops the selection and empties the item list.
    f.clickRoom(0);
    for (QAction* item : {f.control<QAction>("N28"), f.control<QAction>("N29"), f.control<QAction>("N30")})
        item->trigger();
    QCOMPARE(f.itemLines(), QStringList({QString(), QString()}));
}

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp; Qt Test
// finds the slots through that generated code.
VORSEL_TEST_MAIN(OptionsTest)
#include "options_test.moc"
