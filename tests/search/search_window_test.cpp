// The search window driven as a user drives it: opening from the four menu entries, the compact and expanded
// layouts, the search and its hit lines, showing a hit, the warnings, closing, and real input while the main
// window is disabled.

#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "platform/list_box.h"
#include "search/tform4.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorsel;
using namespace vorsel::test;

namespace {

const QString kDatabaseName = QStringLiteral("search.xml");

// In number order, as opening leaves rooms: room 1 has neither number nor name.
const QString kRooms = ru(",,,:5,Доска,,Орлова"
                          "|101,Кабинет,большой,Иванов:101,Стол,дуб,Смирнов;111,Шкаф,книжный,Орлова;7,Стул,,"
                          "|102,Склад,,:1,Лампа,,;21,стол,,");

// The array order is the mapping from search mode to menu entry: 1 is N6, 2 is N7, 3 is N15 and 4
// is N19. The mode is used less one as the index, so it has to lie between 1 and 4.
QAction* entry(TForm1& form, int searchMode)
{
    QAction* const entries[] = {vorsel::test::named<QAction>(&form, "N6"), vorsel::test::named<QAction>(&form, "N7"),
                                vorsel::test::named<QAction>(&form, "N15"), vorsel::test::named<QAction>(&form, "N19")};
    return entries[searchMode - 1];
}

// Opens the test database and the search window in `searchMode`.
void openOnDatabase(MainWindowFixture& fixture, int searchMode)
{
    fixture.openDatabase(fixture.writeFile(kDatabaseName, databaseText(kRooms)));
    // Comes after the file is opened, since the menu entry gives a warning instead of the window
    // while there is no database.
    openSearch(fixture, entry(fixture.form(), searchMode));
}

// Every control with its place in the compact layout, and whether it moves with the room chooser.
struct Layout
{
    QWidget* widget;
    // In the coordinates of the widget's parent, as geometry() gives them. The labels leave the
    // size at zero, because checkLayout() reads just their corner.
    QRect compact;
    // True for what stands below the room chooser and goes down by the shift, false for what keeps
    // its place.
    bool moves;
};

// In the compact layout ComboBox1, from y 80 to 100, lies over Button1, from 64 to 88, which is
// possible because the chooser is hidden then. In the expanded layout the button goes down to 112
// and the two no longer overlap.
QList<Layout> layoutOf(TForm4& window)
{
    return {{vorsel::test::named<QLineEdit>(&window, "Edit1"), {33, 8, 250, 21}, false},
            {vorsel::test::named<QCheckBox>(&window, "CheckBox1"), {72, 40, 169, 17}, false},
            {vorsel::test::named<QComboBox>(&window, "ComboBox1"), {24, 80, 273, 21}, false},
            {vorsel::test::named<QPushButton>(&window, "Button1"), {33, 64, 250, 25}, true},
            {vorsel::test::named<ListBox>(&window, "ListBox1"), {14, 96, 289, 185}, true},
            {vorsel::test::named<QLineEdit>(&window, "Edit2"), {130, 288, 169, 21}, true},
            {vorsel::test::named<QLineEdit>(&window, "Edit5"), {130, 320, 167, 21}, true},
            {vorsel::test::named<QLineEdit>(&window, "Edit6"), {130, 352, 167, 21}, true},
            {vorsel::test::named<QLineEdit>(&window, "Edit7"), {130, 384, 167, 21}, true},
            {vorsel::test::named<QLineEdit>(&window, "Edit8"), {130, 416, 167, 21}, true},
            {vorsel::test::named<QPushButton>(&window, "Button2"), {32, 456, 97, 33}, true},
            {vorsel::test::named<QPushButton>(&window, "Button4"), {184, 456, 97, 33}, true}};
}

// Left and top of the labels; their size follows the font.
QList<Layout> labelsOf(TForm4& window)
{
    // Label1 shares its place with Button1 in the same way and is hidden together with the
    // chooser.
    return {{vorsel::test::named<QLabel>(&window, "Label1"), {72, 64, 0, 0}, false},
            {vorsel::test::named<QLabel>(&window, "Label3"), {16, 296, 0, 0}, true},
            {vorsel::test::named<QLabel>(&window, "Label2"), {16, 328, 0, 0}, true},
            {vorsel::test::named<QLabel>(&window, "Label8"), {16, 360, 0, 0}, true},
            {vorsel::test::named<QLabel>(&window, "Label9"), {16, 392, 0, 0}, true},
            {vorsel::test::named<QLabel>(&window, "Label10"), {16, 424, 0, 0}, true}};
}

// Compares the controls and labels with the compact layout, those marked as moving being lowered
// by the shift: 0 when compact and 48 when expanded. A failed comparison returns from this
// function alone, so a caller that goes on has to ask currentTestFailed().
void checkLayout(TForm4& window, int shift)
{
    for (const Layout& control : layoutOf(window)) {
        const QRect expected = control.moves ? control.compact.translated(0, shift) : control.compact;
        QCOMPARE(control.widget->geometry().topLeft(), expected.topLeft());
        QCOMPARE(control.widget->height(), expected.height());
        // The check box may grow to fit its caption; everything else keeps its width.
        if (control.widget == vorsel::test::named<QCheckBox>(&window, "CheckBox1"))
            QVERIFY(control.widget->width() >= expected.width());
        else
            QCOMPARE(control.widget->width(), expected.width());
    }
    for (const Layout& label : labelsOf(window)) {
        const QPoint expected = label.compact.topLeft() + QPoint(0, label.moves ? shift : 0);
        QCOMPARE(label.widget->pos(), expected);
        // A label narrower than its size hint would cut off its text. The object name in the
        // message tells which one failed.
        QVERIFY2(label.widget->width() >= label.widget->sizeHint().width(), qPrintable(label.widget->objectName()));
    }
}

} // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once for
// each row with a new fixture.
class SearchWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnlyWithADatabase_data();
    void opensOnlyWithADatabase();
    void openingPreparesTheWindow_data();
    void openingPreparesTheWindow();
    void roomChooserToggleMovesTheLayout();
    void reopeningReturnsToTheCompactLayout();
    void searchGivesHitLines_data();
    void searchGivesHitLines();
    void refusedSearchKeepsTheLastResults_data();
    void refusedSearchKeepsTheLastResults();
    void hitClickShowsRoomAndFields();
    void newSearchKeepsTheShownHit();
    void takesRealInputWhileTheMainWindowIsDisabled();
    void ignoreCaseBoxFindsEitherCaseAndIsKept();
    void searchThatFindsNothingSaysSo();
};

void SearchWindowTest::opensOnlyWithADatabase_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Russian") << false << ru("Сначала откройте фаил");
    QTest::newRow("English") << true << "Initially open the file";
}

// Runs without opening a file. The menu entry must then give one warning and leave both windows as
// they were.
void SearchWindowTest::opensOnlyWithADatabase()
{
    QFETCH(bool, english);
    QFETCH(QString, warning);
    MainWindowFixture f;
    if (english)
        f.switchToEnglish();
    DialogScript::queueAnswer(ResultOk);
    f.control<QAction>("N7")->trigger();
    QCOMPARE(f.takeBoxTexts(), QStringList{warning});
    QCOMPARE(DialogScript::shownBoxes().constLast().buttons, BoxButtons::Ok);
    QVERIFY(!f.window<TForm4>("Form4")->isVisible());
    // Opening the search window disables the main one, so an enabled main window shows that the
    // opening stopped before that step.
    QVERIFY(f->isEnabled());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SearchWindowTest::openingPreparesTheWindow_data()
{
    QTest::addColumn<int>("searchMode");
    QTest::newRow("N6 by number") << 1;
    QTest::newRow("N7 by name") << 2;
    QTest::newRow("N15 by description") << 3;
    QTest::newRow("N19 by person") << 4;
}

// Fills the window with leftovers, opens it through the given entry and checks that it shows none
// of them, in the compact layout and with a fresh list of rooms.
void SearchWindowTest::openingPreparesTheWindow()
{
    QFETCH(int, searchMode);
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    // openOnDatabase() isn't used here, because the leftovers have to go in between opening the
    // file and opening the window.
    f.openDatabase(f.writeFile(kDatabaseName, databaseText(kRooms)));
    // Leftovers of an earlier use of the window, which the opening clears.
    for (QLineEdit* edit :
         {vorsel::test::named<QLineEdit>(&window, "Edit1"), vorsel::test::named<QLineEdit>(&window, "Edit2"),
          vorsel::test::named<QLineEdit>(&window, "Edit5"), vorsel::test::named<QLineEdit>(&window, "Edit6"),
          vorsel::test::named<QLineEdit>(&window, "Edit7"), vorsel::test::named<QLineEdit>(&window, "Edit8")})
        edit->setText(QStringLiteral("old"));
    vorsel::test::named<ListBox>(&window, "ListBox1")->addLine(QStringLiteral("old hit"));

    openSearch(f, entry(f.form(), searchMode));
    QCOMPARE(window.searchMode(), searchMode);
    QVERIFY(!f->isEnabled());
    QVERIFY(window.isEnabled());
    QCOMPARE(window.windowTitle(), ru("Поиск"));
    QCOMPARE(window.size(), QSize(314, 498));
    QVERIFY(vorsel::test::named<QCheckBox>(&window, "CheckBox1")->isChecked());
    QVERIFY(vorsel::test::named<QComboBox>(&window, "ComboBox1")->isHidden());
    QVERIFY(vorsel::test::named<QLabel>(&window, "Label1")->isHidden());
    for (QLineEdit* edit :
         {vorsel::test::named<QLineEdit>(&window, "Edit1"), vorsel::test::named<QLineEdit>(&window, "Edit2"),
          vorsel::test::named<QLineEdit>(&window, "Edit5"), vorsel::test::named<QLineEdit>(&window, "Edit6"),
          vorsel::test::named<QLineEdit>(&window, "Edit7"), vorsel::test::named<QLineEdit>(&window, "Edit8")})
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->count(), 0);

    QStringList chooser;
    for (int i = 0; i < vorsel::test::named<QComboBox>(&window, "ComboBox1")->count(); ++i)
        chooser << vorsel::test::named<QComboBox>(&window, "ComboBox1")->itemText(i);
    QCOMPARE(chooser, defaultRoomLines(kRooms));
    // The list has entries but none is chosen, so a search limited to one room needs a choice
    // first.
    QCOMPARE(vorsel::test::named<QComboBox>(&window, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(f->roomCount(), 3);

    // Centred on the screen, up to the frame, which the window learns only once shown.
    const QPoint offCentre = window.geometry().center() - window.screen()->availableGeometry().center();
    // The distance is the sum of the offsets across and down, so 2 and 4 still pass while 3 and 4
    // fail.
    QVERIFY2(offCentre.manhattanLength() <= 6,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SearchWindowTest::roomChooserToggleMovesTheLayout()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    openOnDatabase(f, 1);
    checkLayout(window, 0);
    if (QTest::currentTestFailed())
        return;
    const QRect compact = window.geometry();

    clickThroughWindow(vorsel::test::named<QCheckBox>(&window, "CheckBox1"));
    QVERIFY(!vorsel::test::named<QCheckBox>(&window, "CheckBox1")->isChecked());
    QVERIFY(vorsel::test::named<QComboBox>(&window, "ComboBox1")->isVisible());
    QVERIFY(vorsel::test::named<QLabel>(&window, "Label1")->isVisible());
    QCOMPARE(window.size(), QSize(314, 546));
    // Half of the added 48 goes up and half down, so the window keeps its centre.
    QCOMPARE(window.geometry().top(), compact.top() - 24);
    QCOMPARE(window.geometry().left(), compact.left());
    checkLayout(window, 48);
    if (QTest::currentTestFailed())
        return;
    // Plain numbers as a check on the table and the shift: 64, 96 and 456 with 48 added are 112,
    // 144 and 504.
    QCOMPARE(vorsel::test::named<QPushButton>(&window, "Button1")->y(), 112);
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->y(), 144);
    QCOMPARE(vorsel::test::named<QPushButton>(&window, "Button2")->y(), 504);

    // A choice is made so that its removal by the second click can be seen; a room left chosen in
    // the hidden chooser would be out of the user's sight.
    vorsel::test::named<QComboBox>(&window, "ComboBox1")->setCurrentIndex(1);
    clickThroughWindow(vorsel::test::named<QCheckBox>(&window, "CheckBox1"));
    QVERIFY(vorsel::test::named<QCheckBox>(&window, "CheckBox1")->isChecked());
    QVERIFY(vorsel::test::named<QComboBox>(&window, "ComboBox1")->isHidden());
    QVERIFY(vorsel::test::named<QLabel>(&window, "Label1")->isHidden());
    QCOMPARE(vorsel::test::named<QComboBox>(&window, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(window.geometry(), compact);
    checkLayout(window, 0);
}

// Leaves traces in the layout, the chooser, the hit list and the fields, closes the window, and
// expects another menu entry to open it with none of them.
void SearchWindowTest::reopeningReturnsToTheCompactLayout()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    openOnDatabase(f, 1);
    QTest::mouseClick(vorsel::test::named<QCheckBox>(&window, "CheckBox1"), Qt::LeftButton);
    vorsel::test::named<QComboBox>(&window, "ComboBox1")->setCurrentIndex(2);
    search(window, QStringLiteral("1"));
    // The chooser counts from 0 and the positions from 1, so entry 2 gives hits in room 3. Items 1
    // and 21 both contain the digit.
    QCOMPARE(hitPositions(window), QStringList({"3.1", "3.2"}));
    clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 0);
    QVERIFY(!foundFields(window).constFirst().isEmpty());

    closeByTitleBar(&window);
    QVERIFY(!window.isVisible());
    QVERIFY(f->isEnabled());

    openSearch(f, f.control<QAction>("N7"));
    QVERIFY(vorsel::test::named<QCheckBox>(&window, "CheckBox1")->isChecked());
    QVERIFY(vorsel::test::named<QComboBox>(&window, "ComboBox1")->isHidden());
    QCOMPARE(vorsel::test::named<QComboBox>(&window, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(window.size(), QSize(314, 498));
    checkLayout(window, 0);
    QVERIFY(vorsel::test::named<QLineEdit>(&window, "Edit1")->text().isEmpty());
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->count(), 0);
    QCOMPARE(foundFields(window), QStringList(5));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SearchWindowTest::searchGivesHitLines_data()
{
    QTest::addColumn<int>("searchMode");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("room"); // entry of the room chooser, -1 for all rooms
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("positions");

    // A hit line is the number, the name and the description in brackets, which stay when there is
    // no description, as in "5 Доска ()".
    const QString desk = ru("101 Стол (дуб)");
    const QString cupboard = ru("111 Шкаф (книжный)");
    // Numbers holding the digit, in room order: 101 twice, 111 three times, then 1 and 21 once,
    // seven lines in all. 5 and 7 give none.
    QTest::newRow("one line per occurrence, overlapping ones too")
        << 1 << "1" << -1 << QStringList{desk, desk, cupboard, cupboard, cupboard, ru("1 Лампа ()"), ru("21 стол ()")}
        << QStringList{"2.1", "2.1", "2.2", "2.2", "2.2", "3.1", "3.2"};
    // Found at the first and at the second digit, so the search goes on one place after a hit and
    // not past its end.
    QTest::newRow("11 in 111") << 1 << "11" << -1 << QStringList{cupboard, cupboard} << QStringList{"2.2", "2.2"};
    // Four digits against numbers of at most three, so there is no place where the query could
    // fit.
    QTest::newRow("longer than every number") << 1 << "1011" << -1 << QStringList() << QStringList();
    // Case counts while IgnoreCaseBox is unchecked: of Стол and стол this row finds the first and
    // the next row the second.
    QTest::newRow("capital Cyrillic") << 2 << ru("Стол") << -1 << QStringList{desk} << QStringList{"2.1"};
    QTest::newRow("small Cyrillic") << 2 << ru("стол") << -1 << QStringList{ru("21 стол ()")} << QStringList{"3.2"};
    QTest::newRow("by description") << 3 << ru("дуб") << -1 << QStringList{desk} << QStringList{"2.1"};
    // Both hits have the same person. The room without a number comes first, as it does in the
    // tree.
    QTest::newRow("by person, room by room")
        << 4 << ru("Орлова") << -1 << QStringList{ru("5 Доска ()"), cupboard} << QStringList{"1.1", "2.2"};
    QTest::newRow("one room") << 1 << "1" << 2 << QStringList{ru("1 Лампа ()"), ru("21 стол ()")}
                              << QStringList{"3.1", "3.2"};
    QTest::newRow("nothing found") << 2 << ru("Парта") << -1 << QStringList() << QStringList();
}

void SearchWindowTest::searchGivesHitLines()
{
    QFETCH(int, searchMode);
    QFETCH(QString, query);
    QFETCH(int, room);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, positions);

    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    openOnDatabase(f, searchMode);
    if (room >= 0) {
        QTest::mouseClick(vorsel::test::named<QCheckBox>(&window, "CheckBox1"), Qt::LeftButton);
        vorsel::test::named<QComboBox>(&window, "ComboBox1")->setCurrentIndex(room);
    }
    const QByteArray tree = QByteArray::fromStdString(f.database().serialize());

    search(window, query);
    QCOMPARE(hitLines(window), lines);
    QCOMPARE(hitPositions(window), positions);
    // The last index is one less than the number of lines, so a search without hits gives -1.
    QCOMPARE(window.lastResultIndex(), int(lines.size()) - 1);
    QCOMPARE(int(window.resultRooms().size()), int(lines.size()));
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->itemIndex(), -1);
    QCOMPARE(window.searchQuery(), query);
    // The chooser's index for a search in one room and -1 for all rooms, the same values as in the
    // table.
    QCOMPARE(window.searchRoomIndex(), room);
    // A search only reads.
    QCOMPARE(QByteArray::fromStdString(f.database().serialize()), tree);
    QCOMPARE(f.takeBoxTexts(), QStringList());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SearchWindowTest::refusedSearchKeepsTheLastResults_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("allRooms");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty query") << false << QString() << true << ru("Заполните поле для поиска");
    QTest::newRow("empty query, English") << true << QString() << true << "Fill in the search field";
    QTest::newRow("one room, none chosen") << false << "1" << false << ru("Выберете кабинет для поиска");
    QTest::newRow("one room, none chosen, English") << true << "1" << false << "Choose a classroom for search";
}

// Makes one search that succeeds, then one that is refused, and expects the hits, the stored query
// and the stored room to be those of the first.
void SearchWindowTest::refusedSearchKeepsTheLastResults()
{
    QFETCH(bool, english);
    QFETCH(QString, query);
    QFETCH(bool, allRooms);
    QFETCH(QString, warning);

    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    f.openDatabase(f.writeFile(kDatabaseName, databaseText(kRooms)));
    if (english)
        f.switchToEnglish();
    openSearch(f, f.control<QAction>("N6"));
    // Gives the two lines of 111, a result that differs from an empty list and from what the
    // refused query "1" would find.
    search(window, QStringLiteral("11"));
    const QStringList lines = hitLines(window);
    QCOMPARE(lines.size(), 2);
    const QByteArray tree = QByteArray::fromStdString(f.database().serialize());

    if (!allRooms)
        QTest::mouseClick(vorsel::test::named<QCheckBox>(&window, "CheckBox1"), Qt::LeftButton);
    DialogScript::queueAnswer(ResultOk);
    search(window, query);
    QCOMPARE(f.takeBoxTexts(), QStringList{warning});
    QCOMPARE(DialogScript::shownBoxes().constLast().icon, BoxIcon::Warning);
    QCOMPARE(DialogScript::shownBoxes().constLast().buttons, BoxButtons::Ok);
    QCOMPARE(hitLines(window), lines);
    QCOMPARE(hitPositions(window), QStringList({"2.2", "2.2"}));
    QCOMPARE(window.searchQuery(), QStringLiteral("11"));
    // Still the value of the first search, although the box may be unchecked by now.
    QCOMPARE(window.searchRoomIndex(), -1);
    // In particular no room "room0" has come into being.
    QCOMPARE(QByteArray::fromStdString(f.database().serialize()), tree);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SearchWindowTest::hitClickShowsRoomAndFields()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    // Mode 4 searches the person, so the hits are 5 Доска in room 1 and 111 Шкаф in room 2.
    openOnDatabase(f, 4);
    search(window, ru("Орлова"));
    clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 1);
    QCOMPARE(foundFields(window), QStringList({ru("101 Кабинет"), "111", ru("Шкаф"), ru("книжный"), ru("Орлова")}));
    // A room without number and name shows the single space between them.
    clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 0);
    QCOMPARE(foundFields(window), QStringList({" ", "5", ru("Доска"), "", ru("Орлова")}));
    QVERIFY(vorsel::test::named<QLineEdit>(&window, "Edit2")->isReadOnly());
}

// A new search replaces the lines and clears the selection but leaves the fields, so these can
// show an item that is no longer in the list.
void SearchWindowTest::newSearchKeepsTheShownHit()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    openOnDatabase(f, 1);
    search(window, QStringLiteral("7"));
    clickLine(vorsel::test::named<ListBox>(&window, "ListBox1"), 0);
    const QStringList shown = {ru("101 Кабинет"), "7", ru("Стул"), "", ""};
    QCOMPARE(foundFields(window), shown);
    // Enter in the query field searches too.
    typeText(vorsel::test::named<QLineEdit>(&window, "Edit1"), QStringLiteral("2"));
    QTest::keyClick(vorsel::test::named<QLineEdit>(&window, "Edit1"), Qt::Key_Return);
    // Of the numbers in the database just 21 contains a 2. The fields still show item 7.
    QCOMPARE(hitLines(window), QStringList{ru("21 стол ()")});
    QCOMPARE(vorsel::test::named<ListBox>(&window, "ListBox1")->itemIndex(), -1);
    QCOMPARE(foundFields(window), shown);
}

// Sends clicks to windows rather than straight to widgets, so that a disabled window refuses them
// as it would for a user.
void SearchWindowTest::takesRealInputWhileTheMainWindowIsDisabled()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    f.openDatabase(f.writeFile(kDatabaseName, databaseText(kRooms)));
    // Has to come before openSearch(), which disables the main window.
    f.clickRoom(0);
    openSearch(f, f.control<QAction>("N6"));
    QVERIFY(!f->isEnabled());

    // The disabled main window takes no click: "Добавить" would ask for the item's number and name.
    clickThroughWindow(f.control<QPushButton>("Button5"));
    QCOMPARE(f.takeBoxTexts(), QStringList());

    // The search window does: its search button warns about the empty query...
    DialogScript::queueAnswer(ResultOk);
    clickThroughWindow(vorsel::test::named<QPushButton>(&window, "Button1"));
    QCOMPARE(f.takeBoxTexts(), QStringList{ru("Заполните поле для поиска")});
    // ...and searches once there is one.
    typeText(vorsel::test::named<QLineEdit>(&window, "Edit1"), QStringLiteral("11"));
    clickThroughWindow(vorsel::test::named<QPushButton>(&window, "Button1"));
    QCOMPARE(hitPositions(window), QStringList({"2.2", "2.2"}));
    // visualItemRect() is in the coordinates of the list's viewport, while the click goes to the
    // native window. The point is therefore mapped to the window's coordinates first.
    const QRect firstLine = vorsel::test::named<ListBox>(&window, "ListBox1")
                                ->visualItemRect(vorsel::test::named<ListBox>(&window, "ListBox1")->item(0));
    QTest::mouseClick(
        window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
        vorsel::test::named<ListBox>(&window, "ListBox1")->viewport()->mapTo(&window, firstLine.center()));
    QCOMPARE(foundFields(window), QStringList({ru("101 Кабинет"), "111", ru("Шкаф"), ru("книжный"), ru("Орлова")}));

    // Closing it by the title bar gives the main window back.
    closeByTitleBar(&window);
    QVERIFY(!window.isVisible());
    QVERIFY(f->isEnabled());
    // The same click that did nothing before now brings up the warning, which shows that the
    // earlier silence came from the disabled window.
    DialogScript::queueAnswer(ResultOk);
    clickThroughWindow(f.control<QPushButton>("Button5"));
    QCOMPARE(f.takeBoxTexts(), QStringList{ru("Введите номер и название добавляемого элемента")});
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void SearchWindowTest::ignoreCaseBoxFindsEitherCaseAndIsKept()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    openOnDatabase(f, 2);
    auto* box = vorsel::test::named<QCheckBox>(&window, "IgnoreCaseBox");
    QVERIFY(box->isVisible());
    QVERIFY(!box->isChecked());
    // The box stands inside the query field, whose text stops short of it.
    auto* query = vorsel::test::named<QLineEdit>(&window, "Edit1");
    QVERIFY(query->geometry().contains(box->geometry()));
    // The margin is at least as wide as the box, so long text in the field can't run under it.
    QVERIFY(query->textMargins().right() >= box->width());

    search(window, ru("стол"));
    QCOMPARE(hitPositions(window), QStringList{"3.2"});
    clickThroughWindow(box);
    QVERIFY(box->isChecked());
    search(window, ru("стол"));
    QCOMPARE(hitPositions(window), QStringList({"2.1", "3.2"}));
    search(window, ru("СТОЛ"));
    QCOMPARE(hitPositions(window), QStringList({"2.1", "3.2"}));

    // Kept while the program runs, and for the next start.
    closeByTitleBar(&window);
    openSearch(f, f.control<QAction>("N7"));
    QVERIFY(box->isChecked());
    // The setting is in the file by now, while the program is still running, so a second one can
    // read it.
    QVERIFY(f.readFile(f.path(QStringLiteral("settings.ini"))).contains("IgnoreCase=1"));
    {
        // A second set of windows built from the same settings stands in for the next start. The
        // braces end its life before the first window is used again.
        const std::unique_ptr<Program> next = createWindows(*qApp);
        QVERIFY(vorsel::test::named<QCheckBox>(next->window(QStringLiteral("Form4")), "IgnoreCaseBox")->isChecked());
    }
    clickThroughWindow(box);
    // No closing in between: the click alone has to write the new value.
    QVERIFY(f.readFile(f.path(QStringLiteral("settings.ini"))).contains("IgnoreCase=0"));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// Follows the message through a search without hits, a change of language, a search with a hit and
// a reopening.
void SearchWindowTest::searchThatFindsNothingSaysSo()
{
    MainWindowFixture f;
    TForm4& window = *f.window<TForm4>("Form4");
    openOnDatabase(f, 2);
    auto* hits = vorsel::test::named<ListBox>(&window, "ListBox1");
    // Before the first search the list is empty too, but says nothing, since nothing has been
    // looked for yet.
    QCOMPARE(hits->placeholderText(), QString());

    search(window, ru("Глобус"));
    QCOMPARE(hits->count(), 0);
    QCOMPARE(hits->placeholderText(), ru("Ничего не найдено"));
    // The same words go into the accessible description, where a screen reader can find them.
    QCOMPARE(QAccessible::queryAccessibleInterface(hits)->text(QAccessible::Description), ru("Ничего не найдено"));
    f.switchToEnglish();
    // The message already shown is translated at once, without a new search.
    QCOMPARE(hits->placeholderText(), QStringLiteral("Nothing found"));

    search(window, ru("Стол"));
    // Case counts here, so стол in room 3 isn't a hit.
    QCOMPARE(hits->count(), 1);
    QCOMPARE(hits->placeholderText(), QString());
    // A new opening starts without it.
    search(window, ru("Глобус"));
    closeByTitleBar(&window);
    openSearch(f, f.control<QAction>("N7"));
    QCOMPARE(hits->placeholderText(), QString());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
