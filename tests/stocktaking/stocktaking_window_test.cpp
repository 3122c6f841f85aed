// The stocktaking window driven as a person with a scanner drives it: codes typed at scanner speed with each ending,
// the scan field keeping the focus, "Move here" and "add on the spot" going through the caller's commands, ticks,
// undo and finish from the keyboard, resuming, and both languages.

#include "stocktaking/stocktake_window_fixture.h"
#include "support/test_main.h"

#include "stocktaking/stocktake_texts.h"

#include "stocktaking/stocktake_store.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeWidget>

#include <unistd.h>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// Builds a scope from room numbers, in the order given. The kind stays at its default, which the
// tests use as the by-rooms kind, while person() sets its kind explicitly. The elements come from
// schoolRoom().
StocktakeScope rooms(std::initializer_list<const char*> numbers)
{
    StocktakeScope scope;
    for (const char* number : numbers)
        scope.rooms.push_back(schoolRoom(number));
    return scope;
}

// Builds a scope for one responsible person. No rooms are named here: the window works them out
// itself, as personOverTheirRooms() checks through the room box.
StocktakeScope person(const char* name)
{
    StocktakeScope scope;
    scope.kind = StocktakeScope::Kind::Person;
    scope.person = name;
    return scope;
}

// Reads the raw bytes so that tests can compare a stocktake file before and after an action. A
// file that cannot be opened gives an empty array, the same as an empty file, so the contains()
// checks fail on a missing file.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasCyrillic(const QString& text)
{
    // Built once and reused for later texts. One letter from U+0400 to U+04FF anywhere in the text
    // is enough for a match.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// The list of the stocktakes kept, as "date: what was checked: state" a line.
QStringList keptLines(QDialog& dialog)
{
    // Found by object name and used without a null check, so the dialog must hold a tree of this
    // name. Only top-level items are read, one line for each.
    auto* view = dialog.findChild<QTreeWidget*>(QStringLiteral("StocktakesView"));
    QStringList lines;
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = view->topLevelItem(row);
        lines << item->text(0) + QStringLiteral(": ") + item->text(1) + QStringLiteral(": ") + item->text(2);
    }
    return lines;
}

// Opens the stocktake of line `row` of the list, choosing it with the keyboard, as a person does.
bool openFromList(TForm6& form, const QString& databasePath, int row, QStringList* shown = nullptr)
{
    // Queued before chooseStocktake() is called, since the step must be waiting when the dialog
    // comes up. The step holds the pointer `shown` itself, so the caller's list has to live until
    // the call returns. It is filled before the choice, so it tells what the list held on opening.
    DialogScript::queueDialogStep(QStringLiteral("StocktakeListDialog"), [row, shown](QDialog& dialog) {
        if (shown)
            *shown = keptLines(dialog);
        auto* view = dialog.findChild<QTreeWidget*>(QStringLiteral("StocktakesView"));
        // Relies on the dialog opening with its first line current: row 0 needs no key, row 1
        // needs one press of Down.
        for (int i = 0; i < row; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OpenButton")), Qt::LeftButton);
    });
    // The result is the window's own: true when a stocktake was opened. The tests that leave the
    // dialog by its Close button expect false.
    return form.chooseStocktake(databasePath);
}

// The message box shown now, if any.
QMessageBox* shownBox()
{
    // Null both when nothing modal is up and when the modal widget is something other than a
    // message box, because qobject_cast passes null on and returns null for another type.
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

} // namespace

// Qt Test runs these private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without it. Each test makes a WindowRun of its own, with its own folder,
// database and window. Boxes, dialogs and the clock are scripted globally, which is why WindowRun
// resets them when it is made and when it goes.
class StocktakingWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void scannerTypesCodes_data();
    void scannerTypesCodes();
    void codesInOneBurst();
    void scanFieldKeepsTheFocus();
    void secondScanWarns();
    void layoutRepairedWithNotice();
    void moveHereMovesThatItem_data();
    void moveHereMovesThatItem();
    void unknownNumberAddedToTheRoomBeingChecked();
    void addingCanBeCancelled();
    void doubleClickTicksByHand();
    void keyboardAlone();
    void personOverTheirRooms();
    void filterAndCounts();
    void resumedAsLeft();
    void finishedStocktakeTakesNoScan();
    void outsideChangesAreShown();
    void bothLanguages();
    void anotherStocktakeKeepsTheFirst();
    void earlierSingleFileOpensAndMovesIn();
    void deletingAsksWithNoAsTheDefault();
    void finishQuestionTakesNoKeyOfABurst();
    void codeLongerThanANumberIsRefused_data();
    void codeLongerThanANumberIsRefused();
    void scanThatCannotBeKeptIsTakenBack();
    void listShowsWhatCannotBeOpened_data();
    void listShowsWhatCannotBeOpened();
};

// The ending is passed as a key code that scannerTypesCodes() switches on. Key_unknown stands for
// a line feed that arrives as a character without a usable key, and is handled by the default
// branch.
void StocktakingWindowTest::scannerTypesCodes_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("line feed as Ctrl+J") << int(Qt::Key_J);
    QTest::newRow("line feed as its character") << int(Qt::Key_unknown);
}

// Scans three codes with the ending of the data row and checks that the ending makes no
// difference: the same lines, counts, file entries and focus are expected for each of the five
// rows.
void StocktakingWindowTest::scannerTypesCodes()
{
    QFETCH(int, ending);
    WindowRun run;
    run.start(rooms({"101"}));
    // One code for each outcome while room 101 is checked: 1001 is listed there, 2001 is listed in
    // room 102, and the last is in no room.
    for (const QString& code : {QStringLiteral("1001"), QStringLiteral("2001"), ru("НЕТ-1")}) {
        // The empty ending keeps scan() from adding its usual Enter, so that the switch below can
        // send the ending under test.
        run.scan(code, QString());
        // Keeps the ending a millisecond behind the last character, the rhythm scan() uses between
        // keys.
        QTest::qWait(1);
        switch (ending) {
        case Qt::Key_Return:
            QTest::keyClick(run.scanEdit(), Qt::Key_Return);
            break;
        case Qt::Key_Enter:
            QTest::keyClick(run.scanEdit(), Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Qt::Key_Tab:
            QTest::keyClick(run.scanEdit(), Qt::Key_Tab);
            break;
        case Qt::Key_J:
            // sendKeyEvent lets the event carry the text "\n" along with J and Ctrl, as typeKeys()
            // does for a line feed.
            QTest::sendKeyEvent(QTest::Click, run.scanEdit(), Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
            break;
        default:
            // Here only the text of the event tells that the code has ended, since neither the key
            // nor a modifier does.
            QTest::sendKeyEvent(QTest::Click, run.scanEdit(), Qt::Key_unknown, QStringLiteral("\n"), Qt::NoModifier);
            break;
        }
    }

    // The lines of the room come first, scanned or not, and what was found beyond them follows.
    QCOMPARE(run.lines(),
             ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован | "
                "2001:найден в другом кабинете | НЕТ-1:нет в базе"));
    // The four counts add up to the five lines above: 1 found, 2 not scanned, 1 from another room
    // and 1 not in the database.
    QCOMPARE(run.control<QLabel>("FoundCount")->text(), ru("Найдено: 1"));
    QCOMPARE(run.control<QLabel>("NotScannedCount")->text(), ru("Не отсканировано: 2"));
    QCOMPARE(run.control<QLabel>("OtherRoomCount")->text(), ru("В другом кабинете: 1"));
    QCOMPARE(run.control<QLabel>("SurplusCount")->text(), ru("Нет в базе: 1"));
    // An empty field shows that each ending closed its code instead of staying in the text. The
    // focus check matters most for Tab, which would ordinarily move on to the next control.
    QCOMPARE(run.scanEdit()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), run.scanEdit());
    // Every scan is on disk by the time it shows.
    const QByteArray kept = fileText(run.filePath());
    // An entry holds how the item was marked, the outcome, the room being checked and the number.
    // So 2001 is kept with room 101, where it was found, and not with 102, where it is listed.
    QVERIFY(kept.contains("\tscanner\tfound\t101\tФизика\t1001\n"));
    QVERIFY(kept.contains("\tscanner\tother-room\t101\tФизика\t2001\n"));
    QVERIFY(kept.contains("\tscanner\tsurplus\t101\tФизика\tНЕТ-1\n"));
    // Scanning changed nothing in the database.
    QVERIFY(!run.database.hasUnsavedChanges());
    // Counts boxes and file dialogs that the run's guard had to close because nothing in the test
    // expected them.
    QCOMPARE(run.unexpected, 0);
}

// Sends four codes with no delay between keys, so a code must be complete at its ending and the
// next one must start in an empty field. Losing or merging a single key would change the lines.
void StocktakingWindowTest::codesInOneBurst()
{
    WindowRun run;
    run.start(rooms({"101"}));
    // Faster than any person types, every key at once, three endings mixed.
    typeKeys(run.scanEdit(), QStringLiteral("1001\r1002\tINV-7\n2002\r"), 0);
    // 2002 is listed in room 102, so it comes after the three lines of room 101.
    QCOMPARE(run.lines(), ru("1001:найден | 1002:найден | INV-7:найден | 2002:найден в другом кабинете"));
}

// Uses the mouse on the table, two buttons and two combo boxes, and checks after each that the
// keys still go to the scan field. Otherwise the next scanned code would land in another control.
void StocktakingWindowTest::scanFieldKeepsTheFocus()
{
    WindowRun run;
    run.start(rooms({"101", "102"}));
    // Leaves a line for an item of another room, found while 101 is checked, so that there is
    // something for the move button to act on.
    run.scan(QStringLiteral("2001"));
    for (const char* name : {"LinesView", "MoveHereButton", "TickButton", "FilterComboBox", "RoomComboBox"}) {
        QWidget* widget = run.control<QWidget>(name);
        // Comparing with a QByteArray compares the characters, not the pointers. Enabled buttons
        // are clicked through the window at their position, like the table; combo boxes and
        // disabled buttons get the click directly.
        if (name == QByteArray("LinesView"))
            run.clickRow(0);
        else if (widget->isEnabled() && !qobject_cast<QComboBox*>(widget))
            run.click(widget);
        else
            QTest::mouseClick(widget, Qt::LeftButton);
        // Runs what the click left in the event queue before the focus is looked at.
        QApplication::processEvents();
        // A click on a combo box opens its list as a popup. The active popup is asked for anew on
        // each turn, so several open at once are closed one after another.
        for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();
        // The control's name is the failure message, since the loop would otherwise not tell which
        // of the five kept the focus.
        QVERIFY2(QApplication::focusWidget() == run.scanEdit(), name);
    }
    // And a scan right after it lands in the field.
    run.scan(QStringLiteral("1001"));
    QVERIFY(run.lines().startsWith(ru("1001:найден")));
}

// Scans the same number twice and expects a warning, an unchanged count and an unchanged file. The
// next new code must replace the warning with its own message.
void StocktakingWindowTest::secondScanWarns()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    // Taken after the first scan, so that any entry written by the second one would show up in the
    // comparison below.
    const QByteArray kept = fileText(run.filePath());
    run.scan(QStringLiteral("1001"));
    QCOMPARE(run.message(), ru("1001 уже отсканирован и второй раз не учтён"));
    QCOMPARE(run.control<QLabel>("FoundCount")->text(), ru("Найдено: 1"));
    QCOMPARE(fileText(run.filePath()), kept);
    // The warning is not the last word: the next scan speaks for itself.
    run.scan(QStringLiteral("1002"));
    QCOMPARE(run.message(), ru("1002 — Стул: найден"));
}

void StocktakingWindowTest::layoutRepairedWithNotice()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(ru("ШТМ-7"));
    QCOMPARE(run.lines(), ru("1001:не отсканирован | 1002:не отсканирован | INV-7:найден"));
    QCOMPARE(run.message(), ru("INV-7 — Проектор: найден (исправлена раскладка клавиатуры: «ШТМ-7»)"));
}

// Both rows expect the same result, so the button and its shortcut cannot drift apart unnoticed.
void StocktakingWindowTest::moveHereMovesThatItem_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("Ctrl+M") << true;
}

// Scans two items of room 102 while 101 is checked, then moves one. Checking the recorded call,
// the database and the lines together shows that the right item went through the caller's action
// and that the window followed the change.
void StocktakingWindowTest::moveHereMovesThatItem()
{
    QFETCH(bool, byKey);
    WindowRun run;
    run.start(rooms({"101"}));
    // 2001 is scanned second although it is listed before 2002 in its room, so choosing by list
    // order and choosing by last scan would give different items.
    run.scan(QStringLiteral("2002"));
    run.scan(QStringLiteral("2001"));
    QPushButton* move = run.control<QPushButton>("MoveHereButton");
    // The last scan's line is the one offered.
    QVERIFY(move->isEnabled());
    // The shortcut is sent to the scan field, where the focus is while scanning, and has to work
    // from there.
    if (byKey)
        QTest::keyClick(run.scanEdit(), Qt::Key_M, Qt::ControlModifier);
    else
        run.click(move);

    QCOMPARE(int(run.moves.size()), 1);
    QCOMPARE(run.moves[0].item, std::string("2001"));
    // Still the old room, because the run's action records the call before it moves the item and
    // the item's parent changes.
    QCOMPARE(run.moves[0].from, std::string("102"));
    QCOMPARE(run.moves[0].to, std::string("101"));
    // Exactly that item changed rooms: 2002 stays in 102, 2001 is the last item of 101.
    QCOMPARE(run.database.itemCount(1), 4);
    // Positions count from 1. Room 101 had three items, so the moved one is number 4.
    QCOMPARE(run.database.item(1, 4).attribute("number").value(), "2001");
    QCOMPARE(run.database.itemCount(2), 1);
    QCOMPARE(run.database.item(2, 1).attribute("number").value(), "2002");
    // 2001 now counts as found without another scan: it was found in room 101 and is now listed
    // there. 2002 still belongs to 102 and keeps its state.
    QCOMPARE(run.lines(),
             ru("1001:не отсканирован | 1002:не отсканирован | INV-7:не отсканирован | 2001:найден | "
                "2002:найден в другом кабинете"));
    QCOMPARE(run.message(), ru("2001 перемещён в кабинет 101 Физика"));
    QCOMPARE(QApplication::focusWidget(), run.scanEdit());
    QCOMPARE(run.unexpected, 0);
}

// Scans a number that is in no room, fills in the add dialog and checks that the new item goes to
// the room being checked at that moment, 102, and not to the first room of the scope.
void StocktakingWindowTest::unknownNumberAddedToTheRoomBeingChecked()
{
    WindowRun run;
    run.start(rooms({"101", "102"}));
    // The room being checked is 102 by now, and the number is found there.
    QComboBox* room = run.control<QComboBox>("RoomComboBox");
    // Ctrl+PageDown goes on to the next room of the scope. The check of the combo box below makes
    // sure of it before the scan, since the room decides where the item is added.
    QTest::keyClick(run.scanEdit(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(room->currentText(), ru("102 Химия"));
    run.scan(QStringLiteral("Н-77"));
    // section() with -1 takes the last line, where a number that is not in the database is listed
    // after the lines of both rooms.
    QCOMPARE(run.lines().section(QStringLiteral(" | "), -1), ru("Н-77:нет в базе"));

    // Queued before the click that opens the dialog. Number and person are expected to be filled
    // in already, so only the name is typed. A QCOMPARE that fails in here returns from the
    // lambda, not from the test, though the failure still counts.
    DialogScript::queueDialogStep(QStringLiteral("AddItemDialog"), [](QDialog& dialog) {
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("NumberEdit"))->text(), ru("Н-77"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("PersonEdit"))->text(), ru("Петров"));
        typeKeys(dialog.findChild<QLineEdit*>(QStringLiteral("NameEdit")), ru("Лампа настольная"), 0);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("AddButton")), Qt::LeftButton);
    });
    run.click(run.control<QPushButton>("AddHereButton"));

    // No step left over means the dialog did come up and the checks inside the step ran; without
    // this they could be skipped silently.
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QCOMPARE(run.adds, 1);
    // Room 101 keeps its three items while room 102 goes from two to three, so the new item is at
    // position 3 of room 2.
    QCOMPARE(run.database.itemCount(1), 3);
    QCOMPARE(run.database.itemCount(2), 3);
    const Element added = run.database.item(2, 3);
    QCOMPARE(added.attribute("number").value(), "Н-77");
    QCOMPARE(added.attribute("name").value(), "Лампа настольная");
    QCOMPARE(added.attribute("person").value(), "Петров");
    // The line of the unknown number has turned into a found one without a second scan, because
    // the run's add action reports the change through databaseChanged().
    QCOMPARE(run.lines(),
             ru("1001:не отсканирован | 1002:не отсканирован | INV-7:не отсканирован | "
                "2001:не отсканирован | 2002:не отсканирован | Н-77:найден"));
    QCOMPARE(run.message(), ru("Н-77 добавлен в кабинет 102 Химия"));
}

// Opens the same dialog by Ctrl+N and leaves it with Cancel. Nothing may be added or changed, and
// the scan stays as a number not in the database.
void StocktakingWindowTest::addingCanBeCancelled()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("Н-77"));
    DialogScript::queueDialogStep(QStringLiteral("AddItemDialog"), [](QDialog& dialog) {
        // Without a name the item cannot be added.
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("AddButton"))->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    });
    QTest::keyClick(run.scanEdit(), Qt::Key_N, Qt::ControlModifier);
    // Exactly one dialog, the expected one, was shown. This also proves that the step with its
    // check of the add button had a dialog to run in.
    QCOMPARE(DialogScript::shownDialogs(), QStringList{QStringLiteral("AddItemDialog")});
    QCOMPARE(run.adds, 0);
    QVERIFY(!run.database.hasUnsavedChanges());
    QVERIFY(run.lines().endsWith(ru("Н-77:нет в базе")));
}

// Ticks an item that was not scanned, for instance one with an unreadable label. It counts as
// found, but both the line and the file keep it apart from a scan.
void StocktakingWindowTest::doubleClickTicksByHand()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.clickRow(run.rowOf(QStringLiteral("1002")), true);
    QCOMPARE(run.lines(), ru("1001:не отсканирован | 1002:найден (вручную) | INV-7:не отсканирован"));
    QCOMPARE(run.message(), ru("1002 — Стул: отмечен вручную"));
    // The entry says "hand" where a scanned one says "scanner"; the rest has the same form.
    QVERIFY(fileText(run.filePath()).contains("\thand\tfound\t101\tФизика\t1002\n"));
    // A line already marked is not ticked again.
    run.clickRow(run.rowOf(QStringLiteral("1002")), true);
    // Still one entry after the second double click, so a repeated tick adds nothing to the file.
    QCOMPARE(fileText(run.filePath()).count("\thand\t"), 1);
    QCOMPARE(QApplication::focusWidget(), run.scanEdit());
}

// Goes through undo, choosing a line, ticking, filtering and finishing with keys sent to the scan
// field alone. The steps build on each other, so the lines expected later depend on the earlier
// ones.
void StocktakingWindowTest::keyboardAlone()
{
    WindowRun run;
    run.start(rooms({"101"}));
    QLineEdit* field = run.scanEdit();
    run.scan(QStringLiteral("1001"));
    run.scan(QStringLiteral("X-1"));
    // Ctrl+Z takes the last scan back.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // X-1 was not in the database, so its line existed only because of the scan and disappears
    // with it.
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
    QCOMPARE(run.message(), ru("Сканирование X-1 отменено"));
    // Down moves in the list while the field keeps the focus; Ctrl+T ticks the line by hand.
    QTest::keyClick(field, Qt::Key_Down);
    // Row 1 is 1002, the line the tick below is meant for.
    QCOMPARE(run.view()->currentIndex().row(), 1);
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(run.lines(), ru("1001:найден | 1002:найден (вручную) | INV-7:не отсканирован"));
    // Ctrl+2 shows the found lines alone, Ctrl+0 all of them again.
    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier);
    // The line ticked by hand passes the filter for found items just like the scanned one.
    QCOMPARE(run.lines(), ru("1001:найден | 1002:найден (вручную)"));
    QTest::keyClick(field, Qt::Key_0, Qt::ControlModifier);
    // Ctrl+E finishes, after the question, whose answer for Enter is No.
    DialogScript::queueAnswer(ResultYes);
    // The Yes queued above answers the question, so this call goes on to finish the stocktake.
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    // The one item not scanned is INV-7. Finishing turns its state from not scanned to missing, as
    // the lines below show.
    QVERIFY(DialogScript::shownBoxes().front().text.contains(ru("Не отсканировано предметов: 1")));
    QCOMPARE(DialogScript::shownBoxes().front().defaultAnswer, int(ResultNo));
    QCOMPARE(run.lines(), ru("1001:найден | 1002:найден (вручную) | INV-7:не обнаружен"));
    QCOMPARE(run.control<QLabel>("MissingCount")->text(), ru("Не обнаружено: 1"));
    // The letters of the shortcuts must not end up in the scan field as part of the next code.
    QCOMPARE(field->text(), QString());
    QCOMPARE(run.unexpected, 0);
}

// Checks the items of one person across rooms 101 and 102. Items of others in those rooms are no
// lines of this stocktake, and scanning one only explains why it is left out.
void StocktakingWindowTest::personOverTheirRooms()
{
    WindowRun run;
    run.start(person("Иванов"));
    QCOMPARE(run.control<QLabel>("ScopeLabel")->text(), ru("Ответственный: Иванов"));
    QComboBox* room = run.control<QComboBox>("RoomComboBox");
    // The person has items in both rooms of the school, and the room box offers both, starting
    // with the first.
    QCOMPARE(room->count(), 2);
    QCOMPARE(room->currentText(), ru("101 Физика"));
    run.scan(QStringLiteral("1001"));
    run.scan(QStringLiteral("1002"));
    QCOMPARE(run.message(),
             ru("1002 — Стул: числится за другим ответственным (Петров) в этом кабинете и в эту "
                "инвентаризацию не входит"));
    QTest::keyClick(run.scanEdit(), Qt::Key_PageDown, Qt::ControlModifier);
    run.scan(QStringLiteral("2002"));
    // 1002 is missing from the lines although it was scanned, since it is in another person's
    // charge.
    QCOMPARE(run.lines(), ru("1001:найден | INV-7:не отсканирован | 2002:найден"));
    // The change of room is written to the file as well, which lets a resumed stocktake go on in
    // the right room.
    QVERIFY(fileText(run.filePath()).contains("checking\t102\tХимия\n"));
}

void StocktakingWindowTest::filterAndCounts()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    run.scan(QStringLiteral("2001"));
    run.scan(QStringLiteral("X-1"));
    QComboBox* filter = run.control<QComboBox>("FilterComboBox");
    // Indexed like the entries of the filter: everything, not scanned, found, in another room, not
    // in the database, missing. The last is empty because items count as missing only once the
    // stocktake is finished. An entry added to the filter needs its line here too, as the loop
    // runs over the filter's count.
    const QStringList expected = {ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован | 2001:найден в "
                                     "другом кабинете | X-1:нет в базе"),
                                  ru("1002:не отсканирован | INV-7:не отсканирован"),
                                  ru("1001:найден"),
                                  ru("2001:найден в другом кабинете"),
                                  ru("X-1:нет в базе"),
                                  QString()};
    for (int i = 0; i < filter->count(); ++i) {
        // Setting the index from code does not emit activated(), which Qt keeps for a choice by
        // the user, so the signal is emitted by hand.
        filter->setCurrentIndex(i);
        emit filter->activated(i);
        QCOMPARE(run.lines(), expected[i]);
    }
    // A scan while a filter is on goes where it belongs.
    filter->setCurrentIndex(2);
    emit filter->activated(2);
    // The filter for found items is on, and 1002 was hidden by it until now. The scan makes it
    // found, so it has to appear at once.
    run.scan(QStringLiteral("1002"));
    QCOMPARE(run.lines(), ru("1001:найден | 1002:найден"));
}

// Leaves a stocktake halfway with marks of several kinds, opens it in a second window and expects
// the same lines, room, date and commission. What the second window shows can only come from the
// file and the database.
void StocktakingWindowTest::resumedAsLeft()
{
    QString path;
    // Declared outside the block so that the lines can still be checked after the run and its
    // windows are gone.
    QString lines;
    {
        WindowRun run;
        run.start(rooms({"101", "102"}));
        run.scan(QStringLiteral("1001"));
        QTest::keyClick(run.scanEdit(), Qt::Key_PageDown, Qt::ControlModifier);
        // Room 102 is being checked by now, so 1002, which is listed in 101, counts as found in
        // another room.
        run.scan(QStringLiteral("1002"));
        run.scan(QStringLiteral("Z-9"));
        run.clickRow(run.rowOf(QStringLiteral("2002")), true);
        // Taken before the window is closed, as the measure for what the second window shows.
        lines = run.lines();
        run.form->close();
        QVERIFY(!run.form->isVisible());

        // Another window, as after a restart, over the same database file.
        TForm6 again(run.database, UiLanguage::Russian, run.actions());
        QVERIFY(openFromList(again, run.path, 0));
        QVERIFY(again.isVisible());
        QTableView* view = again.findChild<QTableView*>(QStringLiteral("LinesView"));
        QStringList shown;
        // Built by hand in the same form as WindowRun::lines(), which reads the table of the run's
        // own window only.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            shown << view->model()->index(row, 0).data().toString() + QLatin1Char(':')
                    + view->model()->index(row, 3).data().toString();
        QCOMPARE(shown.join(QStringLiteral(" | ")), lines);
        // The room being checked is restored too; starting again in 101 would record later scans
        // for the wrong room.
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("RoomComboBox"))->currentText(), ru("102 Химия"));
        QCOMPARE(again.findChild<QLabel*>(QStringLiteral("InfoLabel"))->text(),
                 ru("Дата: 01.03.2024   Комиссия: председатель Иванов И. И.; члены: Петров П. П."));
    }
    QCOMPARE(lines,
             ru("1001:найден | 1002:найден в другом кабинете | INV-7:не отсканирован | 2001:не отсканирован | "
                "2002:найден (вручную) | Z-9:нет в базе"));
}

// Answers the question first with No, which changes nothing, then with Yes. After that a scan is
// refused, the buttons that change the stocktake are disabled, and reopening shows the same
// finished result.
void StocktakingWindowTest::finishedStocktakeTakesNoScan()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    DialogScript::queueAnswer(ResultNo);
    run.click(run.control<QPushButton>("FinishButton"));
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
    DialogScript::queueAnswer(ResultYes);
    run.click(run.control<QPushButton>("FinishButton"));
    // The time is exact because WindowRun sets the clock to 10:00 on 1 March 2024.
    QVERIFY(fileText(run.filePath()).contains("\nfinished\t2024-03-01T10:00:00.000"));
    // Taken after finishing, so the comparison below covers only what the refused scan might
    // write.
    const QByteArray kept = fileText(run.filePath());
    run.scan(QStringLiteral("1002"));
    QCOMPARE(run.message(), ru("Инвентаризация завершена: сканирование не принимается"));
    QCOMPARE(fileText(run.filePath()), kept);
    for (const char* name : {"MoveHereButton", "AddHereButton", "TickButton", "UndoScanButton", "FinishButton"})
        QVERIFY2(!run.control<QPushButton>(name)->isEnabled(), name);

    // Opened again, it is still finished and ready to print.
    run.form->closeStocktake();
    QStringList listed;
    QVERIFY(openFromList(*run.form, run.path, 0, &listed));
    // One scan is counted: the refused 1002 left no trace in the file.
    QCOMPARE(listed, QStringList(ru("01.03.2024: Кабинет 101 Физика: завершена 01.03.2024; сканирований: 1")));
    // Finished with only 1001 scanned, so the other two items of the room are missing.
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не обнаружен | INV-7:не обнаружен"));
    QVERIFY(run.control<QAction>("PrintListAction")->isEnabled());
}

// Replaces the database under an open stocktake three times: with notice, without notice before a
// scan, and with notice while the window is hidden. Loading replaces the elements the lines stood
// for, so the window has to match its scans to the new ones by number.
void StocktakingWindowTest::outsideChangesAreShown()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    // The database is reloaded (another program saved it): until the window hears of it, it shows no element.
    run.database.loadFromBuffer(
        "<baza><room1 number=\"101\" name=\"Физика\">"
        "<object1 number=\"1001\" name=\"Стол новый\"/><object2 number=\"3003\" name=\"Доска\"/>"
        "</room1></baza>");
    // An invalid value, and not the old name, is expected while the lines still stand for elements
    // of the replaced tree.
    QCOMPARE(run.view()->model()->index(0, 1).data(), QVariant());
    run.form->databaseChanged();
    // 1001 keeps its mark under the new tree. 1002 and INV-7 were not scanned and are gone from
    // the room, so their lines go, and 3003 comes in as not scanned.
    QCOMPARE(run.lines(), ru("1001:найден | 3003:не отсканирован"));
    QCOMPARE(run.view()->model()->index(0, 1).data().toString(), ru("Стол новый"));
    // A scan works on the new tree.
    run.scan(QStringLiteral("3003"));
    QCOMPARE(run.lines(), ru("1001:найден | 3003:найден"));

    // A scan that comes before the news works the list out anew itself.
    const char* grown = "<baza><room1 number=\"101\" name=\"Физика\"><object1 number=\"4004\" name=\"Мел\"/>"
                        "<object2 number=\"1001\" name=\"Стол новый\"/><object3 number=\"3003\" name=\"Доска\"/>"
                        "</room1></baza>";
    run.database.loadFromBuffer(grown);
    // databaseChanged() is left out on purpose here. 4004 exists only in the new tree, so finding
    // it proves that the scan did not use the old list.
    run.scan(QStringLiteral("4004"));
    QCOMPARE(run.lines(), ru("4004:найден | 1001:найден | 3003:найден"));

    // A hidden window hears of a change and works it out when it is shown again.
    run.form->hide();
    run.database.loadFromBuffer("<baza><room1 number=\"101\" name=\"Физика\"/></baza>");
    run.form->databaseChanged();
    run.form->show();
    // The room is empty now, but the three scans are kept and show up as numbers that are not in
    // the database.
    QCOMPARE(run.lines(), ru("1001:нет в базе | 3003:нет в базе | 4004:нет в базе"));
}

// Collects the texts of the window in Russian, in English and in Russian again. The English ones
// may hold no Cyrillic letter, and the way back must give exactly the first set.
void StocktakingWindowTest::bothLanguages()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    // Scanned last so that the message names only X-1. The message for a known item includes its
    // name from the database, which is Cyrillic and would fail the check of the English texts.
    run.scan(QStringLiteral("X-1"));
    const auto captions = [&] {
        QStringList texts;
        texts << run.form->windowTitle();
        for (QLabel* label : run.form->findChildren<QLabel*>()) {
            // These two labels show names from the database and the commission, which stay as they
            // are in either language.
            if (label->objectName() != QLatin1String("ScopeLabel") && label->objectName() != QLatin1String("InfoLabel"))
                texts << label->text();
        }
        for (QPushButton* button : run.form->findChildren<QPushButton*>())
            texts << button->text();
        for (QAction* action : run.form->findChildren<QAction*>())
            texts << action->text();
        for (QMenu* menu : run.form->findChildren<QMenu*>())
            texts << menu->title();
        QComboBox* filter = run.control<QComboBox>("FilterComboBox");
        for (int i = 0; i < filter->count(); ++i)
            texts << filter->itemText(i);
        const QAbstractItemModel* model = run.view()->model();
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        // Column 3 is the state, the one column of the lines that is translated; the others hold
        // data.
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 3).data().toString();
        // Drops widgets and actions without a text, so that the lists compare captions alone.
        texts.removeAll(QString());
        return texts;
    };
    const QStringList russian = captions();
    run.form->setLanguage(UiLanguage::English);
    const QStringList english = captions();
    // Equal sizes show that no caption turned empty in the other language, as empty ones are left
    // out of the list.
    QCOMPARE(english.size(), russian.size());
    for (const QString& text : english)
        QVERIFY2(!hasCyrillic(text), qPrintable(text));
    QVERIFY(english.contains(QStringLiteral("Move here")));
    QVERIFY(english.contains(QStringLiteral("Undo last scan")));
    QVERIFY(english.contains(QStringLiteral("Finish")));
    QVERIFY(english.contains(QStringLiteral("not in the database")));
    // The message already on show is translated as well, and does not wait for the next scan.
    QCOMPARE(run.message(), QStringLiteral("X-1: not in the database"));
    QCOMPARE(run.control<QLabel>("ScopeLabel")->text(), ru("Room 101 Физика"));
    run.form->setLanguage(UiLanguage::Russian);
    QCOMPARE(captions(), russian);
    for (const char* text : {"Переместить сюда", "Отменить последнее сканирование", "Завершить", "нет в базе", "найден",
                             "не отсканирован"})
        QVERIFY2(russian.contains(ru(text)), text);
}

// Starts a second stocktake while the first is open. The first must stay on disk untouched and
// open again from the list with its scan.
void StocktakingWindowTest::anotherStocktakeKeepsTheFirst()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    // Remembered now, since filePath() follows the stocktake shown and will name the second file
    // after the next start.
    const QString first = run.filePath();
    const QByteArray kept = fileText(first);

    // A second stocktake starts without a question, in a file of its own.
    run.form->startStocktake(run.path, WindowRun::startOf(rooms({"102"})));
    QVERIFY(DialogScript::shownBoxes().isEmpty());
    QCOMPARE(run.lines(), ru("2001:не отсканирован | 2002:не отсканирован"));
    QVERIFY(run.filePath() != first);
    QCOMPARE(fileText(first), kept);
    run.scan(QStringLiteral("2002"));

    // Both are listed, the newest first, and the first opens where it was left.
    QStringList listed;
    // Both stocktakes carry the same date, so the line is told by its room: row 1 is the first
    // stocktake, room 101.
    QVERIFY(openFromList(*run.form, run.path, 1, &listed));
    QCOMPARE(listed,
             QStringList({ru("01.03.2024: Кабинет 102 Химия: идёт; сканирований: 1"),
                          ru("01.03.2024: Кабинет 101 Физика: идёт; сканирований: 1")}));
    QCOMPARE(run.filePath(), first);
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
    QCOMPARE(run.unexpected, 0);
}

// Puts a file in the older format at its older place and opens it from the list. Opening moves it
// to the folder, and the next scan writes it in the current format without losing the earlier
// scan.
void StocktakingWindowTest::earlierSingleFileOpensAndMovesIn()
{
    WindowRun run;
    // The one stocktake an earlier version kept beside the database, in the first version of the format.
    const QString single = run.path + QStringLiteral(".stocktake");
    {
        // The block closes the file before the window reads it; until then the text could still be
        // in the buffer. The content has one scan and no line for finishing, so it is expected in
        // the list as still going on.
        QFile file(single);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("vorsel-stocktake\t1\ndatabase\tschool.xml\ndate\t2023-09-14\n"
                   "started\t2023-09-14T10:00:00.000+03:00\nscope\trooms\nroom\t101\tФизика\nchair\t\n"
                   "checking\t101\tФизика\nscan\t2023-09-14T10:01:00.000+03:00\tscanner\tfound\t101\tФизика\t1001\n"
                   "end\t1\n");
    }
    QStringList listed;
    QVERIFY(openFromList(*run.form, run.path, 0, &listed));
    QCOMPARE(listed, QStringList(ru("14.09.2023: Кабинет 101 Физика: идёт; сканирований: 1")));
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
    // It goes on in the folder with the others, and the old name is gone.
    QVERIFY(!QFileInfo::exists(single));
    // The folder is named after the database file, with ".stocktakes" added.
    QCOMPARE(QFileInfo(run.filePath()).dir().dirName(), QStringLiteral("school.xml.stocktakes"));
    run.scan(QStringLiteral("1002"));
    // The first line has gone from version 1 to version 2, so the scan wrote the file anew and did
    // not just append to the old text.
    QVERIFY(fileText(run.filePath()).startsWith("vorsel-stocktake\t2\n"));
    // Read back through the store: the scan from the older file and the one just made.
    QCOMPARE(readStocktakeFile(localPath(run.filePath())).stocktake.scans.size(), std::size_t(2));
    QCOMPARE(run.unexpected, 0);
}

// Presses Delete twice on the same line, answered No and then Yes, with the stocktake shown in the
// window being the one deleted. The window must then have no stocktake and be hidden, while the
// other file stays.
void StocktakingWindowTest::deletingAsksWithNoAsTheDefault()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    const QString first = run.filePath();
    run.form->startStocktake(run.path, WindowRun::startOf(rooms({"102"})));
    const QString second = run.filePath();

    // The one shown is the first line: No keeps it, Yes deletes it and the window lets it go.
    DialogScript::queueAnswer(ResultNo);
    DialogScript::queueAnswer(ResultYes);
    QStringList afterNo;
    QStringList afterYes;
    // The answers queued above are used in their order, No for the first press and Yes for the
    // second. The locals captured by reference are still there, because the dialog runs within the
    // chooseStocktake() call below.
    DialogScript::queueDialogStep(QStringLiteral("StocktakeListDialog"), [&](QDialog& dialog) {
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("DeleteButton"));
        QTest::mouseClick(remove, Qt::LeftButton);
        afterNo = keptLines(dialog);
        QTest::mouseClick(remove, Qt::LeftButton);
        afterYes = keptLines(dialog);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
    });
    // The dialog is left by its Close button, so nothing was opened.
    QVERIFY(!run.form->chooseStocktake(run.path));

    QCOMPARE(DialogScript::shownBoxes().size(), 2);
    // Both questions are about the same stocktake, as the No left its line current, so the same
    // text is expected twice. It counts 0 scans, since only the first stocktake had any.
    for (const DialogScript::ShownBox& box : DialogScript::shownBoxes()) {
        QCOMPARE(box.defaultAnswer, int(ResultNo));
        QCOMPARE(box.text,
                 ru("Удалить инвентаризацию «Кабинет 102 Химия» от 01.03.2024 (сканирований: 0)? Её "
                    "результаты будут удалены безвозвратно."));
    }
    QCOMPARE(afterNo.size(), 2);
    QCOMPARE(afterYes, QStringList(ru("01.03.2024: Кабинет 101 Физика: идёт; сканирований: 1")));
    QVERIFY(!QFileInfo::exists(second));
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(!run.form->hasStocktake());
    QVERIFY(!run.form->isVisible());
    QCOMPARE(run.unexpected, 0);
}

// Shows the real question box and types at it as a scanner that does not stop would. Keys that
// come in a burst must not answer it, and a later Enter must choose No.
void StocktakingWindowTest::finishQuestionTakesNoKeyOfABurst()
{
    WindowRun run;
    // Without this the run's guard would close the box by itself within about 20 ms and count it
    // as unexpected.
    run.allowRealBoxes();
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    const QByteArray kept = fileText(run.filePath());

    // The question comes up, and the scanner's keys go on: an Enter right away (as after a control character in a
    // code), then a code with its Enter. None of them answers; a person's Enter after a pause gives No.
    bool openThroughTheBurst = false;
    QTimer watch;
    watch.setInterval(1);
    // The call that opens the box does not return until it is answered, so the keys have to come
    // from a timer that fires in the box's own event loop.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timer may fire before the box is up; it then simply tries again a millisecond later.
        QMessageBox* box = shownBox();
        if (!box || !box->isVisible())
            return;
        // Stopped first, because qWait() below runs the event loop and would let the timer enter
        // this code a second time.
        watch.stop();
        // Keys as the window system delivers them to the box's window, where they go to what has the focus.
        QWindow* window = box->windowHandle();
        QTest::keyClick(window, Qt::Key_Return);
        for (const QChar c : QStringLiteral("1002"))
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.unicode()), QString(c), Qt::NoModifier, 1);
        QTest::keyClick(window, Qt::Key_Return, Qt::NoModifier, 1);
        // Noted before the pause, so that it tells about the burst alone and not about the Enter
        // after it.
        openThroughTheBurst = box->isVisible();
        // Long enough for the box to take the next Enter as a person's and not as part of the
        // burst.
        QTest::qWait(400);
        if (box->isVisible())
            QTest::keyClick(window, Qt::Key_Return);
    });
    // Has to run before Ctrl+E is sent, since that call only comes back once the box is closed.
    watch.start();
    QTest::keyClick(run.scanEdit(), Qt::Key_E, Qt::ControlModifier);

    QVERIFY(openThroughTheBurst);
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(DialogScript::shownBoxes().front().answer, int(ResultNo));
    QVERIFY(shownBox() == nullptr);
    // No left the stocktake going on. 1002 stays not scanned: the keys typed at the box did not
    // reach the scan field either.
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
    QCOMPARE(fileText(run.filePath()), kept);
}

// The rows sit on both sides of the limit: 100 characters are taken and 101 are refused. The long
// one is pasted, which also covers text that arrives all at once and not key by key.
void StocktakingWindowTest::codeLongerThanANumberIsRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<bool>("taken");
    QTest::newRow("as long as a code may be") << 100 << false << true;
    QTest::newRow("a character more") << 101 << false << false;
    QTest::newRow("100,000 characters pasted") << 100000 << true << false;
}

// Enters a code of the given length and then Enter. A refused code must leave lines and file
// alone, must not be cut to its first 100 characters and taken, and must not spoil the code after
// it.
void StocktakingWindowTest::codeLongerThanANumberIsRefused()
{
    QFETCH(int, length);
    QFETCH(bool, pasted);
    QFETCH(bool, taken);
    WindowRun run;
    run.start(rooms({"101"}));
    const QByteArray kept = fileText(run.filePath());
    const QString code(length, QLatin1Char('7'));
    // Pasting puts the whole text in with one key press, so the field has to deal with it as one
    // change.
    if (pasted) {
        QApplication::clipboard()->setText(code);
        QTest::keyClick(run.scanEdit(), Qt::Key_V, Qt::ControlModifier);
    } else {
        typeKeys(run.scanEdit(), code, 0);
    }
    // The field never holds more than a code may have.
    QCOMPARE(run.scanEdit()->text().size(), std::min(length, 100));
    const QString refused = ru("Код длиннее 100 знаков не принят: инвентарные номера короче. Отсканируйте этикетку "
                               "ещё раз");
    // For a code that fits, no message appears before Enter. For one too long the refusal is there
    // at once, and it is still expected after Enter.
    QCOMPARE(run.message(), taken ? QString() : refused);
    QTest::keyClick(run.scanEdit(), Qt::Key_Return);
    // Enter empties the field in both cases, so that the next code starts clean.
    QCOMPARE(run.scanEdit()->text(), QString());
    // The checks below are for refused codes. A code that was taken adds a line and a file entry,
    // so they would not hold for it.
    if (taken) {
        QCOMPARE(run.lines().section(QStringLiteral(" | "), -1), code + ru(":нет в базе"));
        return;
    }
    // Nothing of it is taken, and the next code is.
    QCOMPARE(run.message(), refused);
    QCOMPARE(run.lines(), ru("1001:не отсканирован | 1002:не отсканирован | INV-7:не отсканирован"));
    QCOMPARE(fileText(run.filePath()), kept);
    run.scan(QStringLiteral("1001"));
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
}

// Makes writing fail and expects an error box naming the file, with the scan taken back, so that
// the window does not show a mark the disk lacks. Once writing works, scanning goes on.
void StocktakingWindowTest::scanThatCannotBeKeptIsTakenBack()
{
    WindowRun run;
    run.start(rooms({"101"}));
    run.scan(QStringLiteral("1001"));
    // Something puts a folder where the stocktake file was: the next scan cannot be written.
    QVERIFY(QFile::remove(run.filePath()));
    // The file was removed first because a folder cannot be made under a name in use.
    QVERIFY(QDir().mkdir(run.filePath()));
    // Queued for the error box that the next scan brings up; unanswered it would have no scripted
    // reply.
    DialogScript::queueAnswer(ResultOk);
    run.scan(QStringLiteral("1002"));
    QCOMPARE(DialogScript::shownBoxes().size(), 1);
    QCOMPARE(DialogScript::shownBoxes().front().icon, BoxIcon::Error);
    QVERIFY(DialogScript::shownBoxes().front().text.contains(run.filePath()));
    // 1002 is back to not scanned, while 1001, kept before the trouble, still counts as found.
    QCOMPARE(run.lines(), ru("1001:найден | 1002:не отсканирован | INV-7:не отсканирован"));
    QCOMPARE(run.control<QLabel>("FoundCount")->text(), ru("Найдено: 1"));
    // Once the folder is gone the same scan is kept, with the one before it.
    QVERIFY(QDir().rmdir(run.filePath()));
    run.scan(QStringLiteral("1002"));
    QCOMPARE(run.lines(), ru("1001:найден | 1002:найден | INV-7:не отсканирован"));
    // Two scans, although the file with the first was deleted: 1001 was still held by the window
    // and was written again along with 1002.
    QCOMPARE(readStocktakeFile(localPath(run.filePath())).stocktake.scans.size(), std::size_t(2));
}

// Each row fills either the warning or the state. A warning means a message box comes instead of
// the list; a state means the list opens with one line that contains this text.
void StocktakingWindowTest::listShowsWhatCannotBeOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("state");
    QTest::newRow("none") << "none" << ru("нет инвентаризаций") << QString();
    QTest::newRow("garbage in the earlier single file") << "garbage" << QString() << ru("повреждена: line 0");
    QTest::newRow("a link at the earlier file's name") << "link" << QString() << ru("не обычный файл");
    QTest::newRow("a link at the folder's name") << "folder link" << ru("находится не папка") << QString();
}

// Prepares one unusable situation beside the database and asks for the list. In each case nothing
// may be opened, and the window stays hidden and without a stocktake.
void StocktakingWindowTest::listShowsWhatCannotBeOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, warning);
    QFETCH(QString, state);
    WindowRun run;
    // A good stocktake elsewhere, for links to point at.
    const QString elsewhere = run.dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    // A complete, readable stocktake, so that a refusal of the link cannot be put down to the
    // content of the file behind it.
    Stocktake stocktake;
    stocktake.date = "2024-03-01";
    stocktake.started = "2024-03-01T10:00:00.000Z";
    stocktake.scope.rooms.push_back(schoolRoom("101"));
    const QString good = elsewhere + QStringLiteral("/good.stocktake");
    writeStocktakeFile(localPath(good), stocktake);
    const std::string database = localPath(run.path);
    if (kind == QLatin1String("garbage")) {
        // The store gives the path as encoded bytes in a std::string, which decodeName() turns
        // back into a QString for QFile.
        QFile file(QFile::decodeName(QByteArray::fromStdString(singleStocktakeFilePath(database))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a stocktake\n");
    } else if (kind == QLatin1String("link")) {
        // symlink() returns 0 on success. Checking it keeps the test from passing for lack of a
        // link.
        QCOMPARE(::symlink(localPath(good).c_str(), singleStocktakeFilePath(database).c_str()), 0);
    } else if (kind == QLatin1String("folder link")) {
        // Here the link stands in place of the whole folder, and the target is a real folder
        // holding a good stocktake.
        QCOMPARE(::symlink(localPath(elsewhere).c_str(), stocktakeFolderPath(database).c_str()), 0);
    }

    QStringList shown;
    // Starts as true so that the check at the end fails if the dialog step did not run.
    bool openEnabled = true;
    // Only what the row expects is queued: an answer for the message box, or a step for the list
    // dialog.
    if (!warning.isEmpty()) {
        DialogScript::queueAnswer(ResultOk);
    } else {
        DialogScript::queueDialogStep(QStringLiteral("StocktakeListDialog"), [&](QDialog& dialog) {
            shown = keptLines(dialog);
            openEnabled = dialog.findChild<QPushButton*>(QStringLiteral("OpenButton"))->isEnabled();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CloseButton")), Qt::LeftButton);
        });
    }
    QVERIFY(!run.form->chooseStocktake(run.path));
    if (!warning.isEmpty()) {
        QCOMPARE(DialogScript::shownBoxes().size(), 1);
        QVERIFY2(DialogScript::shownBoxes().front().text.contains(warning),
                 qPrintable(DialogScript::shownBoxes().front().text));
        // The message box comes in place of the list, not in addition to it.
        QVERIFY(DialogScript::shownDialogs().isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.front().contains(state), qPrintable(shown.front()));
        // The line is shown so that the person learns why, but it cannot be opened.
        QVERIFY(!openEnabled);
    }
    QVERIFY(!run.form->isVisible());
    QVERIFY(!run.form->hasStocktake());
    // Nothing was written through a link.
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList(QStringLiteral("good.stocktake")));
}

// The test class is declared in this .cpp with Q_OBJECT, so the code moc makes for it is included
// after it.
VORSEL_TEST_MAIN(StocktakingWindowTest)
#include "stocktaking_window_test.moc"
