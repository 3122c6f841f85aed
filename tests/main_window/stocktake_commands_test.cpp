/*
 * Runs stocktakes of a small school database and compares the lines shown in Form6 with what the
 * database and its file hold. The slots build on startFirstRoom, which writes and opens the file,
 * selects a room and starts the check; scan and clickIn then act in Form6, and stocktakeLines
 * reads the outcome back. Steps and answers for dialogs are queued before the command that raises
 * them, since the command waits for them. N44 starts a stocktake, N45 resumes one and N37 undoes
 * the last change to the database.
 */
#include "stocktaking/tform6.h"
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/accessibility.h"

#include "platform/list_box.h"
#include "stocktaking/stocktake_texts.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vorsel;
using vorsel::test::databaseDescription;
using vorsel::test::databaseText;
using vorsel::test::MainWindowFixture;
using vorsel::test::ru;

namespace {

// Rooms are separated by "|", and a room's items follow its ":" separated by ";". Each has a
// number, name, description and responsible person; descriptions are empty here. Item 2001 belongs
// to room 102, so scanning it while 101 is checked gives an item found in the wrong room.
const QString kSchool = QStringLiteral("101,Физика,,Иванов:1001,Стол,,Иванов;1002,Стул,,Иванов|"
                                       "102,Химия,,Петров:2001,Шкаф,,Петров");

// A keyboard-wedge scanner: the code key by key, then Enter.
void scan(MainWindowFixture& f, const QString& code)
{
    QLineEdit* field = f.control<QLineEdit>("Form6", "ScanEdit");
    // Qt key codes for Latin letters are those of the capitals, so the key is upper-cased while
    // the text keeps the character as given: "x" is sent as key 0x58 with the text "x".
    for (const QChar c : code)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    QTest::keyClick(field, Qt::Key_Return);
}

// Each line of the stocktake as "number:state".
QStringList stocktakeLines(MainWindowFixture& f)
{
    // Reads the model behind the view, with the number in column 0 and the state in column 3. Rows
    // come in model order, so tests that compare the whole list also pin the order.
    const QAbstractItemModel* model = f.control<QTableView>("Form6", "LinesView")->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString() + QLatin1Char(':') + model->index(row, 3).data().toString();
    return lines;
}

// Takes the window's name as well, because a widget name need not be unique across windows.
void clickIn(MainWindowFixture& f, const char* window, const char* name)
{
    vorsel::test::clickThroughWindow(f.control<QWidget>(QString::fromLatin1(window), QString::fromLatin1(name)));
}

// Opens the school and starts a stocktake of its first room, the one selected, as the start dialog offers it.
void startFirstRoom(MainWindowFixture& f)
{
    f.openDatabase(f.writeFile("school.xml", databaseText(kSchool)));
    f.clickRoom(0);
    // Queued ahead of N44, which opens the start dialog. The step accepts the dialog untouched, so
    // the stocktake covers what it offers by default.
    DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), [](QDialog& dialog) { dialog.accept(); });
    f.trigger("N44");
    QVERIFY(QTest::qWaitForWindowExposed(f.window("Form6")));
}

// The state texts in Russian, the language the fixture starts in. They no longer match the list
// after switchToEnglish.
const QString kFound = ru("найден");
const QString kOtherRoom = ru("найден в другом кабинете");
const QString kNotScanned = ru("не отсканирован");
const QString kSurplus = ru("нет в базе");

} // namespace

class StocktakeCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void startChecksTheSelectedRoom();
    void moveHereIsASavedStepThatUndoTakesBack();
    void addOnTheSpotIsASavedStepThatUndoTakesBack();
    void changesInTheMainWindowReachTheList();
    void theStocktakeEndsWithItsDatabase_data();
    void theStocktakeEndsWithItsDatabase();
    void menuAndWindowFollowTheLanguage();
    void closingTheMainWindowClosesTheOthers();
};

void StocktakeCommandsTest::startChecksTheSelectedRoom()
{
    MainWindowFixture f;
    // Without a database there is nothing to check.
    DialogScript::queueAnswer(ResultOk);
    f.trigger("N44");
    // The expected text comes from the program's own message table, so the test checks which
    // message appears and not how it is worded.
    QCOMPARE(f.takeBoxTexts(), QStringList{f.texts().text(&MessageTexts::openFileFirst)});
    QVERIFY(!f.window("Form6")->isVisible());

    startFirstRoom(f);
    // A new stocktake lists the items of room 101 only, none scanned yet; 2001 from room 102 is
    // absent until somebody scans it.
    QCOMPARE(stocktakeLines(f), QStringList({"1001:" + kNotScanned, "1002:" + kNotScanned}));
    QCOMPARE(DialogScript::shownDialogs(), QStringList("StocktakeStartDialog"));
    // The stocktake has its own file from the moment it starts, in a folder named after the
    // database file.
    QCOMPARE(QDir(f.path("school.xml.stocktakes")).entryList({"*.stocktake"}, QDir::Files).size(), 1);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StocktakeCommandsTest::moveHereIsASavedStepThatUndoTakesBack()
{
    MainWindowFixture f;
    startFirstRoom(f);
    const QByteArray before = f.readFile(f.path("school.xml"));
    scan(f, "2001");
    QVERIFY(stocktakeLines(f).contains("2001:" + kOtherRoom));
    // Scanning alone never changes the database.
    QCOMPARE(f.readFile(f.path("school.xml")), before);
    // Scans are not part of the database's undo history either, so the move below becomes the
    // first and only step.
    QVERIFY(!f.session().canUndo());

    clickIn(f, "Form6", "MoveHereButton");
    // The item changes rooms but keeps its own responsible person, Петров, though room 101 belongs
    // to Иванов. Room 102 is left without items, so its description has no ":" part.
    const QString moved = QStringLiteral("101,Физика,,Иванов:1001,Стол,,Иванов;1002,Стул,,Иванов;2001,Шкаф,,Петров|"
                                         "102,Химия,,Петров");
    QCOMPARE(databaseDescription(f.database()), moved);
    // No save command was given: with autosave on, the move itself writes the file.
    QCOMPARE(databaseDescription(f.readFile(f.path("school.xml"))), moved);
    // The line is judged again after the move: the same scan that counted as found elsewhere now
    // counts as found.
    QVERIFY(stocktakeLines(f).contains("2001:" + kFound));
    QCOMPARE(f.session().undoCount(), std::size_t(1));
    QCOMPARE(int(f.session().undoLabel()->kind), int(StepLabel::Kind::MoveItem));
    QCOMPARE(f.session().undoLabel()->subject, std::string("2001"));

    f.trigger("N37");
    QCOMPARE(databaseDescription(f.database()), kSchool);
    QCOMPARE(databaseDescription(f.readFile(f.path("school.xml"))), kSchool);
    // Undo takes back the move but not the scan, so the line returns to its former state instead
    // of vanishing.
    QVERIFY(stocktakeLines(f).contains("2001:" + kOtherRoom));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StocktakeCommandsTest::addOnTheSpotIsASavedStepThatUndoTakesBack()
{
    MainWindowFixture f;
    startFirstRoom(f);
    scan(f, "X-77");
    QVERIFY(stocktakeLines(f).contains("X-77:" + kSurplus));

    // Only the name is typed. The number X-77 in the result below therefore has to come from the
    // scanned code.
    DialogScript::queueDialogStep(QStringLiteral("AddItemDialog"), [](QDialog& dialog) {
        vorsel::test::typeText(dialog.findChild<QLineEdit*>("NameEdit"), ru("Глобус"));
        dialog.accept();
    });
    clickIn(f, "Form6", "AddHereButton");
    // The room checked takes it, with the room's responsible person.
    const QString added = QStringLiteral("101,Физика,,Иванов:1001,Стол,,Иванов;1002,Стул,,Иванов;X-77,Глобус,,Иванов|"
                                         "102,Химия,,Петров:2001,Шкаф,,Петров");
    QCOMPARE(databaseDescription(f.database()), added);
    QCOMPARE(databaseDescription(f.readFile(f.path("school.xml"))), added);
    QVERIFY(stocktakeLines(f).contains("X-77:" + kFound));
    QCOMPARE(int(f.session().undoLabel()->kind), int(StepLabel::Kind::AddItem));

    f.trigger("N37");
    QCOMPARE(databaseDescription(f.readFile(f.path("school.xml"))), kSchool);
    // The item is gone from the database again while the scan remains, which makes it a surplus
    // once more.
    QVERIFY(stocktakeLines(f).contains("X-77:" + kSurplus));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StocktakeCommandsTest::changesInTheMainWindowReachTheList()
{
    MainWindowFixture f;
    startFirstRoom(f);
    auto* notScanned = f.control<QLabel>("Form6", "NotScannedCount");
    QCOMPARE(notScanned->text(), ru("Не отсканировано: 2"));

    f.clickRoom(0);
    // Row 1 of room 101 is item 1002; Button6 deletes it once the queued Yes has confirmed.
    f.clickItem(1);
    DialogScript::queueAnswer(ResultYes);
    QTest::mouseClick(f.control<QPushButton>("Button6"), Qt::LeftButton);
    // An item that was never scanned disappears from the list with its deletion, and the count
    // drops from 2 to 1.
    QCOMPARE(stocktakeLines(f), QStringList("1001:" + kNotScanned));
    QCOMPARE(notScanned->text(), ru("Не отсканировано: 1"));

    f.trigger("N37");
    // Undo brings 1002 back in its old place and still not scanned.
    QCOMPARE(stocktakeLines(f), QStringList({"1001:" + kNotScanned, "1002:" + kNotScanned}));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StocktakeCommandsTest::theStocktakeEndsWithItsDatabase_data()
{
    // "kept" tells whether the stocktake window stays open after the command. Reopening reads the
    // same file again, so it stays; the other three commands leave that database behind.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("kept");
    QTest::newRow("close") << "N17" << false;
    QTest::newRow("open another") << "N3" << false;
    QTest::newRow("save as") << "N16" << false;
    QTest::newRow("reopen") << "N4" << true;
}

void StocktakeCommandsTest::theStocktakeEndsWithItsDatabase()
{
    QFETCH(QString, command);
    QFETCH(bool, kept);
    MainWindowFixture f;
    startFirstRoom(f);
    scan(f, "1001");
    auto* window = f.window("Form6");

    // Only these two commands ask for a file, so only they get a name queued.
    if (command == "N3")
        DialogScript::queueFileName(f.writeFile("other.xml", databaseText("5,Склад,,")));
    else if (command == "N16")
        DialogScript::queueFileName(f.path("copy.xml"));
    f.trigger(command);
    QCOMPARE(window->isVisible(), kept);
    QCOMPARE(f.unexpectedDialogs(), 0);
    if (kept) {
        // The scan of 1001 made before the command must outlast the reopening.
        QCOMPARE(stocktakeLines(f), QStringList({"1001:" + kFound, "1002:" + kNotScanned}));
        return;
    }

    // Nothing was lost: the stocktake comes back with the database it belongs to.
    f.openDatabase(f.path("school.xml"));
    // Opening the database does not bring the stocktake back by itself; the user has to ask for it
    // with N45.
    QVERIFY(!window->isVisible());
    DialogScript::queueDialogStep(QStringLiteral("StocktakeListDialog"), [](QDialog& dialog) {
        // No row is picked first, so the test relies on the dialog having the single stocktake
        // ready to open.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OpenButton")), Qt::LeftButton);
    });
    f.trigger("N45");
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(stocktakeLines(f), QStringList({"1001:" + kFound, "1002:" + kNotScanned}));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void StocktakeCommandsTest::menuAndWindowFollowTheLanguage()
{
    MainWindowFixture f;
    startFirstRoom(f);
    // Reads the captions afresh at each call, so the same lambda serves before and after the
    // switch.
    const auto captions = [&f] {
        return QStringList{withoutMnemonic(f.control<QMenu>("N43")->title()),
                           withoutMnemonic(f.control<QAction>("N44")->text()),
                           withoutMnemonic(f.control<QAction>("N45")->text()), f.window("Form6")->windowTitle()};
    };
    QCOMPARE(captions(),
             QStringList({ru("Инвентаризация"), ru("Начать…"), ru("Продолжить…"),
                          stocktakeText(UiLanguage::Russian, &StocktakeTexts::windowTitle)}));
    f.switchToEnglish();
    QCOMPARE(captions(),
             QStringList({"Stocktaking", "Start…", "Resume…",
                          stocktakeText(UiLanguage::English, &StocktakeTexts::windowTitle)}));
    // Lines already in the list change language as well, not only the captions.
    QCOMPARE(stocktakeLines(f).first(), "1001:not scanned");
}

void StocktakeCommandsTest::closingTheMainWindowClosesTheOthers()
{
    MainWindowFixture f;
    startFirstRoom(f);
    f.trigger("N14");
    // The pointers are kept so that the same two windows can be checked again after the main
    // window has closed.
    QWidget* const others[] = {f.window("Form6"), f.window("HelpWindow")};
    for (QWidget* window : others)
        QVERIFY(window->isVisible());
    // Left open, they would keep the program running with no main window.
    QVERIFY(f->close());
    for (QWidget* window : others)
        QVERIFY(!window->isVisible());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(StocktakeCommandsTest)
#include "stocktake_commands_test.moc"
