/*
 * Drives a real LabelDialog with simulated mouse and keyboard input and checks the request and
 * settings it ends with. Tests build a dialog, pass runDialog a step that clicks and types, and
 * compare the returned Outcome afterwards. Controls are found by object name, so those names and
 * the dialog's own are part of what is tested. The scripted answers and steps sit in DialogScript,
 * which is shared by all tests and is therefore reset around each run. Rooms are named by their
 * position counted from 1, while list lines count from 0.
 */
#include "labels/label_dialog.h"
#include "platform/accessibility.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace vorsel;

namespace {

// Decodes UTF-8 bytes, so the expected Russian texts compare correctly as long as the literals are
// compiled as UTF-8.
QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Three rooms: 2 items, none, 5 items.
std::vector<LabelRoom> threeRooms()
{
    // The numbers keep the outcomes apart: item labels for all rooms come to 2 + 0 + 5 = 7, door
    // labels to 3, and room 2 alone gives nothing to print.
    return {{QStringLiteral("101"), ru("Библиотека"), 2},
            {QStringLiteral("102"), ru("Пустой"), 0},
            {QStringLiteral("103"), ru("Спортзал"), 5}};
}

// Finds a child of the dialog at any depth by both type and object name. A missing control ends
// the whole run through qFatal, so callers use the result without a null check.
template<typename T>
T* control(QDialog& dialog, const char* name)
{
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void click(QDialog& dialog, const char* name)
{
    // The common base class lets one helper press push buttons and radio buttons alike.
    QAbstractButton* button = control<QAbstractButton>(dialog, name);
    // The click lands near the left edge at half height. A radio button reacts only over its
    // indicator and text, so the centre of one stretched wider than its caption could miss.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Replaces a spin box's text as a person would: everything selected, then the new text typed.
void typeInto(QDialog& dialog, const char* name, const QString& text)
{
    // The common base class covers whole-number and decimal boxes.
    QAbstractSpinBox* box = control<QAbstractSpinBox>(dialog, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    // Tab moves the focus away, which ends the editing and makes the box turn its text into a
    // value before the next step reads it.
    QTest::keyClick(box, Qt::Key_Tab);
}

// Ticks the room on `line` of the dialog's room list: a click makes it current, the space bar ticks it.
void tickRoom(QDialog& dialog, int line)
{
    auto* list = control<QListWidget>(dialog, "RoomChoice");
    // Item rectangles are given in the viewport's coordinates, so the click has to go to the
    // viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
    QTest::keyClick(list->viewport(), Qt::Key_Space);
}

// What is left of a dialog run once it has closed: its result code, what it would print, what it
// would remember, and the texts of the message boxes shown, in order.
struct Outcome
{
    // Neither Rejected (0) nor Accepted (1), so an unset result can't pass for a real one.
    int result = -1;
    LabelRequest request;
    LabelSettings settings;
    QStringList boxes;
};

// Runs the dialog as the menu commands do, with `step` acting on it; warnings it raises are answered with OK.
Outcome runDialog(LabelDialog& dialog, const std::function<void(QDialog&)>& step, int warnings = 0)
{
    // The script is shared state, so leftovers from an earlier test must go before anything new is
    // queued.
    DialogScript::reset();
    for (int i = 0; i < warnings; ++i)
        DialogScript::queueAnswer(ResultOk);
    // The step is tied to the object name "LabelOptions"; captionsSpeakTheLanguage checks that the
    // dialog carries it.
    DialogScript::queueDialogStep(QStringLiteral("LabelOptions"), step);
    Outcome outcome;
    outcome.result = execDialog(dialog);
    // Request and settings are read whatever the result was, so after a cancelled run they are
    // present too and tests must look at the result first.
    outcome.request = dialog.request();
    outcome.settings = dialog.settings();
    // The texts are copied out before the reset below.
    for (const DialogScript::ShownBox& box : DialogScript::shownBoxes())
        outcome.boxes << box.text;
    DialogScript::reset();
    return outcome;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending.
class LabelDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void startsOnTheSelectedRoomOrEveryRoom_data();
    void startsOnTheSelectedRoomOrEveryRoom();
    void tickedRoomsAreChosen();
    void doorLabelsAreOnePerRoom();
    void customFormatIsTypedAndRemembered();
    void customFormatThatDoesNotFitIsRefused();
    void emptyChoicesAreRefused_data();
    void emptyChoicesAreRefused();
    void startPositionStaysOnTheSheet();
    void calibrationPageGetsTheShownFormatAndOffset();
    void captionsSpeakTheLanguage();
};

// Positions start at 1, so 0 is free to stand for "no room selected"; the test turns it into an
// empty optional.
void LabelDialogTest::startsOnTheSelectedRoomOrEveryRoom_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<std::vector<int>>("rooms");
    QTest::newRow("selected room") << 3 << std::vector<int>{3};
    QTest::newRow("none selected") << 0 << std::vector<int>{1, 2, 3};
}

void LabelDialogTest::startsOnTheSelectedRoomOrEveryRoom()
{
    QFETCH(int, selected);
    QFETCH(std::vector<int>, rooms);
    LabelSettings settings;
    settings.formatId = QStringLiteral("a4-4x10");
    settings.offset = QPointF(1.5, -0.5);
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), selected ? std::optional<int>(selected) : std::nullopt, {},
                       settings);
    // Values are carried out of the step and compared after the run. A failing QCOMPARE only
    // returns from the function it stands in, so inside the lambda it would leave the step before
    // OK is clicked and the test would go on.
    bool selectedEnabled = false;
    QString summary;
    const Outcome outcome = runDialog(dialog, [&](QDialog& shown) {
        selectedEnabled = control<QRadioButton>(shown, "SelectedRoom")->isEnabled();
        summary = control<QLabel>(shown, "LabelCount")->text();
        click(shown, "OkButton");
    });
    QCOMPARE(outcome.result, int(QDialog::Accepted));
    QCOMPARE(selectedEnabled, selected != 0);
    QCOMPARE(outcome.request.kind, LabelKind::Items);
    QCOMPARE(outcome.request.rooms, rooms);
    QCOMPARE(outcome.request.format, *standardLabelFormat(QStringLiteral("a4-4x10")));
    QCOMPARE(outcome.request.start, 0);
    QCOMPARE(outcome.request.offset, QPointF(1.5, -0.5));
    // Room 3 alone has 5 items and all rooms together have 7, either of which fits on one sheet of
    // this format.
    QCOMPARE(summary, selected ? ru("Этикеток: 5, листов: 1") : ru("Этикеток: 7, листов: 1"));
    QVERIFY(outcome.boxes.isEmpty());
}

void LabelDialogTest::tickedRoomsAreChosen()
{
    // The rooms selected in the main window's list come ticked; ticking another one chooses the ticked rooms.
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), 1, {3}, LabelSettings());
    // Starts as the opposite of what is expected, so the check below also fails if the step never
    // ran.
    bool chosenFirst = true;
    const Outcome outcome = runDialog(dialog, [&](QDialog& shown) {
        chosenFirst = control<QRadioButton>(shown, "ChosenRooms")->isChecked();
        tickRoom(shown, 0);
        click(shown, "OkButton");
    });
    QVERIFY(!chosenFirst);
    QCOMPARE(outcome.result, int(QDialog::Accepted));
    QCOMPARE(outcome.request.rooms, (std::vector<int>{1, 3}));
}

// Door labels count rooms and not items, so the empty room 102 gets one too: 3 labels where item
// labels would be 7. The summary is read before OK, so it has to follow the click at once.
void LabelDialogTest::doorLabelsAreOnePerRoom()
{
    LabelDialog dialog(UiLanguage::English, threeRooms(), std::nullopt, {}, LabelSettings());
    QString summary;
    const Outcome outcome = runDialog(dialog, [&](QDialog& shown) {
        click(shown, "DoorLabels");
        summary = control<QLabel>(shown, "LabelCount")->text();
        click(shown, "OkButton");
    });
    QCOMPARE(outcome.result, int(QDialog::Accepted));
    QCOMPARE(outcome.request.kind, LabelKind::Rooms);
    QCOMPARE(outcome.request.rooms, (std::vector<int>{1, 2, 3}));
    QCOMPARE(outcome.request.language, UiLanguage::English);
    QCOMPARE(summary, QStringLiteral("Labels: 3, sheets: 1"));
}

// Starts on a standard format, switches to the custom one by keyboard and fills in every size. The
// sizes fit the sheet, as they must for OK to be accepted: 8 + 2 × 95.5 + 3 = 202 mm of 210
// across, and 10.5 + 5 × 50 + 4 × 2 = 268.5 mm of 297 down.
void LabelDialogTest::customFormatIsTypedAndRemembered()
{
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), std::nullopt, {}, LabelSettings());
    bool enabledBefore = true;
    QString shownWidth;
    const Outcome outcome = runDialog(dialog, [&](QDialog& shown) {
        enabledBefore = control<QSpinBox>(shown, "CustomColumns")->isEnabled();
        shownWidth = control<QDoubleSpinBox>(shown, "CustomWidth")->text();
        auto* format = control<QComboBox>(shown, "LabelFormat");
        format->setFocus();
        // End jumps to the last entry, so the test relies on the custom format closing the list.
        // The boxes typed into below are disabled until then.
        QTest::keyClick(format, Qt::Key_End);
        typeInto(shown, "CustomColumns", QStringLiteral("2"));
        typeInto(shown, "CustomRows", QStringLiteral("5"));
        // The dialog is Russian, so decimals are typed with a comma; 95,5 must arrive as 95.5.
        typeInto(shown, "CustomWidth", ru("95,5"));
        typeInto(shown, "CustomHeight", QStringLiteral("50"));
        typeInto(shown, "CustomLeft", QStringLiteral("8"));
        typeInto(shown, "CustomTop", ru("10,5"));
        typeInto(shown, "CustomColumnGap", QStringLiteral("3"));
        typeInto(shown, "CustomRowGap", QStringLiteral("2"));
        typeInto(shown, "OffsetX", ru("-1,2"));
        click(shown, "OkButton");
    });
    // A standard format's sizes are shown, not editable.
    QVERIFY(!enabledBefore);
    QCOMPARE(shownWidth, ru("70,0 мм"));
    QCOMPARE(outcome.result, int(QDialog::Accepted));
    // Refers into outcome, which lives to the end of the test.
    const LabelFormat& f = outcome.request.format;
    QCOMPARE(f.id, QStringLiteral("custom"));
    QCOMPARE(f.columns, 2);
    QCOMPARE(f.rows, 5);
    QCOMPARE(f.labelWidth, 95.5);
    QCOMPARE(f.labelHeight, 50.0);
    QCOMPARE(f.leftMargin, 8.0);
    QCOMPARE(f.topMargin, 10.5);
    QCOMPARE(f.columnGap, 3.0);
    QCOMPARE(f.rowGap, 2.0);
    QCOMPARE(outcome.request.offset, QPointF(-1.2, 0));
    // The settings must repeat the custom format and the offset, because they are what a later
    // dialog is opened with.
    QCOMPARE(outcome.settings.formatId, QStringLiteral("custom"));
    QCOMPARE(outcome.settings.custom, f);
    QCOMPARE(outcome.settings.offset, QPointF(-1.2, 0));
}

// One run shows both the refusal and the recovery: OK with four columns raises the warning and
// leaves the dialog open, OK with three closes it. The single queued answer belongs to the first
// OK.
void LabelDialogTest::customFormatThatDoesNotFitIsRefused()
{
    LabelSettings settings;
    settings.formatId = QStringLiteral("custom");
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), std::nullopt, {}, settings);
    bool stayedOpen = false;
    const Outcome outcome = runDialog(
        dialog,
        [&](QDialog& shown) {
            // 280 mm is wider than the 210 mm sheet, while the three columns typed later fill it
            // exactly, 3 × 70 = 210, and are accepted.
            typeInto(shown, "CustomColumns", QStringLiteral("4")); // 4 × 70 mm
            click(shown, "OkButton");
            // The click returns after the warning has been answered, so a dialog still visible
            // here was not accepted.
            stayedOpen = shown.isVisible();
            typeInto(shown, "CustomColumns", QStringLiteral("3"));
            click(shown, "OkButton");
        },
        1);
    QVERIFY(stayedOpen);
    QCOMPARE(outcome.result, int(QDialog::Accepted));
    // Comparing the whole list also proves that the second OK raised no box.
    QCOMPARE(outcome.boxes, QStringList({ru("Этикетки своего формата не помещаются на лист A4 (210×297 мм)")}));
    QCOMPARE(outcome.request.format.columns, 3);
}

// Two ways to end up with nothing to print: the list choice with no tick left, and a selected
// room, position 2, that has no items. Each has its own warning.
void LabelDialogTest::emptyChoicesAreRefused_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no room ticked") << 0 << true << ru("Отметьте хотя бы один кабинет в списке");
    QTest::newRow("a room without items") << 2 << false << ru("Печатать нечего: в выбранных кабинетах нет предметов");
}

void LabelDialogTest::emptyChoicesAreRefused()
{
    QFETCH(int, selected);
    QFETCH(bool, untick);
    QFETCH(QString, warning);
    // Room 1 comes ticked in both rows. The first row unticks it; in the second the selected room
    // is the active choice, so the tick plays no part.
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), selected ? std::optional<int>(selected) : std::nullopt, {1},
                       LabelSettings());
    bool stayedOpen = false;
    const Outcome outcome = runDialog(
        dialog,
        [&](QDialog& shown) {
            if (untick)
                tickRoom(shown, 0);
            click(shown, "OkButton");
            stayedOpen = shown.isVisible();
        },
        1);
    QVERIFY(stayedOpen);
    // The step ends without an accepted OK, so the run must not come back as Accepted.
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    QCOMPARE(outcome.boxes, QStringList{warning});
}

// The position is shown counted from 1 but requested counted from 0. Place 23 becomes start 22;
// with three columns 22 / 3 = 7 and 22 % 3 = 1, which reads as row 8, place 2. The maximum of 24
// is the 3 × 8 places of the default sheet.
void LabelDialogTest::startPositionStaysOnTheSheet()
{
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), std::nullopt, {}, LabelSettings());
    QString place;
    int maximum = 0;
    QString summary;
    const Outcome outcome = runDialog(dialog, [&](QDialog& shown) {
        maximum = control<QSpinBox>(shown, "StartPosition")->maximum();
        typeInto(shown, "StartPosition", QStringLiteral("23"));
        place = control<QLabel>(shown, "StartPlace")->text();
        summary = control<QLabel>(shown, "LabelCount")->text();
        click(shown, "OkButton");
    });
    QCOMPARE(maximum, 24);
    QCOMPARE(place, ru("ряд 8, место 2"));
    // Seven labels from the 23rd place: two on the first sheet, five on the second.
    QCOMPARE(summary, ru("Этикеток: 7, листов: 2"));
    QCOMPARE(outcome.request.start, 22);
}

// The calibration page must use what the controls show at that moment, without the dialog being
// accepted first. The handler only records its arguments, so nothing is drawn here.
void LabelDialogTest::calibrationPageGetsTheShownFormatAndOffset()
{
    LabelDialog dialog(UiLanguage::Russian, threeRooms(), std::nullopt, {}, LabelSettings());
    std::vector<std::pair<LabelFormat, QPointF>> pages;
    dialog.setCalibrationHandler(
        [&](const LabelFormat& format, QPointF offset) { pages.emplace_back(format, offset); });
    const Outcome outcome = runDialog(dialog, [&](QDialog& shown) {
        auto* format = control<QComboBox>(shown, "LabelFormat");
        format->setFocus();
        // One step down from the default entry selects "a4-2x8", so the order of the format list
        // matters.
        QTest::keyClick(format, Qt::Key_Down);
        typeInto(shown, "OffsetY", ru("2,5"));
        // This button must leave the dialog open, as Cancel is clicked next and decides the
        // result.
        click(shown, "CalibrationPage");
        click(shown, "CancelButton");
    });
    QCOMPARE(outcome.result, int(QDialog::Rejected));
    QCOMPARE(pages.size(), std::size_t(1));
    QCOMPARE(pages[0].first, *standardLabelFormat(QStringLiteral("a4-2x8")));
    QCOMPARE(pages[0].second, QPointF(0, 2.5));
}

// Reads the captions of a dialog that is built but never run. The room name stays Russian in the
// English dialog because it is data and not a caption, while the decimal sign in the format sizes
// follows the language.
void LabelDialogTest::captionsSpeakTheLanguage()
{
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        const bool english = language == UiLanguage::English;
        LabelDialog dialog(language, threeRooms(), 1, {}, LabelSettings());
        QCOMPARE(dialog.objectName(), QStringLiteral("LabelOptions"));
        QCOMPARE(dialog.windowTitle(), english ? QStringLiteral("Labels") : ru("Этикетки"));
        // Shortcut letters are left out of the comparison, so they can change without breaking it.
        QCOMPARE(withoutMnemonic(control<QPushButton>(dialog, "CalibrationPage")->text()),
                 english ? QStringLiteral("Calibration page…") : ru("Страница калибровки…"));
        QCOMPARE(withoutMnemonic(control<QRadioButton>(dialog, "SelectedRoom")->text()),
                 english ? ru("The selected room: 101 Библиотека") : ru("Выбранный кабинет: 101 Библиотека"));
        QCOMPARE(control<QComboBox>(dialog, "LabelFormat")->itemText(2),
                 english ? ru("A4, 3×7, 70×42.3 mm") : ru("A4, 3×7, 70×42,3 мм"));
        // The standard formats and the custom one at the end.
        QCOMPARE(control<QComboBox>(dialog, "LabelFormat")->count(), 5);
    }
}

// The .moc file included below is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
VORSEL_TEST_MAIN(LabelDialogTest)
#include "label_dialog_test.moc"
