// A random user drives the real windows through the window system on a small database with automatic saving on:
// clicks and double clicks on lines, the three buttons of each side, the order choosers, the search and move windows,
// "Отмена", closing windows, the About window, the language switch, undo and redo. After every step one rule must
// hold: the selected line, the fields beside it and the element a command acts on are the same, and the file always
// opens. After every undo the file is exactly what it was before the step taken back, and after every redo what it
// was after it.
//
// VORSEL_RANDOM_USER_STEPS sets the number of steps, VORSEL_RANDOM_USER_SEED the seed (by default a new one each
// run); a failure names the seed and the last steps, so that the run can be repeated.

#include "support/main_window_fixture.h"
#include "support/secondary_windows.h"
#include "support/test_main.h"

#include "about/tform2.h"
#include "move/tform3.h"
#include "platform/list_box.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <deque>
#include <limits>
#include <random>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// A comment and an instruction among the rooms and items: they stand in the file and are never rooms or items.
const QByteArray kStartDatabase = "<baza><!-- inventory -->"
                                  "<room1 number=\"101\" name=\"Класс\" description=\"big\" person=\"Ivanov\">"
                                  "<object1 number=\"1\" name=\"Стол\" description=\"oak\" person=\"Ivanov\"/>"
                                  "<?note kept?>"
                                  "<object2 number=\"21\" name=\"Стол письменный\" description=\"\" person=\"\"/>"
                                  "</room1>"
                                  "<room2 number=\"102\" name=\"Склад\" description=\"\" person=\"Petrov\">"
                                  "<object1 number=\"3\" name=\"Стул\" description=\"a&amp;b\" person=\"Petrov\"/>"
                                  "</room2>"
                                  "<room3 number=\"103\" name=\"Зал\" description=\"\" person=\"\"/>"
                                  "</baza>\r\n";

// Few values, so that lines often look alike and a stale line is still caught by its position.
const char* const kValues[] = {"", "1", "2", "10", "101", "Стол", "Стул", "Ст", " a ", "a&<\"b", "x]]>", "Зал"};
// Pasted text can hold what no key types: characters that an XML file cannot hold among ones it keeps.
const QString kPasted[] = {QStringLiteral("a\u000Bb"),  QString(QChar(0)) + QStringLiteral("nul"),
                           QStringLiteral("\u0001"),    QString(QChar(0xD800)) + QStringLiteral("half"),
                           QStringLiteral("tab\there"), QStringLiteral("\uFFFF end"),
                           QStringLiteral("Стол")};
// The queries overlap with kValues and the start database; "Ст", for one, begins both "Стол" and
// "Стул".
const char* const kQueries[] = {"1", "Ст", "Стол", "a", "0"};
// ResultYes stands twice, so it is drawn two times in six and each other answer once in six.
const int kAnswers[] = {ResultYes, ResultYes, ResultCancel, ResultNo, ResultAll, ResultOk};

// Near a minute in CI; the build under the sanitizers, several times slower per step, sets a smaller count.
#ifndef VORSEL_RANDOM_USER_DEFAULT_STEPS
#define VORSEL_RANDOM_USER_DEFAULT_STEPS 4000
#endif
constexpr int kDefaultSteps = VORSEL_RANDOM_USER_DEFAULT_STEPS;
// The default of 4000 steps makes 33 full episodes and a last one of 40 steps, each with a fresh
// fixture and a fresh file.
constexpr int kStepsPerEpisode = 120;

int stepsToRun()
{
    // ok stays false when the variable is unset or not a number. Zero and negative counts also
    // give the default, so a run always has at least one step unless the default itself is set
    // lower.
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("VORSEL_RANDOM_USER_STEPS", &ok);
    return ok && steps > 0 ? steps : kDefaultSteps;
}

quint64 seedToUse()
{
    // Here ok alone decides, so 0 is a seed like any other. An unset variable gives an empty
    // string, which does not parse, and a new seed is drawn.
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("VORSEL_RANDOM_USER_SEED").toULongLong(&ok);
    return ok ? seed : std::random_device{}();
}

QStringList linesOf(const ListBox* list)
{
    // Texts from top to bottom, so that comparing two results checks the order and the number of
    // lines as well.
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The root's or a room's child elements, in positional order; a missing position is an error of its own.
QString positionalElements(Element parent, const char* prefix, std::vector<Element>* elements)
{
    // Only elements are counted, so comments and instructions among them do no harm: room1 of the
    // start database counts two and finds object1 and object2 around the note. If object1 were
    // removed without renumbering, the count would be one and the lookup of object1 would fail.
    int count = 0;
    for (Element node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            ++count;
    }
    for (int k = 1; k <= count; ++k) {
        // Looked up by name, so the result is ordered by number even if the elements stood in
        // another order in the file.
        const Element element = parent.child((prefix + std::to_string(k)).c_str());
        if (!element)
            return QStringLiteral("no element %1%2 among %3 elements").arg(QLatin1String(prefix)).arg(k).arg(count);
        elements->push_back(element);
    }
    return QString();
}

// The values follow the order of kAllAttributes, which has to be the order of the fixture's
// roomFields() and itemFields(), as they are compared directly.
QStringList attributesOf(Element element)
{
    QStringList values;
    for (Attribute attribute : kAllAttributes)
        values << q(InventoryDatabase::attribute(element, attribute));
    return values;
}

// The bars keep empty texts visible: two empty lines read "[|]".
QString describe(const QStringList& texts)
{
    return QLatin1Char('[') + texts.join(QLatin1String("|")) + QLatin1Char(']');
}

// Draws every choice from one generator that runs on through all episodes, so a failure in a late
// episode is repeated only by running the same seed from the beginning. run() alternates step(),
// which acts on one of the visible windows, with check() and followHistory(), which compare the
// windows, the file and the history with the tree.
class RandomUser
{
public:
    RandomUser(quint64 seed, int steps)
        : m_random(seed)
        , m_steps(steps)
    {
    }

    // Empty when every step kept the rule; otherwise what broke and the steps that led there.
    QString run();

private:
    // Gives 0 to bound - 1. The bound must be above zero, so callers look at an empty list before
    // they draw a row. The output of mt19937_64 is fixed by the C++ standard and no library
    // distribution is used, so a seed means the same draws everywhere.
    int below(int bound) { return static_cast<int>(m_random() % static_cast<unsigned>(bound)); }
    // With 5 percent, the draws 0 to 4 out of 0 to 99 count as yes.
    bool chance(int percent) { return below(100) < percent; }
    void note(const QString& step);

    QString startEpisode(MainWindowFixture& f);
    void step(MainWindowFixture& f);
    void mainWindowStep(MainWindowFixture& f);
    void searchWindowStep(MainWindowFixture& f);
    void moveWindowStep(MainWindowFixture& f);
    void aboutWindowStep(MainWindowFixture& f);

    void clickLineThroughWindow(ListBox* list, const QString& what);
    void doubleClickLineThroughWindow(ListBox* list, const QString& what);
    void typeInto(QLineEdit* edit);
    void pasteInto(QLineEdit* edit);
    void press(QPushButton* button);
    void topUpAnswers();

    QString check(MainWindowFixture& f);
    QString checkMainWindow(MainWindowFixture& f);
    QString checkSearchWindow(MainWindowFixture& f);
    QString checkFile(MainWindowFixture& f);

    // What the file held before each step that can be taken back, the latest last, and after each step taken back.
    void followHistory(MainWindowFixture& f, const QByteArray& before, std::size_t undoBefore, std::size_t redoBefore);
    // The result of followHistory(), empty when the history agrees; run() reads it straight after
    // the call.
    QString m_historyFailure;
    // The last entry is what the next undo must bring back. After followHistory() there are never
    // more entries than the session has steps to undo.
    std::vector<QByteArray> m_beforeSteps;
    // The last entry is what the next redo must bring back. It is emptied as soon as the session
    // has nothing left to redo.
    std::vector<QByteArray> m_afterUndone;
    // Set back to Other before every step and changed only by the undo and redo entries of the
    // main window.
    enum class Kind { Other, Undo, Redo } m_kind = Kind::Other;

    std::mt19937_64 m_random;
    int m_steps;
    std::deque<QString> m_recent;
    // Index of the first shown box that check() has not looked at yet, so that each box is judged
    // once.
    int m_boxesSeen = 0;
    // Fields the user has typed into since the line beside them was last clicked show what was typed.
    bool m_roomFieldsTyped = false;
    bool m_itemFieldsTyped = false;
    bool m_foundFieldsTyped = false;
    // The database file of the current episode, written by startEpisode() and read back by
    // checkFile().
    QString m_file;
};

void RandomUser::note(const QString& step)
{
    m_recent.push_back(step);
    // Keeps the latest 25 steps, so a failure report stays readable however long the run was.
    if (m_recent.size() > 25)
        m_recent.pop_front();
}

QString RandomUser::run()
{
    // Counts steps over all episodes, not within one.
    int done = 0;
    while (done < m_steps) {
        // Started through the real start-up, since startEpisode() goes on from the welcome window.
        MainWindowFixture f{RealStartUp{}};
        m_recent.clear();
        m_boxesSeen = 0;
        // Everything remembered about the last episode goes, because the new fixture brings new
        // windows, a new file and an empty history.
        m_roomFieldsTyped = m_itemFieldsTyped = m_foundFieldsTyped = false;
        m_beforeSteps.clear();
        m_afterUndone.clear();
        QString failure = startEpisode(f);
        // The last episode is cut short where fewer than a full episode's steps are left.
        const int episodeEnd = std::min(m_steps, done + kStepsPerEpisode);
        // The count goes up after the body even when a check has failed, so "after step 7" in the
        // report means that the seventh step broke the rule. A failure in startEpisode() leaves
        // the count at the steps done before it.
        for (; failure.isEmpty() && done < episodeEnd; ++done) {
            // The tree as the file holds it after every step (checkFile sees to that); a file not yet written by the
            // program, as at the start, may differ from it in line ends alone.
            const QByteArray before = QByteArray::fromStdString(f.database().serialize());
            // The counts before the step are needed because an undo or redo entry may find nothing
            // to do; only a changed count shows that a step was taken back or made again.
            const std::size_t undoBefore = f.session().undoCount();
            const std::size_t redoBefore = f.session().redoCount();
            m_kind = Kind::Other;
            step(f);
            // check() comes first: followHistory() looks at the tree alone and speaks of the file,
            // which holds only once checkFile() has found the two equal.
            failure = check(f);
            if (failure.isEmpty()) {
                followHistory(f, before, undoBefore, redoBefore);
                failure = m_historyFailure;
            }
        }
        // Looked at once per episode, so the steps listed then need not include the one that
        // brought the dialog up.
        if (failure.isEmpty() && f.unexpectedDialogs() > 0)
            failure = QStringLiteral("a dialog came up that no answer was queued for");
        // The remaining answers belong to this episode's windows.
        DialogScript::reset();
        DialogScript::activate();
        if (!failure.isEmpty()) {
            QStringList steps(m_recent.begin(), m_recent.end());
            // Both texts go in through a single arg call, so a percent sign and digit inside the
            // failure text is not taken for a place to fill.
            return QStringLiteral("after step %1: %2\nlast steps:\n  %3").arg(done).arg(failure, steps.join("\n  "));
        }
    }
    return QString();
}

QString RandomUser::startEpisode(MainWindowFixture& f)
{
    // Written now but opened only after the welcome window has been dealt with.
    m_file = f.writeFile(QStringLiteral("random.xml"), kStartDatabase);
    TForm5* welcome = f.window<TForm5>("Form5");
    if (!QTest::qWaitForWindowExposed(welcome))
        return QStringLiteral("the welcome window did not come up");
    // The About window opened from the welcome window stays open beside the main window.
    if (chance(50)) {
        note(QStringLiteral("welcome: About"));
        clickThroughWindow(vorsel::test::named<QPushButton>(welcome, "BitBtn4"));
        if (!QTest::qWaitForWindowExposed(f.window<TForm2>("Form2")))
            return QStringLiteral("the About window did not come up");
    }
    note(QStringLiteral("welcome: apply, yes"));
    // Queued before the click, because the question comes up while the click is being handled.
    DialogScript::queueAnswer(ResultYes);
    clickThroughWindow(vorsel::test::named<QPushButton>(welcome, "Button1"));
    // Automatic saving must be on for the whole episode: checkFile() expects the file to equal the
    // tree after every step. No random step touches N9.
    if (welcome->isVisible() || !f.control<QAction>("N9")->isChecked())
        return QStringLiteral("the welcome window did not close with automatic saving on");
    note(QStringLiteral("open database"));
    f.openDatabase(m_file);
    // The first check comes before any step, so a bad start is not blamed on the first random
    // action.
    return check(f);
}

void RandomUser::followHistory(MainWindowFixture& f, const QByteArray& before, std::size_t undoBefore,
                               std::size_t redoBefore)
{
    // Follows one step through two stacks. Say a step turns A into B: A goes on m_beforeSteps. An
    // undo must give A again; A is taken off and B goes on m_afterUndone. A redo must then give B,
    // after which B is taken off and A is back on m_beforeSteps.
    m_historyFailure.clear();
    const Session& session = f.session();
    const QByteArray now = QByteArray::fromStdString(f.database().serialize());
    // Only an undo that shortened the history by exactly one step is judged here. With nothing to
    // undo the count stays, and the code falls through to the ordinary case.
    if (m_kind == Kind::Undo && session.undoCount() + 1 == undoBefore) {
        // An empty stack here is a failure as well: the session took back a step that was never
        // seen being made. The message then shows "?" for the missing state.
        if (m_beforeSteps.empty() || now != m_beforeSteps.back()) {
            m_historyFailure
                = QStringLiteral("after the undo the file holds %1, before the step it held %2")
                      .arg(QString::fromUtf8(now),
                           m_beforeSteps.empty() ? QStringLiteral("?") : QString::fromUtf8(m_beforeSteps.back()));
            return;
        }
        m_beforeSteps.pop_back();
        // The state just before the undo is what a redo has to bring back.
        m_afterUndone.push_back(before);
        return;
    }
    // The mirror of the undo branch, with the two stacks changing places.
    if (m_kind == Kind::Redo && session.redoCount() + 1 == redoBefore) {
        if (m_afterUndone.empty() || now != m_afterUndone.back()) {
            m_historyFailure
                = QStringLiteral("after the redo the file holds %1, after the step it held %2")
                      .arg(QString::fromUtf8(now),
                           m_afterUndone.empty() ? QStringLiteral("?") : QString::fromUtf8(m_afterUndone.back()));
            return;
        }
        m_afterUndone.pop_back();
        // The redone step can be undone again, and must then lead back to the state before this
        // redo.
        m_beforeSteps.push_back(before);
        return;
    }
    // A new step; or changes of no step of their own (a room click's ordering), which belong to the one before and
    // leave what it started from as it was, but make what was taken back impossible to make again.
    if (session.undoCount() > undoBefore
        || (session.undoCount() == Session::kMaxSteps && now != before && session.redoCount() == 0 && redoBefore > 0))
        m_beforeSteps.push_back(before);
    // With nothing left to redo, the remembered states belong to steps that can no longer be made
    // again.
    if (session.redoCount() == 0)
        m_afterUndone.clear();
    // Drops the oldest entries when the session holds fewer steps than are remembered. The latest
    // stays at the back, where the next undo looks for it.
    while (m_beforeSteps.size() > session.undoCount())
        m_beforeSteps.erase(m_beforeSteps.begin());
}

void RandomUser::clickLineThroughWindow(ListBox* list, const QString& what)
{
    QWidget* window = list->window();
    QPoint point;
    // An empty list is tested first, so below() is never called with zero. Otherwise one click in
    // twenty goes near the lower edge instead of to a line.
    if (list->count() == 0 || chance(5)) {
        point = QPoint(list->viewport()->width() / 2, list->viewport()->height() - 3);
        note(QStringLiteral("click %1 below the lines").arg(what));
    } else {
        const int row = below(list->count());
        // Must come before visualItemRect, which gives the place for the current scroll position;
        // a line out of view would give a point outside the viewport.
        list->scrollToItem(list->item(row));
        point = list->visualItemRect(list->item(row)).center();
        note(QStringLiteral("click %1 line %2 \"%3\"").arg(what).arg(row).arg(list->item(row)->text()));
    }
    // The click goes to the QWindow and not to the list, so Qt finds the receiver itself and a
    // disabled window swallows the click. The point is therefore mapped from the viewport to the
    // window.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, list->viewport()->mapTo(window, point));
}

void RandomUser::doubleClickLineThroughWindow(ListBox* list, const QString& what)
{
    // There is no line to hit, so the step does nothing and leaves no note.
    if (list->count() == 0)
        return;
    const int row = below(list->count());
    note(QStringLiteral("double-click %1 line %2 \"%3\"").arg(what).arg(row).arg(list->item(row)->text()));
    doubleClickLine(list, row);
}

void RandomUser::typeInto(QLineEdit* edit)
{
    const QString value = QString::fromUtf8(kValues[below(int(std::size(kValues)))]);
    note(QStringLiteral("type \"%1\" into %2.%3").arg(value, edit->window()->objectName(), edit->objectName()));
    // The old text goes first, so the field ends up with the value alone; the empty value just
    // leaves it cleared.
    edit->clear();
    // The field takes the text carried by the event, so Key_unknown serves for every character,
    // Cyrillic letters included.
    for (const QChar character : value)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

void RandomUser::pasteInto(QLineEdit* edit)
{
    const QString value = kPasted[below(int(std::size(kPasted)))];
    note(QStringLiteral("paste \"%1\" into %2.%3")
             .arg(value.toHtmlEscaped(), edit->window()->objectName(), edit->objectName()));
    QApplication::clipboard()->setText(value);
    // The paste replaces the whole text instead of going in at the cursor.
    edit->selectAll();
    // Pasting by the keyboard runs the field's own paste handling, which setText would pass by.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void RandomUser::press(QPushButton* button)
{
    note(
        QStringLiteral("press %1.%2 \"%3\"").arg(button->window()->objectName(), button->objectName(), button->text()));
    clickThroughWindow(button);
}

void RandomUser::topUpAnswers()
{
    // Keeps three random answers ready before each step. Unused ones stay for later steps; a step
    // that asked for more than are queued would count as an unexpected dialog.
    while (DialogScript::pendingAnswers() < 3)
        DialogScript::queueAnswer(kAnswers[below(int(std::size(kAnswers)))]);
}

void RandomUser::step(MainWindowFixture& f)
{
    topUpAnswers();
    // A person works in any window on screen; clicks on a disabled one come to nothing, as on the desktop.
    QList<void (RandomUser::*)(MainWindowFixture&)> windows{&RandomUser::mainWindowStep};
    // The search and move windows go in twice and so get twice the share of the main window. With
    // only the search window open it is chosen two times in three; with all four open the main
    // window gets one step in six.
    if (f.window<TForm4>("Form4")->isVisible())
        windows << &RandomUser::searchWindowStep << &RandomUser::searchWindowStep;
    if (f.window<TForm3>("Form3")->isVisible())
        windows << &RandomUser::moveWindowStep << &RandomUser::moveWindowStep;
    if (f.window<TForm2>("Form2")->isVisible())
        windows << &RandomUser::aboutWindowStep;
    (this->*windows[below(int(windows.size()))])(f);
    // Lets events still waiting be handled, so that check() sees the windows after the whole step.
    QApplication::processEvents();
}

void RandomUser::mainWindowStep(MainWindowFixture& f)
{
    TForm1& w = f.form();
    // Mouse clicks are sent even to a disabled window, where they must have no effect. Triggered
    // entries, typed text and keys go straight to their target, so those steps are left out while
    // the window is disabled.
    const bool enabled = w.isEnabled();
    // All values from 0 to 15 have a case, so the number of labels on a case is its weight: clicks
    // on rooms and presses of buttons come three times in sixteen, undo and redo together twice.
    switch (below(16)) {
    case 14:
    case 15:
        if (enabled) {
            // Undo is favoured so that steps pile up for redo, which is possible only after an
            // undo.
            const bool undo = chance(70);
            QAction* item = vorsel::test::named<QAction>(&w, undo ? "N37" : "N38");
            note(QStringLiteral("menu %1 \"%2\"").arg(item->objectName(), item->text()));
            // Marks only the attempt; followHistory() decides by the counts whether anything was
            // taken back or made again.
            m_kind = undo ? Kind::Undo : Kind::Redo;
            // Fields typed into keep their text where their element stays as it was.
            item->trigger();
        }
        break;
    case 0:
    case 1:
    case 2:
        clickLineThroughWindow(vorsel::test::named<ListBox>(&w, "ListBox1"), QStringLiteral("room"));
        // A click on a disabled window changes nothing, so the marks for typed fields have to
        // stay. A click that arrives fills the room fields anew and changes the items, so both
        // marks go.
        if (enabled)
            m_roomFieldsTyped = m_itemFieldsTyped = false;
        break;
    case 3:
    case 4:
        clickLineThroughWindow(vorsel::test::named<ListBox>(&w, "ListBox2"), QStringLiteral("item"));
        // Clicking an item leaves the room fields alone, and with them their mark.
        if (enabled)
            m_itemFieldsTyped = false;
        break;
    case 5:
        // The marks stay as they are here. A mark left standing only makes the check skip the
        // fields until the next single click.
        doubleClickLineThroughWindow(chance(50) ? vorsel::test::named<ListBox>(&w, "ListBox1")
                                                : vorsel::test::named<ListBox>(&w, "ListBox2"),
                                     QStringLiteral("main list"));
        break;
    case 6:
    case 7:
        if (enabled) {
            QLineEdit* const edits[]
                = {vorsel::test::named<QLineEdit>(&w, "Edit1"), vorsel::test::named<QLineEdit>(&w, "Edit2"),
                   vorsel::test::named<QLineEdit>(&w, "Edit3"), vorsel::test::named<QLineEdit>(&w, "Edit4"),
                   vorsel::test::named<QLineEdit>(&w, "Edit5"), vorsel::test::named<QLineEdit>(&w, "Edit6"),
                   vorsel::test::named<QLineEdit>(&w, "Edit7"), vorsel::test::named<QLineEdit>(&w, "Edit8")};
            // Fields 0 to 3 are the room's and 4 to 7 the item's, which decides below which mark
            // is set.
            const int field = below(8);
            if (chance(20))
                pasteInto(edits[field]);
            else
                typeInto(edits[field]);
            (field < 4 ? m_roomFieldsTyped : m_itemFieldsTyped) = true;
        }
        break;
    case 8:
    case 9:
    case 10: {
        QPushButton* const buttons[]
            = {vorsel::test::named<QPushButton>(&w, "Button1"), vorsel::test::named<QPushButton>(&w, "Button2"),
               vorsel::test::named<QPushButton>(&w, "Button3"), vorsel::test::named<QPushButton>(&w, "Button4"),
               vorsel::test::named<QPushButton>(&w, "Button5"), vorsel::test::named<QPushButton>(&w, "Button6")};
        // Pressed whether or not the window is enabled; a disabled one must ignore it.
        press(buttons[below(6)]);
        break;
    }
    case 11:
        if (enabled) {
            QAction* const entries[]
                = {vorsel::test::named<QAction>(&w, "N6"), vorsel::test::named<QAction>(&w, "N7"),
                   vorsel::test::named<QAction>(&w, "N15"), vorsel::test::named<QAction>(&w, "N19")};
            QAction* entry = entries[below(4)];
            note(QStringLiteral("menu %1 (search)").arg(entry->objectName()));
            entry->trigger();
            // A search window opened anew has no typed text to allow for, so its fields are
            // compared again.
            m_foundFieldsTyped = false;
        }
        break;
    case 12:
        if (enabled) {
            QAction* const entries[]
                = {vorsel::test::named<QAction>(&w, "N18"), vorsel::test::named<QAction>(&w, "N12"),
                   vorsel::test::named<QAction>(&w, "English1")};
            QAction* entry = entries[below(3)];
            note(QStringLiteral("menu %1").arg(entry->objectName()));
            entry->trigger();
        }
        break;
    case 13:
        if (enabled) {
            QComboBox* chooser = chance(50) ? vorsel::test::named<QComboBox>(&w, "ComboBox1")
                                            : vorsel::test::named<QComboBox>(&w, "ComboBox2");
            const Qt::Key key = chance(50) ? Qt::Key_Down : Qt::Key_Up;
            note(QStringLiteral("order chooser %1 %2").arg(chooser->objectName(), key == Qt::Key_Down ? "down" : "up"));
            // At either end of the chooser the key changes nothing, which is a valid step too.
            QTest::keyClick(chooser, key);
        }
        break;
    }
}

void RandomUser::searchWindowStep(MainWindowFixture& f)
{
    TForm4& w = *f.window<TForm4>("Form4");
    // The search window is disabled while a move window opened from it is up; typing and searching
    // are then left out, while clicks are still sent.
    const bool enabled = w.isEnabled();
    switch (below(10)) {
    case 0:
        if (enabled) {
            const QString query = QString::fromUtf8(kQueries[below(int(std::size(kQueries)))]);
            note(QStringLiteral("search for \"%1\"").arg(query));
            vorsel::test::named<QLineEdit>(&w, "Edit1")->clear();
            for (const QChar character : query)
                QTest::sendKeyEvent(QTest::Click, vorsel::test::named<QLineEdit>(&w, "Edit1"), Qt::Key_unknown,
                                    QString(character), Qt::NoModifier);
            clickThroughWindow(vorsel::test::named<QPushButton>(&w, "Button1"));
        }
        break;
    case 1:
    case 2:
        clickLineThroughWindow(vorsel::test::named<ListBox>(&w, "ListBox1"), QStringLiteral("hit"));
        // A click that arrives fills the fields from the hit, so they can be compared again.
        if (enabled)
            m_foundFieldsTyped = false;
        break;
    case 3:
        doubleClickLineThroughWindow(vorsel::test::named<ListBox>(&w, "ListBox1"), QStringLiteral("hit"));
        break;
    case 4:
    case 5:
        if (enabled) {
            QLineEdit* const edits[]
                = {vorsel::test::named<QLineEdit>(&w, "Edit5"), vorsel::test::named<QLineEdit>(&w, "Edit6"),
                   vorsel::test::named<QLineEdit>(&w, "Edit7"), vorsel::test::named<QLineEdit>(&w, "Edit8")};
            QLineEdit* edit = edits[below(4)];
            if (chance(20))
                pasteInto(edit);
            else
                typeInto(edit);
            // From here until the next click on a hit or a new opening, the fields may differ from
            // the selected hit.
            m_foundFieldsTyped = true;
        }
        break;
    case 6:
    case 7:
        press(chance(50) ? vorsel::test::named<QPushButton>(&w, "Button2")
                         : vorsel::test::named<QPushButton>(&w, "Button4"));
        break;
    case 8:
        note(QStringLiteral("close the search window"));
        // Done even while the move window is open over it, as a user may try that on the desktop
        // too.
        closeByTitleBar(&w);
        break;
    case 9:
        // Searches again with whatever the query field still holds, possibly nothing.
        press(vorsel::test::named<QPushButton>(&w, "Button1"));
        break;
    }
}

void RandomUser::moveWindowStep(MainWindowFixture& f)
{
    TForm3& w = *f.window<TForm3>("Form3");
    switch (below(6)) {
    case 0:
    case 1:
        clickLineThroughWindow(vorsel::test::named<ListBox>(&w, "ListBox1"), QStringLiteral("target room"));
        break;
    case 2:
    case 3:
        // Three buttons can confirm, and only those the window has not hidden are pressed.
        // isHidden asks about the button itself and not about its window, so a window closed by
        // one press does not change the answer for the next button.
        for (QPushButton* ok :
             {vorsel::test::named<QPushButton>(&w, "Button1"), vorsel::test::named<QPushButton>(&w, "Button3"),
              vorsel::test::named<QPushButton>(&w, "Button4")}) {
            if (!ok->isHidden())
                press(ok);
        }
        break;
    case 4:
        press(vorsel::test::named<QPushButton>(&w, "Button2"));
        break;
    case 5:
        note(QStringLiteral("close the move window"));
        closeByTitleBar(&w);
        break;
    }
}

void RandomUser::aboutWindowStep(MainWindowFixture& f)
{
    if (chance(50)) {
        // The button and the title bar are two ways of leaving the window; the main window may be
        // in use beside it all the while.
        press(f.control<QPushButton>("Form2", "Button1"));
    } else {
        note(QStringLiteral("close the About window"));
        closeByTitleBar(f.window<TForm2>("Form2"));
    }
}

QString RandomUser::check(MainWindowFixture& f)
{
    const QList<DialogScript::ShownBox>& boxes = DialogScript::shownBoxes();
    // Goes on where the last check stopped. Questions and notices are fine, but no step of this
    // user may end in an error box.
    for (; m_boxesSeen < boxes.size(); ++m_boxesSeen) {
        if (boxes[m_boxesSeen].icon == BoxIcon::Error)
            return QStringLiteral("error box: ") + boxes[m_boxesSeen].text;
    }

    // The window in front holds the one that opened it disabled.
    TForm1& w = f.form();
    // A main window that took input here could change rooms and items under the hits on show.
    if (f.window<TForm4>("Form4")->isVisible() && w.isEnabled())
        return QStringLiteral("the main window is enabled while the search window is open");
    // The move window opens from the main window, or from the search window while the main window waits behind it.
    const bool searching = f.window<TForm4>("Form4")->isVisible();
    if (f.window<TForm3>("Form3")->isVisible() && !searching && w.isEnabled())
        return QStringLiteral("the main window is enabled while the move window it opened is open");
    if (f.window<TForm3>("Form3")->isVisible() && searching && f.window<TForm4>("Form4")->isEnabled())
        return QStringLiteral("the search window is enabled while the move window it opened is open");

    // The first failure is reported and the later checks are skipped. The main window comes first,
    // as its check also makes sure that the rooms are numbered without gaps.
    QString failure = checkMainWindow(f);
    if (failure.isEmpty())
        failure = checkSearchWindow(f);
    if (failure.isEmpty())
        failure = checkFile(f);
    return failure;
}

QString RandomUser::checkMainWindow(MainWindowFixture& f)
{
    TForm1& w = f.form();
    InventoryDatabase& database = f.database();
    std::vector<Element> rooms;
    if (QString failure = positionalElements(database.root(), "room", &rooms); !failure.isEmpty())
        return failure;
    // The lines are built anew from the tree with the current options, so a list not refreshed
    // after a change is caught even when its length is right.
    QStringList expected;
    for (Element room : rooms)
        expected << q(listLine(f.options().roomLineOptions(), room));
    if (linesOf(vorsel::test::named<ListBox>(&w, "ListBox1")) != expected)
        return QStringLiteral("room lines %1, rooms %2")
            .arg(describe(linesOf(vorsel::test::named<ListBox>(&w, "ListBox1"))), describe(expected));
    // The move window offers all rooms, in the same form and order as the main list.
    if (f.window<TForm3>("Form3")->isVisible() && moveLines(*f.window<TForm3>("Form3")) != expected)
        return QStringLiteral("move lines %1, rooms %2")
            .arg(describe(moveLines(*f.window<TForm3>("Form3"))), describe(expected));

    const int room = vorsel::test::named<ListBox>(&w, "ListBox1")->itemIndex();
    const QStringList roomFields = f.roomFields();
    // The index fits rooms, because the lines have just been found equal to one line per room.
    // Fields the user has typed into are left out, as they rightly differ from the element.
    if (room >= 0 && !m_roomFieldsTyped && roomFields != attributesOf(rooms[room]))
        return QStringLiteral("room line %1 selected, its fields show %2").arg(room).arg(describe(roomFields));

    // Without a room there must be no item lines. Returning here also keeps the index -1 away from
    // rooms below.
    if (room < 0) {
        if (vorsel::test::named<ListBox>(&w, "ListBox2")->count() > 0)
            return QStringLiteral("item lines %1 with no room selected")
                .arg(describe(linesOf(vorsel::test::named<ListBox>(&w, "ListBox2"))));
        return QString();
    }
    std::vector<Element> items;
    if (QString failure = positionalElements(rooms[room], "object", &items); !failure.isEmpty())
        return failure;
    QStringList expectedItems;
    for (Element item : items)
        expectedItems << q(listLine(f.options().itemLineOptions(), item));
    if (linesOf(vorsel::test::named<ListBox>(&w, "ListBox2")) != expectedItems) {
        return QStringLiteral("room line %1 selected, item lines %2, its items %3")
            .arg(room)
            .arg(describe(linesOf(vorsel::test::named<ListBox>(&w, "ListBox2"))), describe(expectedItems));
    }
    const int item = vorsel::test::named<ListBox>(&w, "ListBox2")->itemIndex();
    const QStringList itemFields = f.itemFields();
    // As with the rooms, the comparison of the lines above makes this index fit items.
    if (item >= 0 && !m_itemFieldsTyped && itemFields != attributesOf(items[item]))
        return QStringLiteral("item line %1 selected, its fields show %2").arg(item).arg(describe(itemFields));
    return QString();
}

QString RandomUser::checkSearchWindow(MainWindowFixture& f)
{
    TForm4& w = *f.window<TForm4>("Form4");
    if (!w.isVisible())
        return QString();
    InventoryDatabase& database = f.database();
    // A window opened anew shows no hits, whatever the last search found.
    const int hits = vorsel::test::named<ListBox>(&w, "ListBox1")->count();
    // The index is -1 after a search without hits, which gives zero here.
    const int found = w.lastResultIndex() + 1;
    // The list may be empty after a new opening while the last results are still held, but any
    // other difference means that lines and results no longer belong together. Both result lists
    // must always have the full length.
    if ((hits != 0 && hits != found) || int(w.resultRooms().size()) != found || int(w.resultItems().size()) != found)
        return QStringLiteral("%1 hit lines for %2 hits").arg(hits).arg(found);
    const int selected = vorsel::test::named<ListBox>(&w, "ListBox1")->itemIndex();
    for (int i = 0; i < hits; ++i) {
        // Results are kept as positions, so 2 and 1 mean object1 in room2. They must be brought up
        // to date whenever a move or a deletion renumbers elements, or a line would point to
        // another item.
        const Element room = database.findChild(database.root(), "room" + std::to_string(w.resultRooms()[i]));
        const Element item = database.findChild(room, "object" + std::to_string(w.resultItems()[i]));
        if (!item)
            return QStringLiteral("hit line %1 addresses no item (%2.%3)")
                .arg(i)
                .arg(w.resultRooms()[i])
                .arg(w.resultItems()[i]);
        const QString line = q(listLine(f.options().itemLineOptions(), item));
        // Catches a hit whose position still exists but now belongs to a different item, as long
        // as the two lines read differently.
        if (vorsel::test::named<ListBox>(&w, "ListBox1")->item(i)->text() != line)
            return QStringLiteral("hit line %1 \"%2\" addresses \"%3\"")
                .arg(i)
                .arg(vorsel::test::named<ListBox>(&w, "ListBox1")->item(i)->text(), line);
        if (i == selected && !m_foundFieldsTyped) {
            // The first field joins the room's first two attributes with a space; the item's own
            // attributes follow, each in its own field.
            const QStringList expected
                = QStringList{attributesOf(room).value(0) + QLatin1Char(' ') + attributesOf(room).value(1)}
                + attributesOf(item);
            if (foundFields(w) != expected)
                return QStringLiteral("hit line %1 selected, its fields show %2").arg(i).arg(describe(foundFields(w)));
        }
    }
    return QString();
}

QString RandomUser::checkFile(MainWindowFixture& f)
{
    // The file is read into a second database, so the one the windows work on is left alone.
    InventoryDatabase onDisk;
    try {
        // A file that cannot be read throws, and that is reported as a broken rule instead of
        // ending the test program.
        onDisk.load(m_file.toStdString());
    } catch (const std::exception& error) {
        return QStringLiteral("the file does not open: ") + QString::fromUtf8(error.what());
    }
    // Both sides go through serialize, so only content counts and not how the file on disk is laid
    // out.
    if (onDisk.serialize() != f.database().serialize()) {
        return QStringLiteral("the file holds %1\nthe tree holds %2")
            .arg(q(onDisk.serialize()), q(f.database().serialize()));
    }
    return QString();
}

} // namespace

class RandomUserTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsLinesFieldsAndFileInStep();
};

// The whole run is a single test function; the first broken rule ends it.
void RandomUserTest::keepsLinesFieldsAndFileInStep()
{
    const quint64 seed = seedToUse();
    const int steps = stepsToRun();
    QElapsedTimer timer;
    timer.start();
    const QString failure = RandomUser(seed, steps).run();
    if (!failure.isEmpty()) {
        // The seed fills both places marked %1. The failure text goes in last, because a percent
        // sign and digit in it would otherwise be filled by a later arg.
        QFAIL(qPrintable(
            QStringLiteral("seed %1 (repeat with VORSEL_RANDOM_USER_SEED=%1 VORSEL_RANDOM_USER_STEPS=%2), %3")
                .arg(seed)
                .arg(steps)
                .arg(failure)));
    }
    qInfo("%d steps with seed %llu in %lld ms", steps, static_cast<unsigned long long>(seed), timer.elapsed());
}

// Long runs (VORSEL_RANDOM_USER_STEPS) take longer than Qt Test lets a test function run by default; the run's own
// step count is its limit, so the function may take as long as it needs.
namespace {
int randomUserMain(int argc, char** argv)
{
    // Set before qExec, so that Qt Test finds it when it starts the function; a value from outside
    // is kept. The largest int, in milliseconds, is a little under 25 days.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::numeric_limits<int>::max()));
    QApplication application(argc, argv);
    RandomUserTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
} // namespace
// Takes a main function of its own in place of VORSEL_TEST_MAIN, since the time limit has to be
// set before the test starts.
VORSEL_TEST_ENTRY(randomUserMain)

#include "random_user_test.moc"
