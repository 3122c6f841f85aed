/*
 * Checks the print options dialog by itself, from the PrintOptionsInput it is given to the
 * SheetRequest it returns, or to no request when it is cancelled. Most tests queue a step under
 * the dialog's name and then call PrintOptionsDialog::ask; the step works the controls with mouse
 * and keys while the dialog is open. The helper run does both for the tests that end with a
 * button, while others queue their own step. Values seen inside a step are stored in local
 * variables and checked after ask returns. The caption test builds the dialog directly, since it
 * needs no answer from it.
 */
#include "platform/message_box.h"
#include "printing/print_options_dialog.h"
#include "support/test_main.h"

#include "platform/accessibility.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vorsel;

Q_DECLARE_METATYPE(SheetRequest)

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// The common starting point: four rooms with row 1, 102: Химия, selected, two persons, and 5 March
// 2026 as today. Rows count from 0. Nothing is filled in as remembered, so a test that needs
// earlier choices sets them on its own copy.
PrintOptionsInput input(UiLanguage language = UiLanguage::Russian)
{
    PrintOptionsInput in;
    in.language = language;
    in.rooms = {ru("101: Библиотека"), ru("102: Химия"), ru("103: Спортзал"), ru("104: Склад")};
    in.selectedRooms = {1};
    in.persons = {ru("Иванов"), ru("Петров")};
    in.today = QDate(2026, 3, 5);
    return in;
}

// Never returns null: a control that is missing or of another type ends the whole run with its
// name in the message. Callers can use the result without a check.
template<typename Widget>
Widget* child(QDialog& dialog, const char* name)
{
    Widget* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

void click(QDialog& dialog, const char* name)
{
    QWidget* widget = child<QWidget>(dialog, name);
    // Aims 8 pixels from the left edge at half the height, which hits the mark of a radio button
    // however wide the control is. The middle of a wide radio button may lie beyond its text,
    // where clicks have no effect.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

// A row is not a widget of its own, so the click goes to the list's viewport, in whose coordinates
// visualItemRect answers. Clicking a row adds it to the selection, and clicking it again takes it
// out.
void clickRoom(QDialog& dialog, int row)
{
    auto* list = child<QListWidget>(dialog, "ListRooms");
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Presses Down once for each row between the current one and the wanted one, so going from 0 to 1
// takes one press. It only moves down: an index at or above the current row presses nothing. Keys
// are used so that the combo box reacts as it does to a person, which setting the index in code
// would not fully do.
void chooseInCombo(QDialog& dialog, const char* name, int index)
{
    auto* combo = child<QComboBox>(dialog, name);
    combo->setFocus();
    for (int i = combo->currentIndex(); i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Types any text, Cyrillic too, as key presses carrying it.
void type(QWidget* widget, const QString& text)
{
    // The key code says nothing here; the edit field inserts the text that the event carries, one
    // character at a time.
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The click in the middle gives the field the focus and places the cursor before the text is
// typed.
void typeInto(QDialog& dialog, const char* name, const QString& text)
{
    QWidget* widget = child<QWidget>(dialog, name);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    type(widget, text);
}

// Runs the dialog as the program does, with `step` acting on it as a person would before pressing a button.
std::optional<SheetRequest> run(const PrintOptionsInput& in, const std::function<void(QDialog&)>& step,
                                const char* button = "ButtonOk")
{
    // Capturing by reference works because ask runs the dialog, and the step with it, before this
    // function returns. The button is clicked after the step, so the step must leave the dialog
    // open.
    DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [&](QDialog& dialog) {
        step(dialog);
        click(dialog, button);
    });
    return PrintOptionsDialog::ask(nullptr, in);
}

} // namespace

class PrintOptionsDialogTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, even a failed one. It keeps a
    // step that was never used from acting on the dialog of the next test.
    void cleanup() { DialogScript::reset(); }

    void defaultsAreTheWholeDatabaseAsTodaysStatement();
    void choicesComeBackAsARequest();
    void cancelGivesNothing_data();
    void cancelGivesNothing();
    void rememberedChoicesAreOfferedAgain();
    void rememberedScopeGivesWayWhereNothingIsLeftToPrint();
    void continuingNeedsSomethingToPrint();
    void captionsSpeakBothLanguages_data();
    void captionsSpeakBothLanguages();
};

void PrintOptionsDialogTest::defaultsAreTheWholeDatabaseAsTodaysStatement()
{
    // Starts with the opposite of the expected value, so the check also fails if the step never
    // ran.
    bool commissionEnabled = true;
    const std::optional<SheetRequest> request = run(input(), [&](QDialog& dialog) {
        commissionEnabled = child<QGroupBox>(dialog, "GroupCommission")->isEnabled();
    });
    QVERIFY(request);
    QCOMPARE(request->scope, SheetScope::AllRooms);
    QCOMPARE(request->form, SheetForm::Statement);
    // With no remembered date the dialog offers the day given as today.
    QCOMPARE(request->date, QDate(2026, 3, 5));
    QCOMPARE(request->institution, QString());
    QVERIFY(request->members.isEmpty());
    QVERIFY(!commissionEnabled);
    // Exactly one dialog was shown, so no message followed the confirmation.
    QCOMPARE(DialogScript::shownDialogs(), QStringList{QStringLiteral("PrintOptions")});
}

void PrintOptionsDialogTest::choicesComeBackAsARequest()
{
    // Rooms: the one selected in the main window, and two more clicked here.
    std::optional<SheetRequest> request = run(input(), [](QDialog& dialog) {
        // Clicked out of order and on top of the preselected row 1, yet the request lists the
        // rooms in ascending order: 0, 1, 3.
        clickRoom(dialog, 3);
        clickRoom(dialog, 0);
        click(dialog, "RadioStocktaking");
        typeInto(dialog, "EditInstitution", ru("Школа № 5"));
        typeInto(dialog, "EditChair", ru("Петров П. П."));
        typeInto(dialog, "EditMembers", ru("Сидорова"));
        auto* members = child<QWidget>(dialog, "EditMembers");
        // The second Return leaves a blank line, and the one after Козлов leaves an empty last
        // line. Blank lines are dropped and the spaces around a name are trimmed, so four lines of
        // text give two members.
        QTest::keyClick(members, Qt::Key_Return);
        QTest::keyClick(members, Qt::Key_Return);
        type(members, ru("  Козлов  "));
        QTest::keyClick(members, Qt::Key_Return);
        auto* date = child<QDateEdit>(dialog, "DateDocument");
        date->setFocus();
        // The Up key changes only the current section. With the day chosen, 5 March becomes 6
        // March.
        date->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(date, Qt::Key_Up);
    });
    QVERIFY(request);
    // RadioChosenRooms was never clicked: clicking rooms in the list is enough to change the
    // scope.
    QCOMPARE(request->scope, SheetScope::ChosenRooms);
    QCOMPARE(request->rooms, (std::vector<int>{0, 1, 3}));
    QCOMPARE(request->form, SheetForm::Stocktaking);
    QCOMPARE(request->institution, ru("Школа № 5"));
    QCOMPARE(request->chair, ru("Петров П. П."));
    QCOMPARE(request->members, (QStringList{ru("Сидорова"), ru("Козлов")}));
    QCOMPARE(request->date, QDate(2026, 3, 6));

    // A person: choosing one in the list chooses to print their items.
    request = run(input(), [](QDialog& dialog) { chooseInCombo(dialog, "ComboPerson", 1); });
    QVERIFY(request);
    QCOMPARE(request->scope, SheetScope::Person);
    QCOMPARE(request->person, ru("Петров"));
    // The form is the statement again, although the run before chose stocktaking: each run starts
    // from a fresh input.
    QCOMPARE(request->form, SheetForm::Statement);

    // The whole database again, once rooms were clicked.
    request = run(input(), [](QDialog& dialog) {
        clickRoom(dialog, 2);
        click(dialog, "RadioAllRooms");
    });
    QVERIFY(request);
    QCOMPARE(request->scope, SheetScope::AllRooms);
}

void PrintOptionsDialogTest::cancelGivesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

void PrintOptionsDialogTest::cancelGivesNothing()
{
    QFETCH(bool, escape);
    DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [&](QDialog& dialog) {
        // Changes a choice first, so that cancelling is tried on a dialog that has something to
        // discard.
        click(dialog, "RadioStocktaking");
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            click(dialog, "ButtonCancel");
    });
    QVERIFY(!PrintOptionsDialog::ask(nullptr, input()));
    // Shows that the dialog did open and the step ran. An empty result alone would not tell that.
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
}

void PrintOptionsDialogTest::rememberedChoicesAreOfferedAgain()
{
    PrintOptionsInput in = input();
    in.remembered.scope = SheetScope::Person;
    in.remembered.person = ru("Петров");
    in.remembered.form = SheetForm::Stocktaking;
    in.remembered.institution = ru("Гимназия");
    in.remembered.chair = ru("Орлов");
    in.remembered.members = {ru("Белова"), ru("Титов")};
    // Differs from the main window's selection, row 1, so that the second half of the test can
    // tell which of the two is used.
    in.remembered.rooms = {0, 2};
    bool commissionEnabled = false;
    const std::optional<SheetRequest> request = run(
        in, [&](QDialog& dialog) { commissionEnabled = child<QGroupBox>(dialog, "GroupCommission")->isEnabled(); });
    QVERIFY(request);
    QVERIFY(commissionEnabled);
    QCOMPARE(request->scope, SheetScope::Person);
    QCOMPARE(request->person, ru("Петров"));
    QCOMPARE(request->form, SheetForm::Stocktaking);
    QCOMPARE(request->institution, ru("Гимназия"));
    QCOMPARE(request->chair, ru("Орлов"));
    QCOMPARE(request->members, (QStringList{ru("Белова"), ru("Титов")}));
    // No date has been remembered yet, so today's is offered. Further down a remembered 20 January
    // takes its place.
    QCOMPARE(request->date, QDate(2026, 3, 5));

    // The rooms chosen come from the main window's selection, not from last time.
    in.remembered.scope = SheetScope::ChosenRooms;
    in.remembered.date = QDate(2026, 1, 20);
    const std::optional<SheetRequest> rooms = run(in, [](QDialog&) {});
    QVERIFY(rooms);
    QCOMPARE(rooms->scope, SheetScope::ChosenRooms);
    QCOMPARE(rooms->rooms, std::vector<int>{1});
    QCOMPARE(rooms->date, QDate(2026, 1, 20));
}

void PrintOptionsDialogTest::rememberedScopeGivesWayWhereNothingIsLeftToPrint()
{
    PrintOptionsInput in = input();
    // Without a selected room, the remembered choice of single rooms would have nothing to print,
    // so the dialog falls back to the whole database.
    in.selectedRooms.clear();
    in.remembered.scope = SheetScope::ChosenRooms;
    std::optional<SheetRequest> request = run(in, [](QDialog&) {});
    QVERIFY(request);
    QCOMPARE(request->scope, SheetScope::AllRooms);

    in.remembered.scope = SheetScope::Person;
    in.remembered.person = ru("Сидоров"); // no longer in the database
    request = run(in, [](QDialog&) {});
    QVERIFY(request);
    QCOMPARE(request->scope, SheetScope::AllRooms);
}

// Starts with no selected room and no person, then follows the OK button while the selection goes
// from empty to one room and back.
void PrintOptionsDialogTest::continuingNeedsSomethingToPrint()
{
    PrintOptionsInput in = input();
    in.selectedRooms.clear();
    in.persons.clear();
    // Each of the three flags starts with the opposite of what is expected, so a step that did not
    // run cannot pass.
    bool okAfterRooms = true;
    bool okAfterRoom = false;
    bool personEnabled = true;
    DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [&](QDialog& dialog) {
        personEnabled = child<QRadioButton>(dialog, "RadioPerson")->isEnabled();
        click(dialog, "RadioChosenRooms");
        okAfterRooms = child<QPushButton>(dialog, "ButtonOk")->isEnabled();
        clickRoom(dialog, 2);
        okAfterRoom = child<QPushButton>(dialog, "ButtonOk")->isEnabled();
        // Unselecting the one room leaves nothing to print again.
        clickRoom(dialog, 2);
        // Return normally confirms a dialog through its default button. With nothing selected it
        // must not do so, and ask has to come back without a request.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    QVERIFY(!PrintOptionsDialog::ask(nullptr, in));
    QVERIFY(!personEnabled);
    QVERIFY(!okAfterRooms);
    QVERIFY(okAfterRoom);
}

void PrintOptionsDialogTest::captionsSpeakBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true;
}

void PrintOptionsDialogTest::captionsSpeakBothLanguages()
{
    QFETCH(bool, english);
    PrintOptionsDialog dialog(input(english ? UiLanguage::English : UiLanguage::Russian));
    // Finds the caption according to the kind of control. Anything that is neither a button nor a
    // group box is taken for a label, and that last cast is not checked, so only names of these
    // three kinds may be passed.
    const auto text = [&](const char* name) {
        QWidget* widget = child<QWidget>(dialog, name);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return withoutMnemonic(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            return group->title();
        return withoutMnemonic(qobject_cast<QLabel*>(widget)->text());
    };
    QCOMPARE(dialog.windowTitle(), english ? QStringLiteral("Print options") : ru("Параметры печати"));
    QCOMPARE(text("RadioAllRooms"), english ? QStringLiteral("The whole database") : ru("Всю базу данных"));
    QCOMPARE(text("RadioStatement"), english ? QStringLiteral("Inventory statement") : ru("Инвентарная ведомость"));
    QCOMPARE(text("RadioStocktaking"), english ? QStringLiteral("Stocktaking list") : ru("Инвентаризационная опись"));
    QCOMPARE(text("ButtonCancel"), english ? QStringLiteral("Cancel") : ru("Отмена"));
    // Every field is named to assistive technology by its label.
    dialog.show();
    for (const char* name :
         {"EditInstitution", "DateDocument", "EditChair", "EditMembers", "ListRooms", "ComboPerson"}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child<QWidget>(dialog, name));
        // The control's name is passed as the message, so a failure tells which field in the loop
        // has no accessible name.
        QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), name);
    }
    // The accessible name is the whole text of the label, including its colon.
    QCOMPARE(QAccessible::queryAccessibleInterface(child<QWidget>(dialog, "EditInstitution"))->text(QAccessible::Name),
             english ? QStringLiteral("Institution:") : ru("Учреждение:"));
}

VORSEL_TEST_MAIN(PrintOptionsDialogTest)
#include "print_options_dialog_test.moc"
