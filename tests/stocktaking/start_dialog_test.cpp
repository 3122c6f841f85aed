// The dialog that starts a stocktake, used as a person uses it: its defaults, each kind of scope chosen with the
// keyboard or the mouse, the commission and the date, and a choice that names nothing.

#include "stocktaking/stocktake_window_fixture.h"
#include "support/test_main.h"

#include "printing/sheet_request.h"
#include "stocktaking/start_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// run() passes this commission to the dialog, and the tests expect it back in the chair and
// members fields, one member to a line.
Commission defaults()
{
    Commission commission;
    commission.chair = "Иванов И. И.";
    commission.members = {"Петров П. П.", "Сидорова С. С."};
    return commission;
}

// Finds a control by object name and type. A wrong name or type ends the whole test program with
// the name in the message, so callers use the result without a null check.
template<typename Control>
Control* in(QDialog& dialog, const char* name)
{
    Control* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// Opens the dialog on a fresh copy of the kSchool data, lets step work it and returns what the
// dialog gave, empty if nothing was started. The script is reset on both sides so that one call's
// steps do not reach the next. selectedRoom 2 preselects "102 Химия", while 0 leaves every room in
// the list unticked.
std::optional<StocktakeStart> run(int selectedRoom, const std::function<void(QDialog&)>& step)
{
    InventoryDatabase database;
    database.loadFromBuffer(kSchool);
    DialogScript::reset();
    DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), step);
    const std::optional<StocktakeStart> start
        = askStocktakeStart(nullptr, database, UiLanguage::Russian, selectedRoom, "МБОУ «Школа № 5»", defaults());
    const bool stepped = DialogScript::pendingDialogSteps() == 0;
    DialogScript::reset();
    // QVERIFY cannot be used here, as its bare return does not fit a function that returns a
    // value.
    if (!stepped)
        qFatal("the start dialog was not shown");
    return start;
}

// Joins the rooms in the order the scope holds them, so a comparison checks their order as well as
// the choice.
QString roomsOf(const StocktakeStart& start)
{
    QStringList rooms;
    for (const StocktakeRoom& room : start.scope.rooms)
        rooms << roomText(room);
    return rooms.join(QStringLiteral(", "));
}

} // namespace

class StartDialogTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test and cleanup() after it, a failed one included. The
    // fixed time makes the date offered by the dialog predictable: 1 March 2024.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }
    void selectedRoomIsTheDefault();
    void personChosenWithTheKeyboard();
    void severalRoomsTicked();
    void institutionCommissionAndDate();
    void choiceOfNothingCannotStart();
    void cancelled();
    void personsEachOnceInOrder();
};

void StartDialogTest::selectedRoomIsTheDefault()
{
    const std::optional<StocktakeStart> start = run(2, [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), ru("Начать инвентаризацию"));
        QVERIFY(in<QRadioButton>(dialog, "RoomRadio")->isChecked());
        QCOMPARE(in<QComboBox>(dialog, "RoomComboBox")->currentText(), ru("102 Химия"));
        // The selected room is ticked in the list too, although the single-room choice is the
        // active one.
        QCOMPARE(in<QListWidget>(dialog, "RoomsList")->item(1)->checkState(), Qt::Checked);
        QCOMPARE(in<QListWidget>(dialog, "RoomsList")->item(0)->checkState(), Qt::Unchecked);
        // The person offered first is the selected room's.
        QCOMPARE(in<QComboBox>(dialog, "PersonComboBox")->currentText(), ru("Петров"));
        QTest::mouseClick(in<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
    });
    QVERIFY(start);
    // A single room has no kind of its own: it comes back as a Rooms scope with one entry.
    QCOMPARE(start->scope.kind, StocktakeScope::Kind::Rooms);
    QCOMPARE(roomsOf(*start), ru("102 Химия"));
}

void StartDialogTest::personChosenWithTheKeyboard()
{
    const std::optional<StocktakeStart> start = run(1, [](QDialog& dialog) {
        QComboBox* persons = in<QComboBox>(dialog, "PersonComboBox");
        persons->setFocus();
        // One letter is enough to pick the person. The radio button is not touched by the step, so
        // the change in the combo box has to switch the scope to a person by itself.
        typeKeys(persons, ru("С"), 0);
        QCOMPARE(persons->currentText(), ru("Сидоров"));
        QVERIFY(in<QRadioButton>(dialog, "PersonRadio")->isChecked());
        // Return goes to the dialog, not to the combo box, and has to start the stocktake as a
        // click on the button would.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    QVERIFY(start);
    QCOMPARE(start->scope.kind, StocktakeScope::Kind::Person);
    QCOMPARE(start->scope.person, std::string("Сидоров"));
}

void StartDialogTest::severalRoomsTicked()
{
    const std::optional<StocktakeStart> start = run(0, [](QDialog& dialog) {
        QListWidget* rooms = in<QListWidget>(dialog, "RoomsList");
        // Ticked with the space bar, as the keyboard ticks a line.
        rooms->setFocus();
        // Rows 2 and 0 are ticked in reverse, so a scope built in ticking order would give 103
        // before 101 and fail below.
        for (const int row : {2, 0}) {
            rooms->setCurrentRow(row);
            QTest::keyClick(rooms, Qt::Key_Space);
        }
        QVERIFY(in<QRadioButton>(dialog, "RoomsRadio")->isChecked());
        QTest::mouseClick(in<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
    });
    QVERIFY(start);
    // In the database's order, whatever the order of ticking.
    QCOMPARE(roomsOf(*start), ru("101 Физика, 103 Склад"));
}

void StartDialogTest::institutionCommissionAndDate()
{
    const std::optional<StocktakeStart> start = run(1, [](QDialog& dialog) {
        QLineEdit* institution = in<QLineEdit>(dialog, "InstitutionEdit");
        QCOMPARE(institution->text(), ru("МБОУ «Школа № 5»"));
        institution->clear();
        // The blanks at both ends are typed on purpose; the returned institution is expected
        // without them.
        typeKeys(institution, ru(" Гимназия № 2 "), 0);
        QLineEdit* chair = in<QLineEdit>(dialog, "ChairEdit");
        QPlainTextEdit* members = in<QPlainTextEdit>(dialog, "MembersEdit");
        QCOMPARE(chair->text(), ru("Иванов И. И."));
        QCOMPARE(members->toPlainText(), ru("Петров П. П.\nСидорова С. С."));
        QCOMPARE(in<QDateEdit>(dialog, "DateEdit")->date(), QDate(2024, 3, 1));
        chair->clear();
        typeKeys(chair, ru("Орлова О. О."), 0);
        members->setFocus();
        // insertPlainText() writes at the cursor, so without this move the new name could land in
        // front of the existing ones.
        members->moveCursor(QTextCursor::End);
        // A blank line and blanks around a name are not names.
        members->insertPlainText(ru("\n\n  Зайцев З. З.  \n"));
        in<QDateEdit>(dialog, "DateEdit")->setDate(QDate(2024, 3, 4));
        QTest::mouseClick(in<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
    });
    QVERIFY(start);
    QCOMPARE(start->institution, std::string("Гимназия № 2"));
    QCOMPARE(start->commission.chair, std::string("Орлова О. О."));
    QCOMPARE(start->commission.members, (std::vector<std::string>{"Петров П. П.", "Сидорова С. С.", "Зайцев З. З."}));
    QCOMPARE(start->date, QDate(2024, 3, 4));
}

// With several rooms chosen but none ticked, the start button is disabled and Return must leave
// the dialog open. Ticking a room enables the button and unticking it disables it again, so the
// state follows each change. The step ends without starting anything, hence the empty result.
void StartDialogTest::choiceOfNothingCannotStart()
{
    const std::optional<StocktakeStart> start = run(0, [](QDialog& dialog) {
        in<QRadioButton>(dialog, "RoomsRadio")->setChecked(true);
        QPushButton* startButton = in<QPushButton>(dialog, "StartButton");
        QVERIFY(!startButton->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        in<QListWidget>(dialog, "RoomsList")->item(1)->setCheckState(Qt::Checked);
        QVERIFY(startButton->isEnabled());
        in<QListWidget>(dialog, "RoomsList")->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!startButton->isEnabled());
    });
    QVERIFY(!start);
}

void StartDialogTest::cancelled()
{
    const std::optional<StocktakeStart> start
        = run(1, [](QDialog& dialog) { QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton); });
    QVERIFY(!start);
}

// Persons are gathered from rooms and from items. Ёлкин occurs in both but is listed once, and the
// empty person is dropped. The order is alphabetical, with Ё after Е; sorting by character code
// would put Ёлкин first, because Ё (U+0401) comes before А (U+0410).
void StartDialogTest::personsEachOnceInOrder()
{
    InventoryDatabase database;
    database.loadFromBuffer("<baza><room1 number=\"1\" person=\"Ёлкин\"><object1 number=\"1\" person=\"Яковлев\"/>"
                            "<object2 number=\"2\" person=\"\"/><object3 number=\"3\" person=\"Ёлкин\"/></room1>"
                            "<room2 number=\"2\" person=\"Абрамова\"><object1 number=\"4\" person=\"Егоров\"/>"
                            "</room2></baza>");
    QCOMPARE(responsiblePersons(database), (QStringList{ru("Абрамова"), ru("Егоров"), ru("Ёлкин"), ru("Яковлев")}));
}

VORSEL_TEST_MAIN(StartDialogTest)
#include "start_dialog_test.moc"
