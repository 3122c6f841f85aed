// Every key the guide's keyboard page names does what the page says, pressed as the window system delivers a key.
// The keys are read from the page itself, in both languages: a key added to the page that nothing is wired to, or
// that no check here knows, fails. The same program runs again under a real X server (see tests/CMakeLists.txt), whose
// keys for text fields differ from the offscreen platform's.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <functional>

// The guide's pages are compiled into the program's library.
static void registerGuide()
{
    // This stands outside any namespace because Q_INIT_RESOURCE declares a function that must be
    // found at global scope. Resources in a static library need this explicit call to be
    // registered.
    Q_INIT_RESOURCE(help);
}

using namespace vorsel;

namespace {

using test::MainWindowFixture;
using test::ru;

// The keys of each table of the page, by the table's id ("" for a table without one), as its key cells write them,
// one key to each comma.
QMap<QString, QStringList> guideKeys(const char* language)
{
    // Has to come before the file is opened, or the path would not exist.
    registerGuide();
    QFile file(QStringLiteral(":/help/%1/keyboard.html").arg(QLatin1String(language)));
    // Ends the whole program: without the page there are no keys to build rows from, and the tests
    // would have nothing to say.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the guide has no keyboard page in %s", language);
    const QString page = QString::fromUtf8(file.readAll());
    // The dot has to match line breaks, as a table runs over many lines. The lazy body stops at
    // the nearest closing tag, so two tables do not melt into one. Group 1 holds the attributes,
    // group 2 the body.
    static const QRegularExpression tables(QStringLiteral("<table([^>]*)>(.*?)</table>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression id(QStringLiteral("id=\"([^\"]*)\""));
    // Only cells with exactly this class hold keys; the cells that describe them are passed over.
    static const QRegularExpression cells(QStringLiteral("<td class=\"key\">(.*?)</td>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QMap<QString, QStringList> keys;
    for (auto table = tables.globalMatch(page); table.hasNext();) {
        const QRegularExpressionMatch match = table.next();
        // Without an id the match is empty and the key is "", so tables without one share a single
        // list, in page order. The entry is created even if the table names no key.
        QStringList& named = keys[id.match(match.captured(1)).captured(1)];
        for (auto cell = cells.globalMatch(match.captured(2)); cell.hasNext();) {
            // A cell "Ctrl+Shift+Z, Ctrl+Y" gives two keys. Each is trimmed and its line breaks
            // become single blanks, so that it matches the spelling used in the maps of checks. A
            // comma can therefore not be named as a key itself.
            for (const QString& key : cell.next().captured(1).split(QLatin1Char(',')))
                named << key.simplified().replace(blanks, QStringLiteral(" "));
        }
    }
    return keys;
}

// The keys of the page's general table that are a window's shortcuts (the others move the focus or press what has
// it, as everywhere).
QStringList generalShortcuts(const char* language)
{
    // Of Tab, Ctrl+Z and F1 this keeps the last two. The anchors are needed because filter()
    // accepts a match anywhere in the string.
    static const QRegularExpression shortcut(QStringLiteral("^(Ctrl\\+.+|F\\d+)$"));
    return guideKeys(language).value(QString()).filter(shortcut);
}

// A key as the window system delivers it to the window, where it goes to what has the focus.
void press(QWidget* window, const QString& key)
{
    // PortableText reads the English key names whatever the locale, which suits a page that spells
    // its keys alike in both languages.
    const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
    // An empty name gives no key and a name with a comma gives several. Either is a mistake in the
    // page or in a check, so the run stops here rather than press something else.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        qFatal("not a key: %s", qPrintable(key));
    // Sent to the QWindow and not to a widget, so that shortcuts and focus take their normal part.
    // The window must have been shown already, as windowHandle() is null before that.
    QTest::keyClick(window->windowHandle(), sequence[0].key(), sequence[0].keyboardModifiers());
}

// ---- The stocktaking window ----

// A stocktake of rooms 101 and 102 started from the main window, checking 101.
struct Stocktaking
{
    // Leaves five lines in the table: 1001, 1002 and INV-7 of room 101 in rows 0 to 2, then 2001
    // and 2002 of room 102 in rows 3 and 4. The row numbers in the checks below rest on this
    // order.
    Stocktaking()
    {
        f.openDatabase(f.writeFile(QStringLiteral("school.xml"),
                                   test::databaseText(ru("101,Физика,,Иванов:1001,Стол,,Иванов;1002,Стул,,Петров;"
                                                         "INV-7,Проектор,,Иванов|"
                                                         "102,Химия,,Петров:2001,Шкаф,,Петров;2002,Весы,,Иванов"))));
        // Selecting 101 in the main window first is what makes the stocktake begin in that room.
        f.clickRoom(0);
        // Queued before the action is triggered, because the dialog is answered while the trigger
        // is still running.
        DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), [](QDialog& dialog) {
            auto* rooms = dialog.findChild<QListWidget*>(QStringLiteral("RoomsList"));
            rooms->item(0)->setCheckState(Qt::Checked);
            rooms->item(1)->setCheckState(Qt::Checked);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("StartButton")), Qt::LeftButton);
        });
        f.trigger(QStringLiteral("N44"));
        window = f.window(QStringLiteral("Form6"));
        // Only warns, so that the check still runs and shows by its own result whether the key
        // arrived.
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the stocktaking window is not active");
    }
    // The :: is needed, as this member hides the free function of the same name.
    void press(const QString& key) { ::press(window, key); }
    // A code as a keyboard-wedge scanner types it, each key with its character, then Enter.
    void scan(const QString& code, bool ended = true)
    {
        // Qt's key codes for Latin letters are those of the capitals, so 'x' is sent as Key_X with
        // the text "x". The events go straight to the scan field, unlike those of press(), which
        // find their own way. With `ended` false the code stays in the field unfinished.
        for (const QChar c : code)
            QTest::sendKeyEvent(QTest::Click, scanEdit(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        if (ended)
            QTest::keyClick(scanEdit(), Qt::Key_Return);
    }
    QLineEdit* scanEdit() const { return f.control<QLineEdit>(QStringLiteral("Form6"), QStringLiteral("ScanEdit")); }
    QTableView* view() const { return f.control<QTableView>(QStringLiteral("Form6"), QStringLiteral("LinesView")); }
    // The lines as the table shows them: number and state.
    QString lines() const
    {
        // Columns 0 and 3 give text such as "1001:найден | 1002:не отсканирован | ...". The
        // separator lets a check match a state to its end.
        QStringList lines;
        const QAbstractItemModel* model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString() + QLatin1Char(':') + model->index(row, 3).data().toString();
        return lines.join(QStringLiteral(" | "));
    }
    // -1 when no line is current.
    int row() const { return view()->currentIndex().row(); }
    QComboBox* rooms() const { return f.control<QComboBox>(QStringLiteral("Form6"), QStringLiteral("RoomComboBox")); }
    QComboBox* filter() const
    {
        return f.control<QComboBox>(QStringLiteral("Form6"), QStringLiteral("FilterComboBox"));
    }
    // The latest dialog is the one of interest, since the start dialog has come up before any key
    // is pressed. Empty when none was shown.
    QString shownDialog() const
    {
        return DialogScript::shownDialogs().isEmpty() ? QString() : DialogScript::shownDialogs().constLast();
    }
    // The folder is cut off, as only the suggested name is compared.
    QString fileDialog() const
    {
        return DialogScript::shownFileDialogs().isEmpty()
            ? QString()
            : QFileInfo(DialogScript::shownFileDialogs().constLast().initialFileName).fileName();
    }

    // Declared before `window`, which points to a window obtained through this fixture and is not
    // deleted here.
    MainWindowFixture f;
    QWidget* window = nullptr;
};

using StocktakingCheck = std::function<void(Stocktaking&, const QString& key)>;

// A code typed without its ending, which the key then ends.
void endsACode(Stocktaking& s, const QString& key)
{
    // The key under test takes the place of the Enter that scan() would send.
    s.scan(QStringLiteral("1001"), false);
    s.press(key);
    // The bar after the state matters: "найден (вручную) |", a line marked by hand, would not
    // match.
    QVERIFY(s.lines().startsWith(ru("1001:найден |")));
}

// The digit at the end of the key is the index of the filter it chooses: Ctrl+3 gives 3.
void choosesTheFilter(Stocktaking& s, const QString& key)
{
    const int wanted = key.back().digitValue();
    // Starts from a filter other than the wanted one, so that a key that does nothing fails: from
    // 1 for Ctrl+0, from 0 for the others.
    s.filter()->setCurrentIndex(wanted == 0 ? 1 : 0);
    // setCurrentIndex() does not emit activated(), which a person's choice does, so it is emitted
    // by hand.
    emit s.filter()->activated(s.filter()->currentIndex());
    s.press(key);
    QCOMPARE(s.filter()->currentIndex(), wanted);
}

void printsTheSheet(Stocktaking& s, const QString& key, const char* title)
{
    QString shownTitle;
    // The step runs inside s.press() below, so capturing the local title by reference is sound.
    // Rejecting the preview is what lets press() return.
    DialogScript::queueDialogStep(QStringLiteral("StocktakePrintPreview"), [&](QDialog& dialog) {
        shownTitle = dialog.windowTitle();
        dialog.reject();
    });
    s.press(key);
    QCOMPARE(s.shownDialog(), QStringLiteral("StocktakePrintPreview"));
    QCOMPARE(shownTitle, ru(title));
}

void savesAFile(Stocktaking& s, const QString& key, const char* suggested)
{
    // The cancel answer keeps any file from being written. That none is left pending afterwards
    // shows that the key did open a file dialog.
    DialogScript::queueFileCancel();
    s.press(key);
    QCOMPARE(DialogScript::pendingFileAnswers(), 0);
    QCOMPARE(s.fileDialog(), QString::fromLatin1(suggested));
}

// Keyed by the spelling of the guide's page. A key added to the page needs an entry here, or its
// row in stocktakingWindow fails.
const QMap<QString, StocktakingCheck>& stocktakingChecks()
{
    static const QMap<QString, StocktakingCheck> checks = {
        {QStringLiteral("Enter"), endsACode},
        {QStringLiteral("Tab"), endsACode},
        {QStringLiteral("Ctrl+J"), endsACode},
        {QStringLiteral("Ctrl+Z"),
         [](Stocktaking& s, const QString& key) {
             // A scan gives Ctrl+Z something to take back; the line then has to return to its
             // unscanned state.
             s.scan(QStringLiteral("1001"));
             s.press(key);
             QVERIFY(s.lines().startsWith(ru("1001:не отсканирован |")));
         }},
        {QStringLiteral("Down"),
         [](Stocktaking& s, const QString& key) {
             // Scanning makes the line current: 1002 is row 1, so Down goes to row 2, and Up in
             // the next check to row 0.
             s.scan(QStringLiteral("1002"));
             s.press(key);
             QCOMPARE(s.row(), 2);
         }},
        {QStringLiteral("Up"),
         [](Stocktaking& s, const QString& key) {
             s.scan(QStringLiteral("1002"));
             s.press(key);
             QCOMPARE(s.row(), 0);
         }},
        {QStringLiteral("PgDown"),
         [](Stocktaking& s, const QString& key) {
             // The five lines fit on one page of the table, so PgDown goes from row 0 to the last,
             // row 4. PgUp makes the same way back from 2002.
             s.scan(QStringLiteral("1001"));
             s.press(key);
             QCOMPARE(s.row(), 4);
         }},
        {QStringLiteral("PgUp"),
         [](Stocktaking& s, const QString& key) {
             s.scan(QStringLiteral("2002"));
             s.press(key);
             QCOMPARE(s.row(), 0);
         }},
        {QStringLiteral("Ctrl+T"),
         [](Stocktaking& s, const QString& key) {
             // The scan puts the current line on 1001 and Down moves it to 1002, a line not
             // scanned, which the key then marks by hand.
             s.scan(QStringLiteral("1001"));
             s.press(QStringLiteral("Down"));
             s.press(key);
             QVERIFY(s.lines().contains(ru("1002:найден (вручную)")));
         }},
        {QStringLiteral("Ctrl+M"),
         [](Stocktaking& s, const QString& key) {
             // 2001 belongs to room 102 while 101 is being checked, so the key moves it over.
             s.scan(QStringLiteral("2001"));
             s.press(key);
             QVERIFY(s.lines().contains(ru("2001:найден |")));
             // Rooms count from 1 here: room 101 had three items and now has the moved one as
             // well.
             QCOMPARE(s.f.database().itemCount(1), 4);
         }},
        {QStringLiteral("Ctrl+N"),
         [](Stocktaking& s, const QString& key) {
             // No item has this number, which is the case in which a new one can be added.
             // Rejecting the dialog leaves the database as it was.
             s.scan(QStringLiteral("X-9"));
             DialogScript::queueDialogStep(QStringLiteral("AddItemDialog"), [](QDialog& dialog) { dialog.reject(); });
             s.press(key);
             QCOMPARE(s.shownDialog(), QStringLiteral("AddItemDialog"));
         }},
        {QStringLiteral("Ctrl+E"),
         [](Stocktaking& s, const QString& key) {
             // The key asks before it acts. An answer still pending would mean that the question
             // never came; after Yes, lines not scanned read as not found.
             DialogScript::queueAnswer(ResultYes);
             s.press(key);
             QCOMPARE(DialogScript::pendingAnswers(), 0);
             QVERIFY(s.lines().contains(ru("не обнаружен")));
         }},
        {QStringLiteral("Ctrl+PgDown"),
         [](Stocktaking& s, const QString& key) {
             s.press(key);
             QCOMPARE(s.rooms()->currentText(), ru("102 Химия"));
         }},
        {QStringLiteral("Ctrl+PgUp"),
         [](Stocktaking& s, const QString& key) {
             // Begins in room 102, as a person would have chosen it, so that there is a room
             // before it to go to.
             s.rooms()->setCurrentIndex(1);
             emit s.rooms()->activated(1);
             s.press(key);
             QCOMPARE(s.rooms()->currentText(), ru("101 Физика"));
         }},
        {QStringLiteral("Ctrl+0"), choosesTheFilter},
        {QStringLiteral("Ctrl+1"), choosesTheFilter},
        {QStringLiteral("Ctrl+2"), choosesTheFilter},
        {QStringLiteral("Ctrl+3"), choosesTheFilter},
        {QStringLiteral("Ctrl+4"), choosesTheFilter},
        {QStringLiteral("Ctrl+5"), choosesTheFilter},
        {QStringLiteral("Ctrl+P"),
         [](Stocktaking& s, const QString& key) { printsTheSheet(s, key, "Инвентаризационная опись"); }},
        {QStringLiteral("Ctrl+Shift+P"),
         [](Stocktaking& s, const QString& key) { printsTheSheet(s, key, "Сличительная ведомость"); }},
        {QStringLiteral("Ctrl+D"), [](Stocktaking& s, const QString& key) { savesAFile(s, key, "school-opis.pdf"); }},
        {QStringLiteral("Ctrl+Shift+D"),
         [](Stocktaking& s, const QString& key) { savesAFile(s, key, "school-vedomost.pdf"); }},
        {QStringLiteral("Ctrl+Shift+S"),
         [](Stocktaking& s, const QString& key) { savesAFile(s, key, "school-stocktake.csv"); }},
    };
    return checks;
}

// ---- The main window ----

// The school open, with a room added by the person, and the room list holding the focus.
struct MainWindow
{
    // Room 101 comes from the file and 102 is typed in, so there are two rooms and one step to
    // undo.
    MainWindow()
    {
        f.openDatabase(f.writeFile(QStringLiteral("school.xml"), test::databaseText(QStringLiteral("101,Физика,,"))));
        f.typeRoomFields({QStringLiteral("102"), ru("Химия"), QString(), QString()});
        test::clickThroughWindow(f.control<QPushButton>(QStringLiteral("Button3")));
        // A window's keys reach it while it is the active window, as a person's window is.
        f.form().activateWindow();
        if (!QTest::qWaitForWindowActive(&f.form()))
            qWarning("the main window is not active");
        // Typing left the focus among the text fields, where Ctrl+Z can be taken for the field's
        // own undo instead of the window's.
        f.control(QStringLiteral("ListBox1"))->setFocus();
    }
    int rooms() { return int(f.roomLines().size()); }
    void press(const QString& key) { ::press(&f.form(), key); }

    MainWindowFixture f;
};

using MainWindowCheck = std::function<void(MainWindow&, const QString& key)>;

// Undoes the added room through the menu action first, going from two rooms to one, so that the
// key has something to redo. Both redo keys share this check.
void redoes(MainWindow& m, const QString& key)
{
    m.f.trigger(QStringLiteral("N37"));
    QCOMPARE(m.rooms(), 1);
    m.press(key);
    QCOMPARE(m.rooms(), 2);
}

// The counterpart of stocktakingChecks() for the shortcuts that generalShortcuts() picks out.
const QMap<QString, MainWindowCheck>& mainWindowChecks()
{
    static const QMap<QString, MainWindowCheck> checks = {
        {QStringLiteral("Ctrl+Z"),
         [](MainWindow& m, const QString& key) {
             // Makes sure that the added room is there, or the count of one afterwards would prove
             // nothing.
             QCOMPARE(m.rooms(), 2);
             m.press(key);
             QCOMPARE(m.rooms(), 1);
         }},
        {QStringLiteral("Ctrl+Shift+Z"), redoes},
        {QStringLiteral("Ctrl+Y"), redoes},
        {QStringLiteral("Ctrl+P"),
         [](MainWindow& m, const QString& key) {
             // The dialog is closed at once; a step left pending would mean that it never opened.
             DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [](QDialog& dialog) { dialog.reject(); });
             m.press(key);
             QCOMPARE(DialogScript::pendingDialogSteps(), 0);
         }},
        {QStringLiteral("F1"),
         [](MainWindow& m, const QString& key) {
             m.press(key);
             QVERIFY(m.f.window(QStringLiteral("HelpWindow"))->isVisible());
         }},
    };
    return checks;
}

} // namespace

class KeyboardGuideTest : public QObject
{
    Q_OBJECT
private slots:
    void bothLanguagesNameTheSameKeys();
    void stocktakingWindow_data();
    void stocktakingWindow();
    void mainWindow_data();
    void mainWindow();
};

void KeyboardGuideTest::bothLanguagesNameTheSameKeys()
{
    const QMap<QString, QStringList> russian = guideKeys("ru");
    const QMap<QString, QStringList> english = guideKeys("en");
    // Two missing tables would compare equal, so the list has to hold something first. The same
    // goes for the shortcuts below.
    QVERIFY(!russian.value(QStringLiteral("stocktaking-keys")).isEmpty());
    QCOMPARE(russian.value(QStringLiteral("stocktaking-keys")), english.value(QStringLiteral("stocktaking-keys")));
    QVERIFY(!generalShortcuts("ru").isEmpty());
    QCOMPARE(generalShortcuts("ru"), generalShortcuts("en"));
}

// Rows come from the Russian page alone, which is enough because bothLanguagesNameTheSameKeys
// holds the English one to the same keys.
void KeyboardGuideTest::stocktakingWindow_data()
{
    QTest::addColumn<QString>("key");
    for (const QString& key : guideKeys("ru").value(QStringLiteral("stocktaking-keys")))
        QTest::newRow(qPrintable(key)) << key;
}

void KeyboardGuideTest::stocktakingWindow()
{
    QFETCH(QString, key);
    const auto check = stocktakingChecks().find(key);
    // Fails by the key's name before a window is built.
    if (check == stocktakingChecks().end())
        QFAIL(qPrintable(QStringLiteral("the guide names %1 in the stocktaking window; nothing checks it").arg(key)));
    // Built anew for each key, so no scan or filter carries over to the next row.
    Stocktaking s;
    (*check)(s, key);
    // A QVERIFY that fails inside a check returns from the check alone, so the failure has to be
    // asked for here before going on.
    if (QTest::currentTestFailed())
        return;
    // The scan field keeps the focus whatever the key did.
    QCOMPARE(s.window->focusWidget(), s.scanEdit());
    // Catches a key that did its work but also brought up a dialog nobody had queued an answer
    // for.
    QCOMPARE(s.f.unexpectedDialogs(), 0);
}

void KeyboardGuideTest::mainWindow_data()
{
    QTest::addColumn<QString>("key");
    for (const QString& key : generalShortcuts("ru"))
        QTest::newRow(qPrintable(key)) << key;
}

void KeyboardGuideTest::mainWindow()
{
    QFETCH(QString, key);
    const auto check = mainWindowChecks().find(key);
    if (check == mainWindowChecks().end())
        QFAIL(qPrintable(QStringLiteral("the guide names %1; nothing checks it").arg(key)));
    MainWindow m;
    (*check)(m, key);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m.f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(KeyboardGuideTest)
#include "keyboard_guide_test.moc"
